#pragma once

#include "backup.h"

#include <QDate>
#include <QDateTime>

#include <optional>

namespace corvane {

// The backups the program takes by itself: a daily copy at the first start
// of each day, and a copy of the data as it was before each restore. They
// go into a "backups" folder beside an SQLite database, or in the per-user
// data folder for a PostgreSQL one, named after the database:
//   corvane.sqlite-2025-03-14.sqlite                        the daily copy
//   corvane.sqlite-before-restore-2025-03-14-093012.sqlite  before a restore
namespace BackupFolder {

inline constexpr int defaultKeep = 14;

QString folderFor(const DatabaseLocation &location);
// The part of the file names that says which database: the SQLite file's
// name, suffix and all, so that corvane.sqlite and corvane.db beside it
// have copies of their own; or dbname@host (with -port when not the
// default) for PostgreSQL.
QString baseName(const DatabaseLocation &location);

// Removes what unfinished backups left in the folder, takes today's copy
// unless the folder holds it already, then removes all but the newest `keep`
// daily copies of this database. Returns what the copy holds, or nothing
// when there was no copy to take.
std::optional<BackupContents> takeDailyBackup(const DatabaseLocation &location,
                                              const QString &folder, const QDate &today, int keep);

// Under a name of its own, beside any earlier one.
BackupContents takeSafetyBackup(const DatabaseLocation &location, const QString &folder,
                                const QDateTime &now);

// The highest head of the history that this database's copies in the
// folder hold (daily copies and those taken before a restore), with the
// copy's file name: a history cut later must still reach it.
std::optional<std::pair<HistoryChain::Head, QString>>
newestCopiedHead(const DatabaseLocation &location, const QString &folder);

// Makes the verifier expect that head: the table must reach it.
void expectCopiedHead(HistoryChain::Verifier &verifier, const DatabaseLocation &location);

} // namespace BackupFolder

} // namespace corvane
