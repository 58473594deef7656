/*
 * Helpers that SQL callers go through. runSql executes one statement and turns any driver error
 * into a Failure through the connection's dialect. quotedName, firstColumn and countRows build on
 * the driver or on runSql. failureOfKind pairs a reason with the operator's explanation for busy,
 * full and read-only failures.
 */
#include "sqlrun.h"

#include "sqldialect.h"

#include <QSqlDriver>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QString explanationOf(Failure::Kind kind)
{
    switch (kind) {
    case Failure::Kind::Busy:
        return u"Another user or program is changing the same records right now; "
               "try again in a moment."_s;
    case Failure::Kind::Full:
        return u"The disk that holds the database is full; free some space, then try again."_s;
    case Failure::Kind::ReadOnly:
        return u"The database cannot be written to: it is read-only."_s;
    // Any other kind carries an empty explanation.
    default:
        return {};
    }
}

} // namespace

Failure failureOfKind(const QString &reason, Failure::Kind kind)
{
    return Failure(reason, kind, explanationOf(kind));
}

Failure sqlFailure(const QSqlDatabase &db, const QSqlError &error)
{
    return SqlDialect::of(db).failure(db, error);
}

QString quotedName(const QSqlDatabase &db, const QString &identifier)
{
    return db.driver()->escapeIdentifier(identifier, QSqlDriver::FieldName);
}

QStringList firstColumn(QSqlQuery query)
{
    QStringList texts;
    while (query.next())
        texts << query.value(0).toString();
    return texts;
}

qint64 countRows(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery count = runSql(db, u"SELECT count(*) FROM "_s + quotedName(db, table));
    // A query that gives no row counts as zero rows.
    return count.next() ? count.value(0).toLongLong() : 0;
}

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                 bool forwardOnly)
{
    QSqlQuery query(db);
    // Forward-only by default, so the driver need not keep the rows already read.
    query.setForwardOnly(forwardOnly);
    // PostgreSQL cannot prepare transaction control or table definitions:
    // a statement without values runs as it stands.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            throw sqlFailure(db, query.lastError());
        return query;
    }
    // Values are bound by position, in list order, one for each placeholder.
    if (!query.prepare(sql))
        throw sqlFailure(db, query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw sqlFailure(db, query.lastError());
    return query;
}

} // namespace corvane
