/*
 * Reads the stored pay rates, designations and payment counts, and regrades employees. Every query
 * goes through runSql inside database.read, or inside inWriteTransaction for the regrade, and
 * every field and table name is quoted for the connection. Ordering by the dialect's orderKey
 * stands for the order in which rows were added. firstRatesRow serves both rate lookups, and
 * countPaymentsFrom serves both payment counts. regradeCondition is shared by the regrade count,
 * select and update, so all three pick out the same employees.
 */
#include "payrules.h"

#include "changehistory.h"
#include "database.h"
#include "failure.h"
#include "rights.h"
#include "schema.h"
#include "sqlrun.h"

using namespace Qt::StringLiterals;

namespace corvane::PayRules {

namespace {

// Quotes an identifier for this database's connection; every field and table name here goes
// through it, several of them containing spaces.
QString quoted(const Database &database, const QString &identifier)
{
    return quotedName(database.connection(), identifier);
}

} // namespace

namespace {

// The first rates row in this order among those the condition keeps.
std::optional<RatesRow> firstRatesRow(const Database &database, const QString &where,
                                      const QString &order, const QVariantList &values)
{
    // Stays empty when no row passes the condition; each caller decides whether that is an error.
    std::optional<RatesRow> found;
    database.read([&] {
        // `where` and `order` are spliced into the SQL text, so callers pass fragments built from
        // quoted names only; `values` bind to the ? marks in order, and LIMIT 1 keeps just the
        // first row of the ordering.
        QSqlQuery query = runSql(
            database.connection(),
            u"SELECT %1, %2, %3, %4 FROM %5 %6 ORDER BY %7 LIMIT 1"_s.arg(
                quoted(database, u"effective month"_s), quoted(database, u"da rate"_s),
                quoted(database, u"hra rate"_s), quoted(database, u"pf rate"_s),
                quoted(database, Schema::payRates().name), where, order),
            values);
        if (query.next())
            found = RatesRow{query.value(0).toString(), query.value(1).toString(),
                             query.value(2).toString(), query.value(3).toString()};
    });
    return found;
}

} // namespace

RatesRow ratesInForce(const Database &database, const QString &payMonth)
{
    // Months stored as YYYY-MM compare as text in calendar order: for payMonth 2024-07 with rows
    // of 2024-04 and 2024-09, only 2024-04 passes the <= test, and of two 2024-04 rows the
    // orderKey DESC puts the one added later first.
    const QString month = quoted(database, u"effective month"_s);
    const std::optional<RatesRow> found =
        firstRatesRow(database, u"WHERE "_s + month + u" <= ?"_s,
                      month + u" DESC, "_s + database.dialect().orderKey() + u" DESC"_s, {payMonth});
    // Only a month earlier than every stored row reaches this, or an empty rates table.
    if (!found)
        throw Failure(u"No pay rates are in force for %1."_s.arg(payMonth));
    return *found;
}

std::optional<RatesRow> newestRates(const Database &database)
{
    // With no condition and newest-added first, the first row is the last one inserted, whatever
    // its effective month.
    return firstRatesRow(database, {}, database.dialect().orderKey() + u" DESC"_s, {});
}

namespace {

// The payments stored for this pay month or a later one that meet the
// condition (none: all of them).
int countPaymentsFrom(const Database &database, const QString &payMonth,
                      const QString &condition = {})
{
    // Stays 0 if the query gives no row.
    int count = 0;
    database.read([&] {
        // `condition` is appended straight after the month test, so it must begin with its own "
        // AND", as paymentsWithTdsFrom's does.
        QSqlQuery query = runSql(database.connection(),
                                 u"SELECT count(*) FROM %1 WHERE %2 >= ?%3"_s.arg(
                                     quoted(database, Schema::payments().name),
                                     QString::fromUtf16(Schema::paymentMonthSql), condition),
                                 {payMonth});
        if (query.next())
            count = query.value(0).toInt();
    });
    return count;
}

} // namespace

int paymentsFrom(const Database &database, const QString &payMonth)
{
    return countPaymentsFrom(database, payMonth);
}

// NULL becomes '' through COALESCE and TRIM drops surrounding spaces, so only a tds field that
// still reads as neither empty nor exactly '0' is counted.
int paymentsWithTdsFrom(const Database &database, const QString &payMonth)
{
    // A payment that deducted none leaves the field empty.
    return countPaymentsFrom(database, payMonth,
                             u" AND TRIM(COALESCE(%1, '')) NOT IN ('', '0')"_s.arg(
                                 quoted(database, u"tds"_s)));
}

QList<DesignationRow> designations(const Database &database)
{
    QList<DesignationRow> rows;
    database.read([&] {
        QSqlQuery query = runSql(
            database.connection(),
            u"SELECT %1, %2, %3, %4 FROM %5 ORDER BY %6"_s.arg(
                quoted(database, u"designation"_s), quoted(database, u"pay band"_s),
                quoted(database, u"grade pay"_s), quoted(database, u"active"_s),
                quoted(database, Schema::designations().name), database.dialect().orderKey()));
        // A designation is inactive only when its stored field, trimmed, reads exactly "0"; empty
        // or any other text counts as active.
        while (query.next())
            rows.append({query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString().trimmed() != u"0"_s});
    });
    return rows;
}

namespace {

// The ids and grade pays of the employees with the designation and another
// grade pay, and the condition that finds them.
QString regradeCondition(const Database &database)
{
    // Binds the designation, then the grade pay; COALESCE makes an employee with no grade pay
    // stored count as differing, since a NULL compared with <> is never true.
    return u"%1 = ? AND COALESCE(%2, '') <> ?"_s.arg(quoted(database, u"Designation"_s),
                                                     quoted(database, u"Grade Pay"_s));
}

} // namespace

int employeesToRegrade(const Database &database, const QString &designation,
                       const QString &gradePay)
{
    int count = 0;
    database.read([&] {
        QSqlQuery query = runSql(database.connection(),
                                 u"SELECT count(*) FROM %1 WHERE %2"_s.arg(
                                     quoted(database, Schema::employees().name),
                                     regradeCondition(database)),
                                 {designation, gradePay});
        if (query.next())
            count = query.value(0).toInt();
    });
    return count;
}

int regradeEmployees(const Database &database, const QString &designation,
                     const QString &gradePay)
{
    // Checked before the transaction opens, so a refused caller writes nothing.
    Rights::require(Right::ChangePayRules);
    const QString employees = quoted(database, Schema::employees().name);
    QList<ChangeHistory::Change> changes;
    database.inWriteTransaction([&] {
        // The list lives outside the transaction so its size can be returned; clearing it here
        // leaves only the rows this run of the body read.
        changes.clear();
        QSqlQuery query = runSql(database.connection(),
                                 u"SELECT %1, %2 FROM %3 WHERE %4"_s.arg(
                                     quoted(database, u"id"_s), quoted(database, u"Grade Pay"_s),
                                     employees, regradeCondition(database)),
                                 {designation, gradePay});
        while (query.next()) {
            const QString id = query.value(0).toString();
            // Each change names the employee id as both the record and its key, with the grade pay
            // before and after.
            changes.append({id, ChangeAction::Changed,
                            {{u"Grade Pay"_s, query.value(1).toString(), gradePay}}, id});
        }
        // The select above ran first in the same transaction, so the history holds the old grade
        // pays; gradePay is bound twice, once as the new value and once inside the condition.
        runSql(database.connection(),
               u"UPDATE %1 SET %2 = ? WHERE %3"_s.arg(employees, quoted(database, u"Grade Pay"_s),
                                                     regradeCondition(database)),
               {gradePay, designation, gradePay});
        ChangeHistory::record(database, Schema::employees(), changes);
    });
    // The rows read under the same condition in the same transaction, which are the rows the
    // update changed.
    return int(changes.size());
}

} // namespace corvane::PayRules
