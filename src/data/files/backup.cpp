#include "backup.h"

#include "backuprows.h"
#include "batchinsert.h"
#include "changehistory.h"
#include "diagnosticlog.h"
#include "failure.h"
#include "partialfile.h"
#include "rights.h"
#include "sqlitecheck.h"
#include "sqlitefile.h"
#include "sqlrun.h"
#include "writeaccess.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <mutex>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

[[noreturn]] void refuse(const QString &why)
{
    refuseBackup(why);
}

QString shown(const QString &path)
{
    return shownPath(path);
}

void checkIntegrity(const QSqlDatabase &db, const QString &path)
{
    using Outcome = SqliteCheck::Pages::Outcome;
    const SqliteCheck::Pages pages = SqliteCheck::checkPages(db, true);
    switch (pages.outcome) {
    case Outcome::Unreadable:
        if (pages.failure->kind() == Failure::Kind::Busy)
            refuse(u"The file %1 is in use by another program."_s.arg(shown(path)));
        refuse(u"The file %1 is damaged (%2)."_s.arg(shown(path), pages.detail));
    case Outcome::NotADatabase: refuse(u"The file %1 is not a database."_s.arg(shown(path)));
    case Outcome::Damaged: refuse(u"The file %1 is damaged (%2)."_s.arg(shown(path), pages.detail));
    case Outcome::Sound: break;
    }
}

BackupContents readContents(const QSqlDatabase &db, const QString &path)
{
    const QStringList present = SqliteCheck::tables(db);
    const QStringList foreign = Schema::foreignTables(present);
    if (!foreign.isEmpty())
        refuse(u"The file %1 is another program's database (it holds %2), not a Corvane backup."_s
                   .arg(shown(path), foreign.join(u", "_s)));
    for (const TableSchema *table :
         {&Schema::employees(), &Schema::credentials(), &Schema::payments()})
        if (!present.contains(table->name))
            refuse(u"The file %1 is not a Corvane database: it has no table \"%2\"."_s.arg(
                shown(path), table->name));

    BackupContents contents;
    contents.path = QFileInfo(path).absoluteFilePath();
    for (const TableSchema *table : Schema::dataTables())
        if (present.contains(table->name))
            contents.tables.append({table->name, countRows(db, table->name)});
    const TableSchema &payments = Schema::payments();
    if (fieldsInBackup(db, payments).contains(u"date of payment"_s)) {
        QSqlQuery newest = runSql(db, u"SELECT "_s + quotedName(db, u"date of payment"_s) + u" FROM "_s
                                              + quotedName(db, payments.name)
                                              + u" ORDER BY rowid DESC LIMIT 1"_s);
        if (newest.next())
            contents.newestPaymentDate = newest.value(0).toString();
    }
    return contents;
}

// What a restore replaces: the office's data. The change history only ever
// grows, and the access guard (the security answers, the wrong tries in a
// row) stays as it is, since a backup must never take the login's defences
// back; so do the user accounts, or a restore could lock the office out or
// bring back an account disabled since. Nor do the credentials in force give
// way to none, which would let whoever starts Corvane next set new ones.
bool isReplaced(const TableSchema &table, const BackupContents &backup)
{
    if (&table == &Schema::changeHistory() || &table == &Schema::accessGuard()
        || &table == &Schema::users())
        return false;
    return &table != &Schema::credentials() || backup.holdsCredentials();
}

// A file to read: there, readable, an SQLite database passing the integrity
// check, with Corvane's tables.
BackupContents inspectFile(const QString &path)
{
    if (path.trimmed().isEmpty())
        refuse(u"No file was named."_s);
    const QFileInfo file(path);
    if (!file.exists())
        refuse(u"The file %1 does not exist."_s.arg(shown(path)));
    if (file.isDir())
        refuse(u"%1 is a folder, not a backup."_s.arg(shown(path)));
    // A pipe would keep SQLite waiting for pages that never come.
    if (const QString notOrdinary = notAnOrdinaryFile(path, FileUse::Read); !notOrdinary.isEmpty())
        refuse(notOrdinary);
    if (!file.isReadable())
        refuse(u"The file %1 cannot be read (no permission)."_s.arg(shown(path)));
    const SqliteFile backup(path, true);
    checkIntegrity(backup.db(), path);
    return readContents(backup.db(), path);
}

// Backups of this process are written one at a time, each with the disk
// and the source to itself.
std::mutex &backupWriting()
{
    static std::mutex writing;
    return writing;
}

QString counted(qint64 rows, const QString &one, const QString &many)
{
    const qint64 n = std::max<qint64>(0, rows);
    return n == 1 ? one : many.arg(n);
}

// One user id, one person: credentials a backup brings back may name a user
// id that a personal account took meanwhile. The account gives it up for a
// name of its own, said in the log and the history; the administrator tells
// its holder.
void freeTheAdministratorsId(const Database &target)
{
    const QSqlDatabase db = target.connection();
    const QString uid = quotedName(db, u"uid"_s);
    const QString users = quotedName(db, Schema::users().name);
    QSqlQuery last = runSql(db, u"SELECT %1 FROM %2 ORDER BY %3 DESC LIMIT 1"_s.arg(
                                    uid, quotedName(db, Schema::credentials().name),
                                    target.dialect().orderKey()));
    if (!last.next())
        return;
    const QString administrator = last.value(0).toString();
    auto taken = [&](const QString &userId) {
        QSqlQuery found = runSql(db, u"SELECT count(*) FROM %1 WHERE %2 = ?"_s.arg(users, uid),
                                 {userId});
        return found.next() && found.value(0).toLongLong() > 0;
    };
    if (!taken(administrator))
        return;
    QString renamed = administrator + u" (renamed)"_s;
    for (int number = 2; taken(renamed); ++number)
        renamed = u"%1 (renamed %2)"_s.arg(administrator).arg(number);
    runSql(db, u"UPDATE %1 SET %2 = ? WHERE %2 = ?"_s.arg(users, uid), {renamed, administrator});
    ChangeHistory::record(target, Schema::users(),
                          {{renamed, ChangeAction::Changed, {{u"uid"_s, administrator, renamed}}}});
    DiagnosticLog::write(DiagnosticLog::Kind::Restore,
                         u"the restored credentials name the administrator %1; the personal "
                         "account with that user id is now %2"_s.arg(administrator, renamed));
}

} // namespace

