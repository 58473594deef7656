/*
 * Manages the program's own copies in a per-database folder. takeDailyBackup and takeSafetyBackup
 * build a file name from baseName plus a date or timestamp and hand it to backUpDatabase;
 * madeFolder makes sure the folder exists first, or throws a Failure. Daily copies are pruned by
 * the date in their names, counting names built from the earlier base name as well.
 * newestCopiedHead scans the same name families, reads each copy's history head with historyHeadIn
 * and keeps the highest. expectCopiedHead hands that head to the verifier, labelled by the kind of
 * copy it came from.
 */
#include "backupfolder.h"

#include "failure.h"
#include "sqldialect.h"
#include "writeaccess.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane::BackupFolder {

namespace {

QDir madeFolder(const QString &folder)
{
    // The Failure takes the same text both as its message and as the explanation shown to the
    // operator.
    if (!makeOwnFolder(folder)) {
        const QString why
                = u"The folder %1 cannot be made."_s.arg(QDir::toNativeSeparators(folder));
        throw Failure(why, Failure::Kind::Other, why);
    }
    return QDir(folder);
}

// Copies once named otherwise count among those of every database of that
// name, so that they are removed as the newer ones take their place.
QString earlierBaseName(const DatabaseLocation &location)
{
    return SqlDialect::of(location).earlierBackupName(location);
}

// Older daily copies than the newest `keep`; the date in the name orders them.
void removeOldDailyCopies(QDir folder, const DatabaseLocation &location, int keep)
{
    // Matches only "base-YYYY-MM-DD.sqlite" for the current or earlier base name and captures the
    // date. Before-restore copies and numbered names fail the match, so they are never pruned
    // here.
    const QRegularExpression daily(u"^(?:"_s + QRegularExpression::escape(baseName(location))
                                   + u"|"_s
                                   + QRegularExpression::escape(earlierBaseName(location))
                                   + u")-(\\d{4}-\\d{2}-\\d{2})\\.sqlite$"_s);
    QList<std::pair<QString, QString>> copies; // the date, the name
    for (const QString &name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = daily.match(name);
        if (match.hasMatch())
            copies.append({match.captured(1), name});
    }
    // Pairs sort by the date text first, and yyyy-MM-dd text sorts in date order, so the oldest
    // copies come first.
    std::sort(copies.begin(), copies.end());
    // Removes the first size minus keep entries. With 16 copies and keep 14, indexes 0 and 1 go;
    // with keep at or above the count, nothing is removed.
    for (qsizetype index = 0; index + keep < copies.size(); ++index)
        folder.remove(copies.at(index).second);
}

} // namespace

QString folderFor(const DatabaseLocation &location)
{
    return QDir(SqlDialect::of(location).homeFolder(location)).filePath(u"backups"_s);
}

QString baseName(const DatabaseLocation &location)
{
    return SqlDialect::of(location).backupName(location);
}

std::optional<BackupContents> takeDailyBackup(const DatabaseLocation &location,
                                              const QString &folder, const QDate &today, int keep)
{
    const QDir backups = madeFolder(folder);
    removeUnfinishedBackups(folder);
    const QString name
            = u"%1-%2.sqlite"_s.arg(baseName(location), today.toString(u"yyyy-MM-dd"_s));
    // When today's copy already exists, no copy is taken and pruning is skipped as well.
    if (backups.exists(name))
        return std::nullopt;
    BackupContents contents = backUpDatabase(location, backups.filePath(name));
    // Reached only if backUpDatabase did not throw, so a failed copy never triggers removal. A
    // keep below 1 is raised to 1.
    removeOldDailyCopies(backups, location, std::max(1, keep));
    return contents;
}

BackupContents takeSafetyBackup(const DatabaseLocation &location, const QString &folder,
                                const QDateTime &now)
{
    const QDir backups = madeFolder(folder);
    const QString stem = u"%1-before-restore-%2"_s.arg(baseName(location),
                                                       now.toString(u"yyyy-MM-dd-HHmmss"_s));
    // Never over an earlier one: it may be the very backup being restored.
    QString name = stem + u".sqlite"_s;
    // If "stem.sqlite" exists, the name becomes "stem-2.sqlite", then "stem-3.sqlite", and so on.
    for (int second = 2; backups.exists(name); ++second)
        name = u"%1-%2.sqlite"_s.arg(stem).arg(second);
    return backUpDatabase(location, backups.filePath(name));
}

std::optional<std::pair<HistoryChain::Head, QString>>
newestCopiedHead(const DatabaseLocation &location, const QString &folder)
{
    // Accepts daily copies and before-restore copies, including numbered ones, because [\d-]+
    // takes the extra "-2".
    const QRegularExpression ours(u"^(?:"_s + QRegularExpression::escape(baseName(location))
                                  + u"|"_s + QRegularExpression::escape(earlierBaseName(location))
                                  + u")-(?:before-restore-)?[\\d-]+\\.sqlite$"_s);
    std::optional<std::pair<HistoryChain::Head, QString>> newest;
    const QDir copies(folder);
    for (const QString &name : copies.entryList(QDir::Files)) {
        if (!ours.match(name).hasMatch())
            continue;
        const std::optional<HistoryChain::Head> head = historyHeadIn(copies.filePath(name));
        // Copies with no readable chained history give no head and are skipped; on a tie, the copy
        // met first stays.
        if (head && (!newest || head->number > newest->first.number))
            newest = {{*head, name}};
    }
    return newest;
}

void expectCopiedHead(HistoryChain::Verifier &verifier, const DatabaseLocation &location)
{
    const auto copied = newestCopiedHead(location, folderFor(location));
    if (!copied)
        return;
    const QString &name = copied->second;
    verifier.expectHead(copied->first, name.contains(u"-before-restore-"_s)
                                           ? u"the copy %1"_s.arg(name)
                                           : u"the daily copy %1"_s.arg(name));
}

} // namespace corvane::BackupFolder
