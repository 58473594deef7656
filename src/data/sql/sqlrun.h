#pragma once

#include "failure.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace corvane {

// Prepares, binds and runs one statement (one without values runs unprepared);
// throws Failure with the driver's text when any of that fails.
QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {},
                 bool forwardOnly = true);

// A table's or field's name quoted for the connection's engine, whatever it
// holds (spaces, brackets, capitals, quotes).
QString quotedName(const QSqlDatabase &db, const QString &identifier);

// The first column of every row the query gives, as texts.
QStringList firstColumn(QSqlQuery query);

// How many rows the table holds.
qint64 countRows(const QSqlDatabase &db, const QString &table);

// The failure for a driver's error, as the connection's engine reads it
// (SqlDialect::failure).
Failure sqlFailure(const QSqlDatabase &db, const QSqlError &error);

// A failure of this kind, with the operator's word for a lock held too
// long, a full disk or a read-only database.
Failure failureOfKind(const QString &reason, Failure::Kind kind);

} // namespace corvane
