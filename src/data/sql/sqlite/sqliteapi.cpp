/*
 * Reaches the raw SQLite handle behind Qt's QSQLITE connection and turns SQLite's result codes
 * into the program's Failure kinds. Callers prepare statements with prepareSqlite, whose
 * unique_ptr deleter finalizes them, and get failures already sorted into busy, full, read-only or
 * other. An I/O error counts as a full disk only when the database file's folder has less than
 * nearlyFull free.
 */
#include "sqliteapi.h"

#include "sqlrun.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QStorageInfo>
#include <QVariant>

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
    // Only the primary code in the low byte is switched on, so an extended code such as
    // SQLITE_IOERR_WRITE, which is SQLITE_IOERR with more bits above, falls into the SQLITE_IOERR
    // case.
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

} // namespace

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // Qt's driver hands over a QVariant holding a "sqlite3*"; an invalid variant or any other type
    // name means there is no SQLite handle to read.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Failure(u"the SQLite connection has no handle"_s);
    // The variant holds the pointer itself, so its data is read as a pointer to a sqlite3 pointer;
    // a null one means the connection is closed.
    sqlite3 *result = *static_cast<sqlite3 *const *>(handle.constData());
    if (!result)
        throw Failure(u"the SQLite connection is closed"_s);
    return result;
}

Failure sqliteFailure(int code, const QString &message, const QString &file)
{
    return failureOfKind(message, sqliteKind(code, file));
}

Failure sqliteFailure(sqlite3 *handle, const QString &file)
{
    // The extended code is passed on, and sqliteKind masks it back to the primary one.
    return sqliteFailure(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)),
                         file);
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
