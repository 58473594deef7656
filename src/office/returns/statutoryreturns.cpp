/*
 * Builds a month's PF (ECR), ESI and professional tax returns from the payments stored. membersOf
 * merges each employee's payments of the month and pairs them with their record. ecrReturn and
 * esiReturn turn members into candidate lines, each carrying the reasons the portal would refuse
 * it. settled adds a refusal for a shared number and splits the candidates into lines and
 * unreportable employees. taxSummary instead groups members by state, gender and slab, with a
 * total last.
 */
#include "statutoryreturns.h"

#include "dates.h"
#include "employee.h"
#include "payarithmetic.h"
#include "paymentstore.h"
#include "paymonth.h"
#include "rowstore.h"
#include "schema.h"
#include "statutoryrules.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace corvane::Returns {

namespace {

// An employee's payments of the month summed, beside their record as it
// now stands.
struct Member
{
    Employee employee;
    Money gross;
    Money pfWages;
    Money employeePf;
    Money eps;
    Money epfEmployer;
    Money professionalTax;
    // Of the payment of the month itself: an arrears payment made in it
    // pays days of other months.
    int ncpDays = 0;
    bool pf = false;
    bool esi = false;
    bool tax = false;
    // Paid, then deleted from the register: named as when paid.
    bool onRegister = true;
};

void add(Member &member, const Payment &payment)
{
    // An amount missing from a payment adds nothing; the flags below, not the sums, tell whether a
    // rule applied.
    const auto sum = [](Money &total, const std::optional<Money> &amount) {
        if (amount)
            total += *amount;
    };
    sum(member.gross, payment.gross);
    sum(member.pfWages, payment.pfWages);
    sum(member.employeePf, payment.providentFund);
    sum(member.eps, payment.eps);
    sum(member.epfEmployer, payment.epfEmployer);
    sum(member.professionalTax, payment.professionalTax);
    // The statutory fields are empty where their rule did not apply.
    member.pf = member.pf || payment.pfWages.has_value();
    // Either ESI field marks the member for the ESI return, so an employer's share alone still
    // gives a line.
    member.esi = member.esi || payment.esi.has_value() || payment.esiEmployer.has_value();
    member.tax = member.tax || payment.professionalTax.has_value();
    // Only a payment that is not arrears sets the days, and a later such payment of the month
    // replaces an earlier one's value rather than adding to it.
    if (!payment.isArrears() && payment.ncpDays)
        member.ncpDays = *payment.ncpDays;
}

// Everyone paid in the month, in the order of their ids: the month's
// payments and the employees' records, each read in one query.
QList<Member> membersOf(const Database &database, const QString &payMonth)
{
    RowStore staff(database, Schema::employees());
    staff.setReadOnly(true);
    const QHash<QString, int> rowOf = rowsById(staff);

    QList<Member> members;
    QHash<QString, qsizetype> memberOf;
    for (const Payment &payment : PaymentStore::paymentsOf(database, payMonth)) {
        const QString id = payment.employeeId.trimmed();
        auto found = memberOf.constFind(id);
        if (found == memberOf.cend()) {
            Member member;
            const int row = rowOf.value(id, -1);
            // An id missing from the register still gets a member, named as in its first payment
            // met, so its payments are counted; onRegister false later refuses its portal numbers.
            if (row >= 0) {
                member.employee = employeeAt(staff, row);
            } else {
                member.onRegister = false;
                member.employee.id = id;
                member.employee.name = payment.name;
            }
            found = memberOf.insert(id, members.size());
            members.append(std::move(member));
        }
        add(members[*found], payment);
    }
    // Ids that read as a whole number sort by it, after those that do not: ids 2, 10 and X1 come
    // out X1, 2, 10.
    std::stable_sort(members.begin(), members.end(), [](const Member &a, const Member &b) {
        const auto key = [](const Member &member) {
            return std::pair(member.employee.wholeId().value_or(-1), member.employee.id);
        };
        return key(a) < key(b);
    });
    return members;
}

template<typename Line>
struct Candidate
{
    Line line;
    QStringList reasons;
};

// A number that identifies a member to a portal: so many digits, from
// their record.
QString refusalOfNumber(const Member &member, const QString &number, int digits,
                        const QString &what)
{
    // Only the first failing check is told: off the register, then empty, then the length and the
    // digits 0 to 9.
    static const QRegularExpression onlyDigits(u"^[0-9]+$"_s);
    if (!member.onRegister)
        return u"is no longer in the register, so the %1 is not known"_s.arg(what);
    if (number.isEmpty())
        return u"has no %1"_s.arg(what);
    // A wrong length and a wrong character give the same message: for a 12-digit UAN, "12345"
    // reads as not 12 digits.
    if (number.size() != digits || !onlyDigits.match(number).hasMatch())
        return u"%1 \"%2\" is not %3 digits"_s.arg(what, number).arg(digits);
    return {};
}

// The PF portal takes a name of letters, spaces and "." only, in English
// letters, at most 85 of them.
QStringList refusalsOfName(const QString &name)
{
    constexpr int longest = 85;
    if (name.isEmpty())
        return {u"has no name"_s};
    QStringList refusals;
    QString refused;
    // Each refused character is collected once, in the order first met, so the name "A-B 2" is
    // told as holding "-2".
    for (const QChar c : name) {
        const bool taken = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u' '
                           || c == u'.';
        if (!taken && !refused.contains(c))
            refused += c;
    }
    if (!refused.isEmpty())
        refusals << u"the name holds \"%1\": the portal takes letters, spaces and \".\" only"_s.arg(
            refused);
    // The length counts UTF-16 code units, and one name can carry both refusals.
    if (name.size() > longest)
        refusals << u"the name is longer than %1 characters"_s.arg(longest);
    return refusals;
}

// Members who share a number the portal knows each member by are named,
// each with the others; the rest go into the return.
template<typename Line>
Return<Line> settled(const QString &payMonth, QList<Candidate<Line>> candidates,
                     QString Line::*number, const QString &what)
{
    // Empty numbers are left out, so members without one are never told as sharing it;
    // refusalOfNumber refuses them already.
    QHash<QString, QStringList> holders;
    for (const Candidate<Line> &candidate : candidates)
        if (!(candidate.line.*number).isEmpty())
            holders[candidate.line.*number]
                << u"%1 %2"_s.arg(candidate.line.employeeId, candidate.line.name);
    Return<Line> made{payMonth, {}, {}};
    for (Candidate<Line> &candidate : candidates) {
        const QString &shared = candidate.line.*number;
        const QStringList others = holders.value(shared);
        // A candidate refused for other reasons still counts as a holder, so its partner is
        // refused too; with three sharing one number, each is told the other two.
        if (others.size() > 1) {
            QStringList rest = others;
            rest.removeOne(u"%1 %2"_s.arg(candidate.line.employeeId, candidate.line.name));
            candidate.reasons << u"%1 %2 is also that of %3"_s.arg(what, shared,
                                                                   rest.join(u", "_s));
        }
        if (candidate.reasons.isEmpty())
            made.lines.append(std::move(candidate.line));
        else
            made.unreportable.append(
                {candidate.line.employeeId, candidate.line.name, candidate.reasons});
    }
    return made;
}

EsiLine::Reason reasonOfLeaving(const QString &reason)
{
    const std::pair<const char16_t *, EsiLine::Reason> reasons[] = {
        {u"Left service", EsiLine::Reason::LeftService},
        {u"Retired", EsiLine::Reason::Retired},
        {u"Died", EsiLine::Reason::Died},
        {u"Out of coverage", EsiLine::Reason::OutOfCoverage},
    };
    // The stored reason is matched trimmed, with its case as written; anything else, an empty
    // reason among them, counts as left service.
    for (const auto &[text, code] : reasons)
        if (reason.trimmed() == QStringView(text))
            return code;
    return EsiLine::Reason::LeftService;
}

// Why a member worked no day, or left, in the month.
void giveReason(EsiLine &line, const Employee &employee, const QString &payMonth,
                const StoredDates &dates)
{
    const std::optional<QDate> left = dates.read(employee.dateOfLeaving.trimmed());
    // A leaving date in or before the pay month, compared as month texts, gives the reason and
    // last day even where days were paid; a later date, or one that does not read, leaves them
    // unset unless no day was paid.
    if (left && left->isValid() && PayMonth::of(*left) <= payMonth) {
        line.reason = reasonOfLeaving(employee.reasonOfLeaving);
        line.lastWorkingDay = left->toString(u"dd/MM/yyyy"_s);
    } else if (line.daysPaid == 0) {
        line.reason = EsiLine::Reason::Leave;
    }
}

// "above 7,500.00 up to 10,000.00", with the gender a slab is for.
QString slabLabel(const QList<Statutory::TaxSlab> &inForce, qsizetype slab)
{
    if (inForce.isEmpty())
        return u"no slab in force"_s;
    // slab equals inForce.size() when the gross is above every cap, so there is no upper bound:
    // with caps 7,500 and 10,000 only, a gross of 12,000 gives index 2 and "above 10,000.00".
    const std::optional<Money> above = slab > 0 ? inForce.at(slab - 1).upTo : std::nullopt;
    const std::optional<Money> upTo = slab < inForce.size() ? inForce.at(slab).upTo : std::nullopt;
    QString range = u"any pay"_s;
    if (above && upTo)
        range = u"above %1 up to %2"_s.arg(above->grouped(), upTo->grouped());
    else if (upTo)
        range = u"up to %1"_s.arg(upTo->grouped());
    else if (above)
        range = u"above %1"_s.arg(above->grouped());
    const QString &gender = inForce.first().gender;
    return gender.isEmpty() ? range : u"%1: %2"_s.arg(gender, range);
}

} // namespace

