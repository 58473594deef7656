#pragma once

#include "failure.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace corvane {

// Prepares, binds and runs one statement (one without values runs unprepared);
// throws Failure with the driver's text when any of that fails.
QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {},
                 bool forwardOnly = true);

// A table's or field's name quoted for the connection's engine, whatever it
// holds (spaces, brackets, capitals, quotes).
QString quotedName(const QSqlDatabase &db, const QString &identifier);

// The failure for a driver's error: a lock held too long, a full disk or a
// read-only database get their kind and a word for the operator.
Failure sqlFailure(const QSqlDatabase &db, const QSqlError &error);
// The SQLite connection's own handle, for what Qt's driver does not offer.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// The same for an SQLite result code and message about the database file.
Failure sqliteFailure(int code, const QString &message, const QString &file);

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
