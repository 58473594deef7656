#pragma once

#include "database.h"
#include "historychain.h"
#include "schema.h"

#include <QList>
#include <QString>

#include <optional>

namespace corvane {

// What a backup file holds: the rows of each Corvane table in it, and the
// date of the payment added last.
struct BackupContents
{
    using Table = TableCount;

    QString path;
    QList<Table> tables;
    QString newestPaymentDate;

    // -1 when the file lacks the table.
    qint64 rows(const QString &table) const;
    qint64 rows(const TableSchema &table) const { return rows(table.name); }
    // "12 employees, 30 payments (the newest paid on 24/05/2024), 2 sets of
    // login credentials", for the operator.
    QString summary() const;
    // The same without the login credentials.
    QString summaryWithoutCredentials() const;
    // A restore keeps the credentials in force when the backup holds none.
    bool holdsCredentials() const { return rows(Schema::credentials()) > 0; }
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
// leaves nothing there (an earlier file of that name stays as it was). What
// unfinished backups left in the target's folder is removed first. A new
// backup is for the owner only; one it replaces keeps its mode.
BackupContents backUpDatabase(const DatabaseLocation &source, const QString &target);

// Whether a backup into `target` would replace a file that is no Corvane
// database (a document chosen by mistake), which the operator must agree to
// first. An earlier backup is replaced without asking.
bool replacingNeedsConsent(const QString &target);

// Removes what unfinished backups (a process killed, the power cut) left in
// the folder; a backup still being written, by this process or another,
// keeps its partial file.
void removeUnfinishedBackups(const QString &folder);

// What the file holds; refuses anything that is not a Corvane database
// passing SQLite's integrity check, or whose rows a restore could not bring
// back as they are (naming the table, the row and what is wrong). Only reads
// the file.
BackupContents inspectBackup(const QString &path);

// The head of the history a backup file holds (its last change), or nothing
// when it holds no chained history or cannot be read. Only reads the file.
std::optional<HistoryChain::Head> historyHeadIn(const QString &path);

// Replaces the office's data in the database with the backup's, in one
// transaction: all of it, or nothing changes. A table the backup lacks is
// left empty. The change history, the access guard and the user accounts
// stay as they are, and so do the login credentials when the backup holds
// none. Only an Administrator, or the command line, may restore. The history
// records the restore, under the user ChangeHistory has.
void restoreBackup(const DatabaseLocation &database, const QString &backupPath);

} // namespace corvane
