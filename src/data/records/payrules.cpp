#include "payrules.h"

#include "database.h"
#include "failure.h"
#include "schema.h"
#include "sqlrun.h"

using namespace Qt::StringLiterals;

namespace corvane::PayRules {

namespace {

QString quoted(const Database &database, const QString &identifier)
{
    return quotedName(database.connection(), identifier);
}

} // namespace

RatesRow ratesInForce(const Database &database, const QString &payMonth)
{
    const TableSchema &rates = Schema::payRates();
    std::optional<RatesRow> found;
    database.read([&] {
        const QString month = quoted(database, u"effective month"_s);
        QSqlQuery query = runSql(
            database.connection(),
            u"SELECT %1, %2, %3, %4 FROM %5 WHERE %1 <= ? ORDER BY %1 DESC, %6 DESC LIMIT 1"_s.arg(
                month, quoted(database, u"da rate"_s), quoted(database, u"hra rate"_s),
                quoted(database, u"pf rate"_s), quoted(database, rates.name),
                database.dialect().orderKey()),
            {payMonth});
        if (query.next())
            found = RatesRow{query.value(0).toString(), query.value(1).toString(),
                             query.value(2).toString(), query.value(3).toString()};
    });
    if (!found)
        throw Failure(u"No pay rates are in force for %1."_s.arg(payMonth));
    return *found;
}

int paymentsFrom(const Database &database, const QString &payMonth)
{
    int count = 0;
    database.read([&] {
        QSqlQuery query = runSql(database.connection(),
                                 u"SELECT count(*) FROM %1 WHERE %2 >= ?"_s.arg(
                                     quoted(database, Schema::payments().name),
                                     QString::fromUtf16(Schema::paymentMonthSql)),
                                 {payMonth});
        if (query.next())
            count = query.value(0).toInt();
    });
    return count;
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
        while (query.next())
            rows.append({query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString().trimmed() != u"0"_s});
    });
    return rows;
}

} // namespace corvane::PayRules
