/*
 * Turns a financial year's stored income tax rows into IncomeTaxRules, and maps pay months to
 * financial years and years back to their months. Every value is read through ValueReader, which
 * turns one that does not read into a Failure naming the year and the value. slabsOf sorts the
 * slabs and refuses any set without an unlimited top slab. incomeTaxRulesIfAny returns nothing
 * when no rows are in force, and incomeTaxRulesFor turns that into a Failure too.
 */
#include "incometaxrules.h"

#include "failure.h"
#include "incometaxrows.h"
#include "paymonth.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The year a financial year starts in, or 0 when the text is none: the
// second year's last two digits follow the first's ("2025-26", "2099-00").
int firstYearOf(const QString &financialYear)
{
    static const QRegularExpression form(u"^(\\d{4})-(\\d{2})$"_s);
    const QRegularExpressionMatch match = form.match(financialYear);
    if (!match.hasMatch())
        return 0;
    const int first = match.captured(1).toInt();
    // Examples: "2025-26" gives 2025, "2025-27" gives 0, and "2099-00" gives 2099 because 2100 %
    // 100 is 0.
    return match.captured(2).toInt() == (first + 1) % 100 ? first : 0;
}

[[noreturn]] void refuseRules(const QString &explanation)
{
    throw Failure(u"unreadable income tax rules"_s, Failure::Kind::Other, explanation);
}

// Reads the values of a year's rows, each failure naming the year and the
// value, as the office corrects it in Pay Rules.
class ValueReader
{
public:
    explicit ValueReader(QString financialYear) : mYear(std::move(financialYear)) {}

    Money amount(const QString &text, const QString &what) const
    {
        const std::optional<Money> amount = Money::readStored(text);
        // A negative amount is refused as well as one that does not read.
        if (!amount || *amount < Money())
            refuse(text, what, u"an amount of 0 or more"_s);
        return *amount;
    }

    Rate rate(const QString &text, const QString &what) const
    {
        try {
            return Rate::read(text);
        } catch (const Failure &) {
            // The Failure from Rate::read is replaced by one naming the year and the value; refuse
            // never returns, so no value follows it.
            refuse(text, what, u"a rate from 0 to 100"_s);
        }
    }

private:
    [[noreturn]] void refuse(const QString &text, const QString &what,
                             const QString &wanted) const
    {
        refuseRules(u"The income tax rules in force for %1 give \"%2\" as the %3, which takes "
                    "%4: add the year's rules again in Pay Rules."_s.arg(mYear, text, what,
                                                                          wanted));
    }

    QString mYear;
};

QList<IncomeTaxSlab> slabsOf(const QList<IncomeTaxRows::SlabRow> &rows,
                             const QString &financialYear)
{
    const ValueReader values(financialYear);
    QList<IncomeTaxSlab> slabs;
    for (const IncomeTaxRows::SlabRow &row : rows) {
        std::optional<Money> upTo;
        if (!row.upTo.isEmpty())
            upTo = values.amount(row.upTo, u"limit of a slab"_s);
        slabs.append({upTo, values.rate(row.rate, u"rate of a slab"_s)});
    }
    // Lowest limit first; the slab without one last.
    std::sort(slabs.begin(), slabs.end(), [](const IncomeTaxSlab &a, const IncomeTaxSlab &b) {
        // Limited slabs are ordered by limit, and an unlimited slab sorts after every limited one;
        // two unlimited slabs compare equal.
        return a.upTo && (!b.upTo || *a.upTo < *b.upTo);
    });
    // Without a slab above the others, the income above them would go untaxed.
    if (slabs.isEmpty() || slabs.last().upTo)
        refuseRules(u"The income tax slabs in force for %1 have none for the income above the "
                    "last limit: add it in Pay Rules."_s.arg(financialYear));
    return slabs;
}

} // namespace

QString financialYearOf(const QString &payMonth)
{
    const QDate month = PayMonth::firstDay(payMonth);
    if (!month.isValid())
        return {};
    // April starts the year: 2026-03 falls in 2025-26 and 2026-04 in 2026-27.
    const int first = month.month() >= 4 ? month.year() : month.year() - 1;
    // The first year is padded to four digits and the second to two, so 2099 gives "2099-00".
    return u"%1-%2"_s.arg(first, 4, 10, QChar(u'0')).arg((first + 1) % 100, 2, 10, QChar(u'0'));
}

QStringList monthsOfFinancialYear(const QString &financialYear)
{
    const int first = firstYearOf(financialYear);
    QStringList months;
    // An unreadable year gives no months; otherwise April of the first year through March of the
    // next.
    for (int month = 0; first && month < 12; ++month)
        months << PayMonth::of(QDate(first, 4, 1).addMonths(month));
    return months;
}

IncomeTaxRules incomeTaxRulesFor(const Database &database, const QString &financialYear)
{
    const std::optional<IncomeTaxRules> rules = incomeTaxRulesIfAny(database, financialYear);
    if (!rules)
        refuseRules(u"No income tax rules are in force for %1: add the year's rules in Pay "
                    "Rules."_s.arg(financialYear));
    return *rules;
}

std::optional<IncomeTaxRules> incomeTaxRulesIfAny(const Database &database,
                                                  const QString &financialYear)
{
    // A malformed year is never looked up.
    const std::optional<IncomeTaxRows::YearRow> year =
        firstYearOf(financialYear) ? IncomeTaxRows::yearInForce(database, financialYear)
                                   : std::nullopt;
    if (!year)
        return std::nullopt;
    // Named as the office finds them in Pay Rules: by the year they were added for.
    const ValueReader values(year->financialYear == financialYear
                                 ? financialYear
                                 : u"%1 (those of %2)"_s.arg(financialYear, year->financialYear));
    IncomeTaxRules rules;
    rules.financialYear = financialYear;
    // rulesOf keeps the year the rows were added for, and financialYear the year asked for.
    rules.rulesOf = year->financialYear;
    rules.standardDeduction = values.amount(year->standardDeduction, u"standard deduction"_s);
    rules.rebateLimit = values.amount(year->rebateLimit, u"rebate limit"_s);
    rules.rebateMost = values.amount(year->rebateMost, u"largest rebate"_s);
    rules.cessRate = values.rate(year->cessRate, u"cess rate"_s);
    // A slab's failure names only the year asked for, not the year its rows were added for.
    rules.slabs = slabsOf(IncomeTaxRows::slabsInForce(database, financialYear), financialYear);
    return rules;
}

} // namespace corvane
