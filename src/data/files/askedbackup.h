#pragma once

#include "backup.h"

namespace corvane::AskedBackup {

// The backups and restores an operator asks for, and the rights they take:
// a backup holds every account's password hash, so only a role with the
// right to back up makes one, and only an Administrator restores (see
// restoreBackup). The daily copy and the copy before a restore are the
// office's own and take no right; before any login, and on the command
// line, nothing is restricted. A refusal is a Failure of kind NotAllowed.

// Refused before the operator picks the file.
void checkBackUp();
// backUpDatabase, refused again as it is written.
BackupContents backUp(const DatabaseLocation &source, const QString &target);
// What the backup holds (inspectBackup), refused before the operator is
// asked anything about restoring it.
BackupContents inspectToRestore(const QString &path);

} // namespace corvane::AskedBackup
