/*
 * Carries out the restore's four steps, each a thin layer over AskedBackup, BackupFolder and
 * restoreBackup. The caller runs check, question, replace and outcome in that order. outcome is
 * given what check returned and what replace returned.
 */
#include "restoreflow.h"

#include "askedbackup.h"
#include "backupfolder.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace corvane::RestoreFlow {

BackupContents check(const QString &backup)
{
    return AskedBackup::inspectToRestore(backup);
}

QString question(const BackupContents &backup, const DatabaseLocation &location, const QString &gap)
{
    QStringList lines{u"The backup %1 holds %2."_s.arg(QDir::toNativeSeparators(backup.path),
                                                       backup.summary())};
    // Only a backup without credentials adds this line, so the question has two or three lines and
    // the question itself stays last.
    if (!backup.holdsCredentials())
        lines << u"This backup holds no login credentials: the ones in force now are kept."_s;
    lines << u"Replace the data in the database %1 with it? The change history, the user "
             "accounts and the answers to the security questions stay as they are. The data as "
             "it is now is backed up first, so that this can be undone."_s
                 .arg(location.displayName());
    return lines.join(gap);
}

BackupContents replace(const DatabaseLocation &location, const QString &backup, const QDateTime &now)
{
    // The safety copy comes before restoreBackup: if taking it throws, nothing has been replaced
    // yet. What it returns is the file outcome names as the way back.
    const BackupContents safety = BackupFolder::takeSafetyBackup(
        location, BackupFolder::folderFor(location), now);
    restoreBackup(location, backup);
    return safety;
}

QString outcome(const BackupContents &restored, const BackupContents &safety, const QString &gap)
{
    // Without credentials in the backup, those in force stay, so the summary leaves them out and
    // says so.
    const QString holds = restored.holdsCredentials()
                                  ? restored.summary()
                                  : restored.summaryWithoutCredentials()
                                            + u", and the login credentials in force before"_s;
    return u"The backup was restored: the database now holds %1.%2The data as it was before is "
           "kept in %3; restore that file to undo this."_s
        .arg(holds, gap, QDir::toNativeSeparators(safety.path));
}

} // namespace corvane::RestoreFlow
