/*
 * Splits restoring a backup into plain steps: check inspects the chosen file, question and outcome
 * build the texts shown before and after, and replace does the work. replace takes a safety backup
 * of the current data first and only then restores, handing the safety copy back so that outcome
 * can name its path for undoing.
 */
#include "restoreflow.h"

#include "backupfolder.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace corvane::RestoreFlow {

BackupContents check(const QString &backup)
{
    return inspectBackup(backup);
}

QString question(const BackupContents &backup, const DatabaseLocation &location, const QString &gap)
{
    // gap is put in as given between the sentences, so the caller decides the separator.
    return u"The backup %1 holds %2.%3Replace all the data in the database %4 with it? The data "
           "as it is now is backed up first, so that this can be undone."_s
        .arg(QDir::toNativeSeparators(backup.path), backup.summary(), gap, location.displayName());
}

BackupContents replace(const DatabaseLocation &location, const QString &backup, const QDateTime &now)
{
    const BackupContents safety = BackupFolder::takeSafetyBackup(
        location, BackupFolder::folderFor(location), now);
    // Should takeSafetyBackup throw, this line is not reached and the restore does not run.
    restoreBackup(location, backup);
    return safety;
}

QString outcome(const BackupContents &restored, const BackupContents &safety, const QString &gap)
{
    return u"The backup was restored: the database now holds %1.%2The data as it was before is "
           "kept in %3; restore that file to undo this."_s
        .arg(restored.summary(), gap, QDir::toNativeSeparators(safety.path));
}

} // namespace corvane::RestoreFlow
