#include "sqlrun.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QStorageInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Below this much free space an I/O error is taken for a full disk: SQLite
// says "disk I/O error", not "full", when its shared-memory file or a size
// hint cannot get the space.
constexpr qint64 nearlyFull = 16 * 1024 * 1024;

bool diskNearlyFull(const QString &file)
{
    const QStorageInfo disk(QFileInfo(file).absolutePath());
    return disk.isValid() && disk.bytesAvailable() < nearlyFull;
}

Failure::Kind sqliteKind(int code, const QString &file)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::Kind::Busy;
    case SQLITE_FULL:
        return Failure::Kind::Full;
    case SQLITE_IOERR:
        return diskNearlyFull(file) ? Failure::Kind::Full : Failure::Kind::Other;
    case SQLITE_READONLY:
        return Failure::Kind::ReadOnly;
    default:
        return Failure::Kind::Other;
    }
}

// SQLSTATE codes: lock_not_available, query_canceled (a timeout), deadlock
// detected, disk_full, read_only_sql_transaction.
Failure::Kind postgresKind(const QString &state)
{
    if (state == u"55P03" || state == u"57014" || state == u"40P01")
        return Failure::Kind::Busy;
    if (state == u"53100")
        return Failure::Kind::Full;
    if (state == u"25006")
        return Failure::Kind::ReadOnly;
    return Failure::Kind::Other;
}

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
    default:
        return {};
    }
}

} // namespace

Failure sqlFailure(const QSqlDatabase &db, const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    if (db.driverName() == u"QSQLITE")
        return sqliteFailure(code.toInt(), error.text(), db.databaseName());
    const Failure::Kind kind = postgresKind(code);
    return Failure(error.text(), kind, explanationOf(kind));
}

QString quotedName(const QSqlDatabase &db, const QString &identifier)
{
    return db.driver()->escapeIdentifier(identifier, QSqlDriver::FieldName);
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Failure(u"the SQLite connection has no handle"_s);
    sqlite3 *result = *static_cast<sqlite3 *const *>(handle.constData());
    if (!result)
        throw Failure(u"the SQLite connection is closed"_s);
    return result;
}

Failure sqliteFailure(int code, const QString &message, const QString &file)
{
    const Failure::Kind kind = sqliteKind(code, file);
    return Failure(message, kind, explanationOf(kind));
}

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                 bool forwardOnly)
{
    QSqlQuery query(db);
    query.setForwardOnly(forwardOnly);
    // PostgreSQL cannot prepare transaction control or table definitions:
    // a statement without values runs as it stands.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            throw sqlFailure(db, query.lastError());
        return query;
    }
    if (!query.prepare(sql))
        throw sqlFailure(db, query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw sqlFailure(db, query.lastError());
    return query;
}

void SqliteFinalize::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

SqliteStatement prepareSqlite(const QSqlDatabase &db, const QByteArray &sql)
{
    sqlite3 *handle = sqliteHandle(db);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        throw sqliteFailure(sqlite3_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)),
                            db.databaseName());
    return SqliteStatement(statement);
}

} // namespace corvane
