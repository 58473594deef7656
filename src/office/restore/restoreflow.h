#pragma once

#include "backup.h"

#include <QDateTime>

namespace corvane::RestoreFlow {

// One restore, the same from the Office menu and from the command line: the
// backup is checked and described, the operator asked, the data as it is
// kept in a safety copy, then replaced whole. The caller asks its own way
// and runs the work where it likes; each step throws Failure.

// What the backup holds; a file that is no sound Corvane backup throws.
BackupContents check(const QString &backup);
// The question put before anything changes, its lines joined by `gap`; the
// last line is the question itself, the others say what the backup holds.
QString question(const BackupContents &backup, const DatabaseLocation &location,
                 const QString &gap);
// Keeps the data as it is in the backups folder beside the database, then
// replaces it with the backup's in one transaction (see restoreBackup). The
// safety copy undoes it.
BackupContents replace(const DatabaseLocation &location, const QString &backup,
                       const QDateTime &now);
// What the operator is told afterwards, its lines joined by `gap`.
QString outcome(const BackupContents &restored, const BackupContents &safety, const QString &gap);

} // namespace corvane::RestoreFlow
