#pragma once

#include "database.h"
#include "schema.h"

#include <QList>
#include <QString>

namespace corvane {

// What a backup file holds: the rows of each Corvane table in it, and the
// date of the payment added last.
struct BackupContents
{
    struct Table
    {
        QString name;
        qint64 rows = 0;
    };

    QString path;
    QList<Table> tables;
    QString newestPaymentDate;

    // -1 when the file lacks the table.
    qint64 rows(const QString &table) const;
    qint64 rows(const TableSchema &table) const { return rows(table.name); }
    // "12 employees, 30 payments (the newest paid on 24/05/2024), 2 sets of
    // login credentials", for the operator.
    QString summary() const;
};

// A backup is always one SQLite file that Corvane can open, whatever engine
// the data came from. It is taken on connections of its own, so it may run
// on a thread of its own while the program and other workstations go on
// working. Failures are thrown as Failure with an explanation for the
// operator.

// Copies the database as it stands at one moment into the target file:
// SQLite's online backup of the file, or every Corvane table of a PostgreSQL
// database read in one read-only snapshot. The copy is checked (integrity,
// tables, rows) before it is put in place under the target's name; a failure
// leaves nothing there (an earlier file of that name stays as it was).
BackupContents backUpDatabase(const DatabaseLocation &source, const QString &target);

// What the file holds; refuses anything that is not a Corvane database
// passing SQLite's integrity check. Only reads the file.
BackupContents inspectBackup(const QString &path);

// Replaces the rows of every Corvane table of the database with those of
// the backup, in one transaction: all of them, or nothing changes. A table
// the backup lacks is left empty.
void restoreBackup(const DatabaseLocation &database, const QString &backupPath);

} // namespace corvane
