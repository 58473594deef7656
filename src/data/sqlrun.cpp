#include "sqlrun.h"

#include "failure.h"

#include <QSqlError>

namespace corvane {

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                 bool forwardOnly)
{
    QSqlQuery query(db);
    query.setForwardOnly(forwardOnly);
    if (!query.prepare(sql))
        throw Failure(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw Failure(query.lastError().text());
    return query;
}

} // namespace corvane
