#pragma once

#include "failure.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace corvane {

// SQLite's own interface, for what Qt's driver does not offer or offers
// slowly: only the SQLite engine's files use it.

// The SQLite connection's own handle.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// The failure for an SQLite result code and message about the database file.
Failure sqliteFailure(int code, const QString &message, const QString &file);
// The same for the handle's last error.
Failure sqliteFailure(sqlite3 *handle, const QString &file);

// A statement prepared through SQLite's own interface on the connection's
// handle, finalized when it goes, whatever is thrown meanwhile.
struct SqliteFinalize
{
    void operator()(sqlite3_stmt *statement) const;
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;
// Throws Failure when SQLite refuses the statement.
SqliteStatement prepareSqlite(const QSqlDatabase &db, const QByteArray &sql);

} // namespace corvane
