#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace corvane {

class Database;

// The income tax rules of each financial year ("2025-26") as stored.
namespace IncomeTaxRows {

struct YearRow
{
    QString financialYear;
    QString standardDeduction;
    QString rebateLimit;
    QString rebateMost;
    QString cessRate;
};

struct SlabRow
{
    QString financialYear;
    // Empty: any income above the year's other slabs.
    QString upTo;
    QString rate;
};

// The row in force for a financial year: that of the latest year not after
// it, and of two rows of one year the one added last. None before the
// earliest year any row names.
std::optional<YearRow> yearInForce(const Database &database, const QString &financialYear);

// The slabs in force for a financial year: those of the latest year not
// after it that has any, in the order added, a later row with the same limit
// standing in for an earlier one.
QList<SlabRow> slabsInForce(const Database &database, const QString &financialYear);

// Adds a year's rules or one of its slabs, as given (the caller has checked
// each value), with its history row, under who added it and when. Refused
// without the right to change the pay rules; nothing is stored then.
void addYear(const Database &database, const YearRow &year, const QString &who,
             const QString &when);
void addSlab(const Database &database, const SlabRow &slab, const QString &who,
             const QString &when);

} // namespace IncomeTaxRows

} // namespace corvane
