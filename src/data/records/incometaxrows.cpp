/*
 * Finds the income tax year rules and slabs in force for a financial year, and appends new rows of
 * either kind. Both readers fetch every row of their table through StatutoryRows, pick one year
 * with latestYearOf, then keep only that year's rows. The adders pass the given values with who
 * and when after them.
 */
#include "incometaxrows.h"

#include "schema.h"
#include "statutoryrows.h"

using namespace Qt::StringLiterals;

namespace corvane::IncomeTaxRows {

namespace {

// The latest year any row names that is not after this one. Financial years
// ("2025-26") sort as their texts do; compared here rather than in SQL, so
// that no engine's collation has a say.
QString latestYearOf(const QList<QStringList> &rows, const QString &financialYear)
{
    // Starts empty, so any named year beats it. It stays empty when no row is at or before the
    // year asked, and callers then return nothing. For example, rows 2023-24 and 2025-26 asked for
    // 2024-25 give 2023-24.
    QString latest;
    for (const QStringList &row : rows)
        if (row[0] <= financialYear && row[0] > latest)
            latest = row[0];
    return latest;
}

} // namespace

std::optional<YearRow> yearInForce(const Database &database, const QString &financialYear)
{
    const QList<QStringList> rows =
        StatutoryRows::rowsOf(database, Schema::incomeTaxYears(), 5);
    const QString year = latestYearOf(rows, financialYear);
    std::optional<YearRow> inForce;
    // Each row of the chosen year overwrites inForce, so of several rows the last one rowsOf
    // returns wins.
    for (const QStringList &row : rows)
        if (!year.isEmpty() && row[0] == year)
            inForce = YearRow{row[0], row[1], row[2], row[3], row[4]};
    return inForce;
}

QList<SlabRow> slabsInForce(const Database &database, const QString &financialYear)
{
    const QList<QStringList> rows =
        StatutoryRows::rowsOf(database, Schema::incomeTaxSlabs(), 3);
    const QString year = latestYearOf(rows, financialYear);
    QList<SlabRow> slabs;
    for (const QStringList &row : rows) {
        if (year.isEmpty() || row[0] != year)
            continue;
        // A slab whose limit equals an earlier one's removes it before being appended, so the
        // later row takes the earlier's place. Rows upTo 500000 at 5 then at 10 leave one slab at
        // 10.
        const auto sameLimit = [&](const SlabRow &slab) { return slab.upTo == row[1]; };
        slabs.removeIf(sameLimit);
        slabs.append({row[0], row[1], row[2]});
    }
    return slabs;
}

void addYear(const Database &database, const YearRow &year, const QString &who,
             const QString &when)
{
    StatutoryRows::addRows(database, Schema::incomeTaxYears(),
                           {{year.financialYear, year.standardDeduction, year.rebateLimit,
                             year.rebateMost, year.cessRate, who, when}});
}

void addSlab(const Database &database, const SlabRow &slab, const QString &who,
             const QString &when)
{
    StatutoryRows::addRows(database, Schema::incomeTaxSlabs(),
                           {{slab.financialYear, slab.upTo, slab.rate, who, when}});
}

} // namespace corvane::IncomeTaxRows
