#pragma once

#include "schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace corvane {

// A backup file's rows checked before a restore takes them: as the database
// would take them, so that a restore does not fail half-way on a rule of the
// database, after the operator was asked and a safety copy was taken.

// Refuses a backup with the operator's words: a Failure whose explanation
// is its reason.
[[noreturn]] void refuseBackup(const QString &why);

// The table's fields that the file holds, in the table's order.
QStringList fieldsInBackup(const QSqlDatabase &db, const TableSchema &table);

// Refuses the first row of the table that the database would not take,
// naming the table, the row and what is wrong: bytes where text belongs, a
// hidden character, a missing or repeated whole number, fields repeated
// that must be unique together.
void checkBackupRows(const QSqlDatabase &db, const TableSchema &table);

} // namespace corvane
