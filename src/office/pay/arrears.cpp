/*
 * Works out what each employee is owed when the rates now in force for an already paid month
 * differ from those it was paid at, and turns those differences into arrears payments. workOut
 * reads each month's payment back into its basic pay, grade pay, leave and amounts. It works the
 * month out again by the month's rules and subtracts what was paid, or, where an earlier arrears
 * payment covers the month, what that payment brought it to. payments groups the resulting lines
 * by employee and then by rates, and each group becomes one payment. due records the database's
 * change mark before reading, and store compares against it to decide whether to work the arrears
 * out again before storing.
 */
#include "arrears.h"

#include "database.h"
#include "failure.h"
#include "paymentstore.h"
#include "paymonth.h"
#include "payrun.h"
#include "tdspay.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <iterator>
#include <optional>

using namespace Qt::StringLiterals;

namespace corvane::Arrears {

namespace {

// Joins the months of an arrears payment's `arrears of`; monthsOf splits on the comma alone and
// trims, so it reads this form back.
const QString separator = u", "_s;

// The amounts a month's pay is compared by.
struct Amounts
{
    Money da;
    Money hra;
    Money leaveDeduction;
    Money providentFund;
    Money finalSalary;
    Pay::StatutoryPart statutory;
    // After the leave deduction: the gross pay, whether the payment kept it or not.
    Money total;
};

// Copies out only the amounts the comparison uses; the breakdown's other fields play no part in
// it.
Amounts amountsOf(const Pay::Breakdown &pay)
{
    return {pay.da,          pay.hra,       pay.leaveDeduction, pay.providentFund,
            pay.finalSalary, pay.statutory, pay.total};
}

// The statutory amounts whose differences are paid; the unpaid days are not
// an amount.
using Part = Pay::StatutoryPart;
using Share = std::optional<Money> Part::*;
// The members of StatutoryPart that difference, add and isNothing walk in turn; a share not listed
// here is never compared, summed or checked.
constexpr Share shares[] = {&Part::pfWages, &Part::eps,         &Part::epfEmployer,
                            &Part::edli,    &Part::pfAdmin,     &Part::esi,
                            &Part::esiEmployer, &Part::professionalTax, &Part::gross};

// Each share's difference, filled where either side holds the share: one
// that is empty was not taken, and counts as nothing.
Pay::StatutoryPart difference(const Pay::StatutoryPart &owed, const Pay::StatutoryPart &paid)
{
    Pay::StatutoryPart result;
    // For example, owed ESI 120 against an empty paid ESI gives 120, while both empty leaves the
    // share empty, so a line holds only shares that one side took.
    for (const Share share : shares)
        if (owed.*share || paid.*share)
            result.*share = (owed.*share).value_or(Money()) - (paid.*share).value_or(Money());
    return result;
}

// Adds each share that part holds into sum, starting an empty share of sum at zero; shares part
// lacks leave sum's as they are, empty or not.
void add(Pay::StatutoryPart &sum, const Pay::StatutoryPart &part)
{
    for (const Share share : shares)
        if (part.*share)
            sum.*share = (sum.*share).value_or(Money()) + *(part.*share);
}

// An empty share and a zero difference count alike here.
bool isNothing(const Pay::StatutoryPart &part)
{
    return std::all_of(std::begin(shares), std::end(shares), [&part](const Share share) {
        return (part.*share).value_or(Money()) == Money();
    });
}

// A payment as paid, and what it was worked out from; empty when its
// amounts do not read.
struct Paid
{
    Money basicPay;
    Money gradePay;
    Pay::LeaveKind leaveKind;
    int leaveDays;
    Amounts amounts;
};

// How its leave was paid: as recorded, or, for a payment stored before the
// kind was, unpaid days when it shows a deduction.
std::pair<Pay::LeaveKind, int> leaveOf(const Payment &payment)
{
    // Paid leave deducts nothing, so its days do not matter and are returned as 0.
    if (payment.leaveKind == Pay::leaveKindText(Pay::LeaveKind::Paid))
        return {Pay::LeaveKind::Paid, 0};
    const QString leaves = payment.text(Payment::Field::Leaves);
    // Unpaid when recorded so, or when no kind was recorded but both the leaves and the leave
    // deduction fields hold text; any other recorded kind falls through to Unrecorded.
    const bool deducted = payment.leaveKind == Pay::leaveKindText(Pay::LeaveKind::Unpaid)
                          || (payment.leaveKind.isEmpty() && !leaves.isEmpty()
                              && !payment.text(Payment::Field::LeaveDeduction).isEmpty());
    if (deducted)
        return {Pay::LeaveKind::Unpaid, Pay::readLeaveDays(leaves)};
    return {Pay::LeaveKind::Unrecorded, 0};
}

// The final salary paid is taken from the components alone: a final salary
// typed over (its adjustment, or the typed amount of an earlier version that
// kept no adjustment) is neither paid back nor recovered by arrears.
std::optional<Paid> paidOf(const Payment &payment)
{
    const auto &basic = payment.basicPay;
    const auto &grade = payment.gradePay;
    const auto &da = payment.da;
    const auto &hra = payment.hra;
    const auto &pf = payment.providentFund;
    // An empty leave deduction field counts as no deduction rather than as an amount that does not
    // read; a field whose text does not read leaves the deduction empty, and the payment is
    // skipped.
    const auto deduction = payment.text(Payment::Field::LeaveDeduction).isEmpty()
                               ? std::optional<Money>(Money())
                               : payment.leaveDeduction;
    // One component that does not read leaves the whole payment out of the arrears.
    if (!basic || !grade || !da || !hra || !pf || !deduction)
        return std::nullopt;
    // A Failure while reading the leave days or the statutory part also makes the payment
    // unreadable.
    try {
        const auto [kind, days] = leaveOf(payment);
        const Pay::StatutoryPart statutory = statutoryPartOf(payment);
        // Example: basic 20,000, grade 2,000, DA 5,000 and HRA 1,000, less a deduction of 500,
        // give a total of 27,500.
        const Money total = *basic + *grade + *da + *hra - *deduction;
        // The stored finalSalary is never read; continuing the example, PF 1,800, no ESI and
        // professional tax 200 give 25,500.
        const Money finalSalary = total - *pf - statutory.esi.value_or(Money())
                                  - statutory.professionalTax.value_or(Money());
        return Paid{*basic,
                    *grade,
                    kind,
                    days,
                    {*da, *hra, *deduction, *pf, finalSalary, statutory, total}};
    } catch (const Failure &) {
        return std::nullopt;
    }
}

Pay::Rates ratesOfPayment(const Payment &payment)
{
    // All three rates must read; no partial set is returned.
    if (!payment.daRate || !payment.hraRate || !payment.pfRate)
        throw Failure(u"the payment's rates do not read"_s);
    return {*payment.daRate, *payment.hraRate, *payment.pfRate};
}

// A payment stored before rates were kept was paid at the built-in ones.
Pay::Rates ratesPaidBy(const Payment &payment)
{
    try {
        // Any rate that does not read, not only one never stored, falls back to the default rates.
        return ratesOfPayment(payment);
    } catch (const Failure &) {
        return {};
    }
}

QString key(const QString &employeeId, const QString &month)
{
    // The id is trimmed so a padded id matches its plain form; the month is used as stored.
    return employeeId.trimmed() + u'|' + month;
}

// For every employee and month an arrears payment covers, the rates the
// latest of them brought the month to.
QHash<QString, Pay::Rates> coveredMonths(const QList<Payment> &payments)
{
    QHash<QString, Pay::Rates> covered;
    for (const Payment &payment : payments) {
        if (!payment.isArrears())
            continue;
        try {
            const Pay::Rates rates = ratesOfPayment(payment);
            // Payments come in stored order and insert replaces, so a later arrears payment
            // covering the same month overrides an earlier one's rates.
            for (const QString &month : monthsOf(payment.arrearsOf))
                covered.insert(key(payment.employeeId, month), rates);
        } catch (const Failure &) {
            // Rates that do not read leave the months as first paid.
        }
    }
    return covered;
}

// The gross pay's difference is that of the totals, kept or not.
Pay::StatutoryPart grossDifference(const Amounts &owed, const Amounts &paid)
{
    Pay::StatutoryPart shares = difference(owed.statutory, paid.statutory);
    // Where either side holds a gross share, it becomes the difference of the totals, so a payment
    // that kept no gross still gets the true difference: owed total 28,000 against paid 27,500
    // gives 500, not 28,000.
    if (shares.gross)
        shares.gross = owed.total - paid.total;
    return shares;
}

Amounts difference(const Amounts &owed, const Amounts &paid)
{
    // Owed minus paid, field by field: positive where the rates now in force owe more.
    return {owed.da - paid.da,
            owed.hra - paid.hra,
            owed.leaveDeduction - paid.leaveDeduction,
            owed.providentFund - paid.providentFund,
            owed.finalSalary - paid.finalSalary,
            grossDifference(owed, paid),
            owed.total - paid.total};
}

bool isNothing(const Line &line)
{
    // A line is kept when any one amount or share differs, even if the amounts cancel out overall.
    return line.da == Money() && line.hra == Money() && line.leaveDeduction == Money()
           && line.providentFund == Money() && line.finalSalary == Money()
           && isNothing(line.statutory);
}

void add(Line &line, const Amounts &amounts)
{
    line.da += amounts.da;
    line.hra += amounts.hra;
    line.leaveDeduction += amounts.leaveDeduction;
    line.providentFund += amounts.providentFund;
    line.finalSalary += amounts.finalSalary;
    // The total is not kept on a line; only the listed amounts and shares are added.
    add(line.statutory, amounts.statutory);
}

bool inMonths(const Payment &payment, const QString &firstMonth, const QString &lastMonth)
{
    // Only regular payments with a readable pay month inside the inclusive range count; YYYY-MM
    // text compares in month order.
    return !payment.isArrears() && PayMonth::firstDay(payment.payMonth).isValid()
           && payment.payMonth >= firstMonth && payment.payMonth <= lastMonth;
}

bool sameRates(const Pay::Rates &a, const Pay::Rates &b)
{
    // Rates are the same only when all three print the same text.
    return a.da.text() == b.da.text() && a.hra.text() == b.hra.text() && a.pf.text() == b.pf.text();
}

// One employee's lines in groups of the same rates, in the order of their
// first months.
QList<QList<Line>> byRates(const QList<Line> &lines)
{
    QList<QList<Line>> groups;
    for (const Line &line : lines) {
        // A line joins the first group whose first line has its rates, so a group need not be
        // consecutive months: rates A, B, A over three months give the groups [first, third] and
        // [second].
        auto group = std::find_if(groups.begin(), groups.end(), [&](const QList<Line> &each) {
            return sameRates(each.first().rates, line.rates);
        });
        if (group == groups.end())
            groups.append({line});
        else
            group->append(line);
    }
    return groups;
}

// The one payment of a group's differences, named as the employee's latest
// month names them.
Payment arrearsPayment(const QList<Line> &group, const PaymentMoment &moment)
{
    // Starts from the group's last line so that the latest month's name, designation and rates
    // name the payment; the amounts are then cleared and summed over the whole group.
    Line sum = group.last();
    sum.da = sum.hra = sum.leaveDeduction = sum.providentFund = sum.finalSalary = Money();
    sum.statutory = {};
    QStringList months;
    for (const Line &line : group) {
        // The empty total in these amounts is ignored by add.
        add(sum, {line.da, line.hra, line.leaveDeduction, line.providentFund, line.finalSalary,
                  line.statutory, {}});
        months << line.month;
    }
    Payment payment;
    payment.employeeId = sum.employeeId;
    payment.name = sum.name;
    payment.designation = sum.designation;
    // Basic and grade pay are zero: the payment carries only the differences.
    payment.basicPay = Money();
    payment.gradePay = Money();
    payment.hra = sum.hra;
    payment.da = sum.da;
    payment.leaveDeduction = sum.leaveDeduction;
    payment.providentFund = sum.providentFund;
    payment.finalSalary = sum.finalSalary;
    payment.date = moment.date;
    payment.time = moment.time;
    // Dated in the moment's pay month, not in any month it covers.
    payment.payMonth = moment.payMonth;
    payment.daRate = sum.rates.da;
    payment.hraRate = sum.rates.hra;
    payment.pfRate = sum.rates.pf;
    payment.leaveKind = QString::fromUtf16(Payment::arrearsLeaveKind);
    payment.arrearsOf = storedMonths(months);
    setStatutoryPart(payment, sum.statutory);
    return payment;
}

// A month's pay worked out again from what was paid, by the rules given:
// ESI is taken where the payment took it (coverage lasts the period,
// whatever the pay became) or where the gross now falls within the limit.
Amounts workedOutAgain(const Paid &paid, const Payment &payment, const PayEmployee &employee,
                       const MonthRules &rules)
{
    const Pay::Breakdown pay = Pay::workOut(paid.basicPay, paid.gradePay, paid.leaveKind,
                                            paid.leaveDays, rules.rates);
    // A month whose rules take no ESI takes none, even where the payment took it.
    const bool covered = rules.statutory.esi
                         && (payment.esi
                             || Statutory::esiCovered(pay.total, rules.statutory.esiRules));
    return amountsOf(withStatutoryShares(pay, employee, rules, covered));
}

} // namespace

QList<Line> workOut(const QList<Payment> &payments, const QString &firstMonth,
                    const QString &lastMonth, const RulesOf &rulesOf,
                    const QHash<QString, PayEmployee> &staff,
                    const std::function<void(int done, int total)> &step)
{
    // Built once over all payments, so each month's check is a lookup.
    const QHash<QString, Pay::Rates> covered = coveredMonths(payments);
    QMap<QString, MonthRules> monthRules;
    QMap<std::pair<qint64, QString>, Line> lines;
    const auto total = int(payments.size());
    for (int done = 0; done < total; ++done) {
        // Progress every 500 payments, then once more at the end with done equal to total.
        if (step && done % 500 == 0)
            step(done, total);
        const Payment &payment = payments.at(done);
        if (!inMonths(payment, firstMonth, lastMonth))
            continue;
        const std::optional<Paid> paid = paidOf(payment);
        if (!paid)
            continue;
        // Each pay month's rules are fetched once and reused for its other payments.
        if (!monthRules.contains(payment.payMonth))
            monthRules.insert(payment.payMonth, rulesOf(payment.payMonth));
        const MonthRules &rules = monthRules[payment.payMonth];
        const QString id = payment.employeeId.trimmed();
        // An employee missing from staff is a default PayEmployee with only its id set.
        PayEmployee employee = staff.value(id);
        employee.id = id.toLongLong();
        const auto coveredAt = covered.constFind(key(payment.employeeId, payment.payMonth));
        // What the month stands at now: as paid or, when an arrears payment covered it, as worked
        // out at that payment's rates, so a second run at the same rates finds a zero difference.
        Amounts paidSoFar = paid->amounts;
        if (coveredAt != covered.cend()) {
            MonthRules brought = rules;
            brought.rates = *coveredAt;
            paidSoFar = workedOutAgain(*paid, payment, employee, brought);
        }
        // Keyed by numeric id and then month, so lines come out in id order and each employee's
        // months in order; several payments of one employee and month add into one line.
        Line &line = lines[{id.toLongLong(), payment.payMonth}];
        line.employeeId = id;
        line.name = payment.name;
        line.designation = payment.designation;
        line.month = payment.payMonth;
        line.rates = rules.rates;
        // paidRates is what the month stood at: the covering arrears payment's rates, or else the
        // payment's own.
        line.paidRates = coveredAt != covered.cend() ? *coveredAt : ratesPaidBy(payment);
        // Example: DA worked out at 6,000 against 5,000 paid adds 1,000 to the line's DA.
        add(line, difference(workedOutAgain(*paid, payment, employee, rules), paidSoFar));
    }
    if (step)
        step(total, total);
    QList<Line> owed;
    // Lines whose every difference is zero are dropped.
    for (const Line &line : std::as_const(lines))
        if (!isNothing(line))
            owed << line;
    return owed;
}

QList<QList<Line>> byEmployee(const QList<Line> &lines)
{
    QList<QList<Line>> employees;
    // Groups runs of equal employeeId, so one employee's lines must be adjacent, as workOut orders
    // them; an employee whose lines are apart would form two groups.
    for (qsizetype first = 0; first < lines.size();) {
        qsizetype next = first;
        while (next < lines.size() && lines.at(next).employeeId == lines.at(first).employeeId)
            ++next;
        employees << lines.mid(first, next - first);
        first = next;
    }
    return employees;
}

Totals totalsOf(const QList<Line> &lines)
{
    Totals totals;
    QString lastEmployee;
    for (const Line &line : lines) {
        // An employee is counted each time the id changes from the line before, so adjacent lines
        // count as one employee, as in byEmployee.
        if (line.employeeId != lastEmployee)
            ++totals.employees;
        lastEmployee = line.employeeId;
        totals.da += line.da;
        totals.hra += line.hra;
        totals.leaveDeduction += line.leaveDeduction;
        totals.providentFund += line.providentFund;
        // Lines without ESI or professional tax add nothing.
        totals.esi += line.statutory.esi.value_or(Money());
        totals.professionalTax += line.statutory.professionalTax.value_or(Money());
        totals.finalSalary += line.finalSalary;
    }
    return totals;
}

QList<Payment> payments(const QList<Line> &lines, const PaymentMoment &moment)
{
    QList<Payment> toPay;
    // One payment per set of rates within each employee, employees in the lines' order.
    for (const QList<Line> &employee : byEmployee(lines))
        for (const QList<Line> &group : byRates(employee))
            toPay << arrearsPayment(group, moment);
    return toPay;
}

QString storedMonths(const QStringList &months)
{
    return months.join(separator);
}

QStringList monthsOf(const QString &arrearsOf)
{
    QStringList months;
    // Splitting on the comma alone and trimming reads both ", " and "," separators; blank parts
    // are dropped.
    for (const QString &month : arrearsOf.split(u',', Qt::SkipEmptyParts))
        if (!month.trimmed().isEmpty())
            months << month.trimmed();
    return months;
}

QString monthsTitle(const QString &arrearsOf)
{
    const QStringList months = monthsOf(arrearsOf);
    if (months.isEmpty())
        return {};
    // Holds only when each month is the one after the month before; a single month leaves it true.
    bool followOn = true;
    for (qsizetype index = 1; index < months.size(); ++index)
        followOn = followOn
                   && PayMonth::firstDay(months.at(index - 1)).addMonths(1)
                          == PayMonth::firstDay(months.at(index));
    // Three or more following months make a range; two following months are listed, as "July 2026,
    // August 2026".
    if (months.size() > 2 && followOn)
        return PayMonth::title(months.first()) + u" to "_s + PayMonth::title(months.last());
    QStringList titles;
    for (const QString &month : months)
        titles << PayMonth::title(month);
    return titles.join(separator);
}

// What the arrears take back in all (rates lowered) is a recovery, told by
// its size, as the statement and the payslip tell it.
QString amountsText(const Totals &totals)
{
    // Only the final salary is turned to its size, so -1,200 prints as "Recovery 1,200"; DA, HRA
    // and the rest print with their signs.
    const bool recovery = totals.finalSalary < Money();
    const Money paid = recovery ? Money() - totals.finalSalary : totals.finalSalary;
    return (recovery ? u"DA %1, HRA %2, Leave Deduction %3, PF %4, Recovery %5"_s
                     : u"DA %1, HRA %2, Leave Deduction %3, PF %4, Final Salary %5"_s)
        .arg(totals.da.grouped(), totals.hra.grouped(), totals.leaveDeduction.grouped(),
             totals.providentFund.grouped(), paid.grouped());
}

Due due(const Database &database, const QString &firstMonth, const QString &lastMonth,
        const std::function<void(int done, int total)> &step)
{
    Due owed;
    // Read before the payments, so that anything stored while they are being read moves the mark
    // and store notices.
    owed.mark = PaymentStore::changeMark(database);
    const QHash<QString, PayEmployee> staff = payEmployeesById(database);
    owed.lines = workOut(
        PaymentStore::paymentsFrom(database, firstMonth), firstMonth, lastMonth,
        [&database](const QString &month) { return monthRulesInForce(database, month); }, staff,
        step);
    return owed;
}

int store(const Database &database, const QString &firstMonth, const QString &lastMonth,
          const PaymentMoment &moment, const Due &shown,
          const std::function<void(int stored, int total)> &step)
{
    int total = 0;
    // total is filled in by the builder; a progress report made before the builder runs would see
    // 0.
    return PaymentStore::storeWorkedOut(
        database, moment.payMonth,
        [&] {
            QList<Payment> rows = payments(shown.lines, moment);
            const bool unchanged = PaymentStore::changeMark(database) == shown.mark;
            // An unchanged mark stores the shown lines as they are; otherwise the arrears are
            // worked out again, and only a difference in the resulting payments refuses, so a
            // change that does not touch them still lets them through.
            if (!unchanged && payments(due(database, firstMonth, lastMonth).lines, moment) != rows)
                throw Failure(u"the arrears changed since they were worked out: payments or "
                              "rates were stored meanwhile. Work them out again."_s);
            // Runs after the check and before the rows are returned, on exactly the rows to be
            // stored.
            takeArrearsTds(database, moment.payMonth, rows);
            total = int(rows.size());
            return rows;
        },
        [&](int stored) {
            if (step)
                step(stored, total);
        });
}

} // namespace corvane::Arrears