qint64 BackupContents::rows(const QString &table) const
{
    for (const Table &held : tables)
        if (held.name == table)
            return held.rows;
    return -1;
}

QString BackupContents::summaryWithoutCredentials() const
{
    QString payments = counted(rows(Schema::payments()), u"1 payment"_s, u"%1 payments"_s);
    if (!newestPaymentDate.isEmpty())
        payments += u" (the newest paid on %1)"_s.arg(newestPaymentDate);
    return counted(rows(Schema::employees()), u"1 employee"_s, u"%1 employees"_s) + u", "_s
           + payments;
}

QString BackupContents::summary() const
{
    return summaryWithoutCredentials() + u", "_s
           + counted(rows(Schema::credentials()), u"1 set of login credentials"_s,
                     u"%1 sets of login credentials"_s);
}

BackupContents inspectBackup(const QString &path)
{
    const BackupContents contents = inspectFile(path);
    const SqliteFile backup(path, true);
    for (const TableSchema *table : Schema::dataTables())
        if (isReplaced(*table, contents) && contents.rows(*table) > 0)
            checkBackupRows(backup.db(), *table);
    return contents;
}

bool replacingNeedsConsent(const QString &target)
{
    // Anything but a file is for the safe writer to refuse.
    if (!QFileInfo(target).isFile())
        return false;
    try {
        const SqliteFile existing(target, true);
        readContents(existing.db(), target);
        return false;
    } catch (const Failure &) {
        return true;
    }
}

void removeUnfinishedBackups(const QString &folder)
{
    PartialFile::removeLeftovers(folder);
}

BackupContents backUpDatabase(const DatabaseLocation &source, const QString &target)
{
    const SqlDialect &engine = SqlDialect::of(source);
    if (engine.isDatabaseFile(source, target))
        refuse(u"A backup cannot be written over the database itself; choose another name."_s);
    const std::lock_guard oneAtATime(backupWriting());
    PartialFile::removeLeftovers(QFileInfo(target).absolutePath());
    PartialFile copy(target);
    const QList<TableCount> counts = engine.copyInto(source, copy.path());
    BackupContents contents = inspectFile(copy.path());
    for (const TableCount &table : counts) {
        const qint64 copied = contents.rows(table.name);
        if (copied != table.rows)
            refuse(u"The copy holds %1 rows of the table \"%2\" where the database holds %3."_s
                       .arg(copied).arg(table.name).arg(table.rows));
    }
    copy.putInPlace();
    contents.path = copy.target();
    DiagnosticLog::write(DiagnosticLog::Kind::Backup, u"%1 to %2: %3"_s.arg(source.displayName(), shown(contents.path), contents.summary()));
    return contents;
}

void restoreBackup(const DatabaseLocation &database, const QString &backupPath)
{
    Rights::require(Right::RestoreBackup);
    if (SqlDialect::of(database).isDatabaseFile(database, backupPath))
        refuse(u"The file %1 is the database itself."_s.arg(shown(backupPath)));
    // Checked again: the file may have changed since it was shown.
    const BackupContents contents = inspectBackup(backupPath);
    const SqliteFile backup(backupPath, true);
    const std::unique_ptr<Database> target = Database::open(database);
    target->inWriteTransaction([&] {
        const QSqlDatabase db = target->connection();
        for (const TableSchema *table : Schema::dataTables()) {
            if (!isReplaced(*table, contents))
                continue;
            runSql(db, u"DELETE FROM "_s + quotedName(db, table->name));
            const QStringList fields = fieldsInBackup(backup.db(), *table);
            if (!fields.isEmpty())
                copyRows(backup.db(), SqlDialect::of(backup.db()).orderKey(), table->name,
                         fields, db);
        }
        // A backup made before the pay rules were kept held the built-in ones.
        target->giveEmptyTablesTheirStartingRows();
        freeTheAdministratorsId(*target);
        ChangeHistory::recordRestore(*target,
                                     u"%1: %2"_s.arg(shown(backupPath), contents.summary()));
    });
    DiagnosticLog::write(DiagnosticLog::Kind::Restore, u"%1 from %2"_s.arg(database.displayName(), shown(backupPath)));
}

std::optional<HistoryChain::Head> historyHeadIn(const QString &path)
{
    try {
        const SqliteFile file(path, true);
        if (!SqliteCheck::tables(file.db()).contains(Schema::changeHistory().name))
            return std::nullopt;
        HistoryChain::Head head
                = HistoryChain::tableHead(file.db(), SqlDialect::of(file.db()));
        if (head.number == 0)
            return std::nullopt;
        QSqlQuery first = runSql(file.db(), u"SELECT \"chain hash\" FROM change_history "
                                            "WHERE \"change number\" = '1' LIMIT 1"_s);
        head.origin = first.next() ? first.value(0).toString() : u"-"_s;
        return head;
    } catch (const Failure &) {
        // A copy that cannot be read shows no head; the copies that can still do.
        return std::nullopt;
    }
}

} // namespace corvane