QString Unreportable::text() const
{
    return u"%1 %2: %3"_s.arg(employeeId, name, reasons.join(u"; "_s));
}

QString EcrLine::text() const
{
    // The eleven fields stand in the file's column order; the amounts are rounded to whole rupees
    // and the last field is always 0.
    const QString separator = u"#~#"_s;
    return QStringList{uan,
                       name,
                       wholeRupees(gross),
                       wholeRupees(epfWages),
                       wholeRupees(epsWages),
                       wholeRupees(edliWages),
                       wholeRupees(employeePf),
                       wholeRupees(eps),
                       wholeRupees(epfMinusEps),
                       QString::number(ncpDays),
                       u"0"_s}
        .join(separator);
}

QString wholeRupees(Money amount)
{
    // Taking 100 percent in rupees, rounded to the nearest, turns an amount with paise into whole
    // rupees.
    return amount.percentInRupees(Rate::percent(100), Money::ToRupee::Nearest).text();
}

Return<EcrLine> ecrReturn(const Database &database, const QString &payMonth)
{
    const Statutory::PfRules rules = statutoryRulesInForce(database, payMonth).pf;
    const StoredDates dates;
    QList<Candidate<EcrLine>> candidates;
    for (const Member &member : membersOf(database, payMonth)) {
        if (!member.pf)
            continue;
        const Employee &employee = member.employee;
        EcrLine line;
        line.employeeId = employee.id;
        line.uan = employee.uan.trimmed();
        line.name = employee.name.trimmed();
        line.gross = member.gross;
        line.epfWages = member.pfWages;
        // EPS and EDLI wages are capped at the wage ceiling but EPF wages are not: with a ceiling
        // of 15,000 and PF wages of 20,000, EPF wages are 20,000 and EDLI wages 15,000.
        const Money capped = std::min(member.pfWages, rules.wageCeiling);
        const QDate born = dates.read(employee.dateOfBirth.trimmed()).value_or(QDate());
        // Any EPS paid in the month makes the member a pension member whatever their age;
        // otherwise hasPension decides from the birth date, an invalid date when it does not read.
        const bool pension = member.eps > Money() || Statutory::hasPension(born, payMonth, rules);
        line.epsWages = pension ? capped : Money();
        line.edliWages = capped;
        line.employeePf = member.employeePf;
        line.eps = member.eps;
        line.epfMinusEps = member.epfEmployer;
        line.ncpDays = member.ncpDays;
        QStringList reasons;
        // Name refusals are added after the UAN's, so one member may carry several reasons.
        if (const QString refusal = refusalOfNumber(member, line.uan, 12, u"UAN"_s); !refusal.isEmpty())
            reasons << refusal;
        reasons << refusalsOfName(line.name);
        candidates.append({std::move(line), reasons});
    }
    return settled(payMonth, std::move(candidates), &EcrLine::uan, u"UAN"_s);
}

