#pragma once

#include "money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

class Database;

// The financial year (April to March) a pay month (YYYY-MM) falls in:
// "2026-03" is in "2025-26", "2026-04" in "2026-27". Empty for no month.
QString financialYearOf(const QString &payMonth);
// The pay months of a financial year, April first ("2025-04" to "2026-03");
// none when the text is no financial year.
QStringList monthsOfFinancialYear(const QString &financialYear);

// One slab of income tax: the rate of the income up to `upTo` (none: any
// higher income) above the slab before it.
struct IncomeTaxSlab
{
    std::optional<Money> upTo;
    Rate rate;
};

// The income tax rules in force for a financial year, as the year's TDS and
// its Form 16 apply them.
struct IncomeTaxRules
{
    // The year asked, and the year whose rows these are: the same, or the
    // latest one before it that the office set.
    QString financialYear;
    QString rulesOf;
    Money standardDeduction;
    // A taxable income up to the limit gets a rebate of its tax, up to the most.
    Money rebateLimit;
    Money rebateMost;
    Rate cessRate;
    // Lowest limit first; the last has none.
    QList<IncomeTaxSlab> slabs;
};

// Read once for a year: throws Failure naming the year when it has no rules
// or a stored value does not read as an amount or a rate.
IncomeTaxRules incomeTaxRulesFor(const Database &database, const QString &financialYear);
// The same, none for a year before the earliest the office has rules for
// (no tax is deducted in it).
std::optional<IncomeTaxRules> incomeTaxRulesIfAny(const Database &database,
                                                  const QString &financialYear);

} // namespace corvane
