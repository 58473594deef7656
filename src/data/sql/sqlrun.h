#pragma once

#include "failure.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

struct sqlite3;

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

} // namespace corvane