Return<EsiLine> esiReturn(const Database &database, const QString &payMonth)
{
    const StoredDates dates;
    QList<Candidate<EsiLine>> candidates;
    for (const Member &member : membersOf(database, payMonth)) {
        if (!member.esi)
            continue;
        const Employee &employee = member.employee;
        EsiLine line;
        line.employeeId = employee.id;
        line.ipNumber = employee.esiNumber.trimmed();
        line.name = employee.name.trimmed();
        // Days paid are the month's days less the days not paid, never below zero however many
        // such days are stored.
        line.daysPaid = std::max(0, Pay::daysInMonth - member.ncpDays);
        line.wages = member.gross;
        giveReason(line, employee, payMonth, dates);
        QStringList reasons;
        // The ESI return checks only the 10-digit IP number; the name is not checked here as it is
        // for PF.
        const QString refusal = refusalOfNumber(member, line.ipNumber, 10, u"ESI IP number"_s);
        if (!refusal.isEmpty())
            reasons << refusal;
        candidates.append({std::move(line), reasons});
    }
    return settled(payMonth, std::move(candidates), &EsiLine::ipNumber, u"ESI IP number"_s);
}

QList<TaxSummaryLine> taxSummary(const Database &database, const QString &payMonth)
{
    const QList<Statutory::TaxSlab> slabs = statutoryRulesInForce(database, payMonth).taxSlabs;
    // By state, then the slabs of each gender in their order.
    std::map<std::tuple<QString, QString, qsizetype>, TaxSummaryLine> bySlab;
    TaxSummaryLine total{u"Total"_s, {}, 0, {}, {}, true};
    for (const Member &member : membersOf(database, payMonth)) {
        if (!member.tax)
            continue;
        const QString state = member.employee.workState.trimmed();
        const QList<Statutory::TaxSlab> inForce =
            Statutory::slabsInForce(slabs, state, member.employee.gender.trimmed(), payMonth);
        // The slab is the first in the order slabsInForce gives whose cap the gross does not
        // exceed, or the first without a cap: a gross of 8,000 against caps 7,500 then 10,000
        // takes index 1.
        const auto slab = std::find_if(inForce.cbegin(), inForce.cend(),
                                       [&](const Statutory::TaxSlab &each) {
                                           return !each.upTo || member.gross <= *each.upTo;
                                       }) - inForce.cbegin();
        // With no slab in force the index is 0, the gender empty and the label "no slab in force",
        // so such members still sum into one line per state.
        const QString gender = inForce.isEmpty() ? QString() : inForce.first().gender;
        TaxSummaryLine &line = bySlab[{state, gender, slab}];
        line.state = state;
        line.slab = slabLabel(inForce, slab);
        for (TaxSummaryLine *sum : {&line, &total}) {
            ++sum->employees;
            sum->gross += member.gross;
            sum->tax += member.professionalTax;
        }
    }
    QList<TaxSummaryLine> summary;
    for (const auto &[key, line] : bySlab)
        summary.append(line);
    summary.append(total);
    return summary;
}

} // namespace corvane::Returns
