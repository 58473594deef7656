/*
 * Gates the operator's backup and restore inspection behind Rights::require, checking the right
 * before handing over to backUpDatabase or inspectBackup.
 */
#include "askedbackup.h"

#include "rights.h"

namespace corvane::AskedBackup {

void checkBackUp()
{
    Rights::require(Right::BackUp);
}

BackupContents backUp(const DatabaseLocation &source, const QString &target)
{
    checkBackUp();
    return backUpDatabase(source, target);
}

BackupContents inspectToRestore(const QString &path)
{
    Rights::require(Right::RestoreBackup);
    return inspectBackup(path);
}

} // namespace corvane::AskedBackup
