#include "sqlrun.h"

#include "failure.h"

#include <QSqlError>

namespace corvane {

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                 bool forwardOnly)
{
    QSqlQuery query(db);
    query.setForwardOnly(forwardOnly);
    // PostgreSQL cannot prepare transaction control or table definitions:
    // a statement without values runs as it stands.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            throw Failure(query.lastError().text());
        return query;
    }
    if (!query.prepare(sql))
        throw Failure(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw Failure(query.lastError().text());
    return query;
}

} // namespace corvane
