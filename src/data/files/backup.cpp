#include "backup.h"

#include "changehistory.h"
#include "failure.h"
#include "batchinsert.h"
#include "diagnosticlog.h"
#include "partialfile.h"
#include "plaintext.h"
#include "writeaccess.h"
#include "rights.h"
#include "sqlitecheck.h"
#include "sqlrun.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Values per INSERT statement: SQLite's oldest limit on bound parameters.

[[noreturn]] void refuse(const QString &why)
{
    throw Failure(why, Failure::Kind::Other, why);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// An SQLite file reached outside the program's one database: a backup being
// written or read. Usable only on the thread that made it.
class SqliteFile
{
public:
    SqliteFile(const QString &path, bool readOnly)
    {
        static std::atomic<int> counter = 0;
        mName = u"corvane-file-%1"_s.arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, mName);
        db.setDatabaseName(path);
        db.setConnectOptions(readOnly ? u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=4000"_s
                                      : u"QSQLITE_BUSY_TIMEOUT=4000"_s);
        if (!db.open())
            refuse(u"The file %1 cannot be opened (%2)."_s.arg(shown(path), db.lastError().text()));
    }
    ~SqliteFile()
    {
        QSqlDatabase::database(mName, false).close();
        QSqlDatabase::removeDatabase(mName);
    }
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(mName, false); }

private:
    QString mName;
};


// Copies the rows of one table, in the order they were added, into the same
// table of another database, where they are added in that order. Returns
// the rows copied.
qint64 copyRows(const QSqlDatabase &from, const QString &orderKey, const QString &table,
                const QStringList &fields, const QSqlDatabase &to)
{
    QStringList columns;
    for (const QString &field : fields)
        columns << quotedName(from, field);
    QSqlQuery rows = runSql(from, u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s
                                      + quotedName(from, table) + u" ORDER BY "_s + orderKey);
    BatchInsert insert(to, table, fields);
    qint64 copied = 0;
    while (rows.next()) {
        for (int column = 0; column < fields.size(); ++column)
            insert.add(rows.value(column));
        ++copied;
    }
    if (rows.lastError().isValid())
        throw sqlFailure(from, rows.lastError());
    insert.flush();
    return copied;
}

qint64 countRows(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery count = runSql(db, u"SELECT count(*) FROM "_s + quotedName(db, table));
    return count.next() ? count.value(0).toLongLong() : 0;
}

// The table's fields that the file holds, in the table's order.
QStringList fieldsIn(const QSqlDatabase &db, const TableSchema &table)
{
    QSqlQuery query = runSql(db, u"SELECT name FROM pragma_table_info(?)"_s, {table.name});
    QStringList present;
    while (query.next())
        present << query.value(0).toString();
    QStringList fields;
    for (const QString &field : table.fields)
        if (present.contains(field))
            fields << field;
    return fields;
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
    const QStringList foreign = SqliteCheck::foreignTables(present);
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
    if (fieldsIn(db, payments).contains(u"date of payment"_s)) {
        QSqlQuery newest = runSql(db, u"SELECT "_s + quotedName(db, u"date of payment"_s) + u" FROM "_s
                                              + quotedName(db, payments.name)
                                              + u" ORDER BY rowid DESC LIMIT 1"_s);
        if (newest.next())
            contents.newestPaymentDate = newest.value(0).toString();
    }
    return contents;
}

using Counts = QList<BackupContents::Table>;

// The online backup copies the pages of the file as one read transaction
// sees them; the rows are counted in that same transaction, to be checked
// against the copy.
Counts copySqliteFile(const QString &source, const QString &copy)
{
    Counts counts;
    {
        SqliteFile from(source, true);
        SqliteFile to(copy, false);
        runSql(from.db(), u"BEGIN"_s);
        for (const TableSchema *table : Schema::dataTables())
            counts.append({table->name, countRows(from.db(), table->name)});
        sqlite3 *destination = sqliteHandle(to.db());
        sqlite3_backup *backup
                = sqlite3_backup_init(destination, "main", sqliteHandle(from.db()), "main");
        if (!backup)
            throw sqliteFailure(sqlite3_errcode(destination),
                                QString::fromUtf8(sqlite3_errmsg(destination)), copy);
        const int status = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        QSqlQuery(from.db()).exec(u"COMMIT"_s);
        if (status != SQLITE_DONE)
            throw sqliteFailure(status, QString::fromUtf8(sqlite3_errstr(status)), copy);
    }
    // The copied header says WAL, as the database does; a backup is one
    // self-contained file, readable from read-only media too.
    SqliteFile copied(copy, false);
    runSql(copied.db(), u"PRAGMA journal_mode=DELETE"_s);
    return counts;
}

// Every Corvane table, read in one read-only snapshot of the server and
// written into a new Corvane SQLite file. The file is written without a
// journal or syncs of its own: until it is complete and put in place it is
// only a partial file, thrown away on any failure.
Counts copyPostgres(const DatabaseLocation &source, const QString &copy)
{
    const std::unique_ptr<Database> from = Database::open(source);
    const SqliteFile to(copy, false);
    const QSqlDatabase target = to.db();
    const std::unique_ptr<SqlDialect> sqlite = SqlDialect::forDriver(target.driverName());
    for (const QString &pragma : {u"PRAGMA journal_mode=OFF"_s, u"PRAGMA synchronous=OFF"_s})
        runSql(target, pragma);
    const QSqlDatabase db = from->connection();
    Counts counts;
    runSql(db, u"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"_s);
    runSql(target, u"BEGIN"_s);
    try {
        for (const TableSchema *table : Schema::dataTables()) {
            runSql(target, sqlite->createTable(target, *table));
            counts.append({table->name, copyRows(db, from->dialect().orderKey(), table->name,
                                                 table->fields, target)});
        }
    } catch (...) {
        QSqlQuery(db).exec(u"ROLLBACK"_s);
        throw;
    }
    runSql(db, u"COMMIT"_s);
    runSql(target, u"COMMIT"_s);
    runSql(target, u"PRAGMA journal_mode=DELETE"_s);
    return counts;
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

// The row's place in the backup, counted from 1 in the order rows were added.
qint64 rowNumber(const QSqlDatabase &db, const QString &table, qint64 rowid)
{
    QSqlQuery count = runSql(db, u"SELECT count(*) FROM "_s + quotedName(db, table)
                                         + u" WHERE rowid <= ?"_s,
                             {rowid});
    return count.next() ? count.value(0).toLongLong() : 0;
}

[[noreturn]] void refuseRow(const QSqlDatabase &db, const QString &table, qint64 rowid,
                            const QString &which, const QString &fault)
{
    refuse(u"The backup's table \"%1\", row %2%3: %4"_s.arg(table)
               .arg(rowNumber(db, table, rowid))
               .arg(which, fault));
}

// ` (eid "3", date "2025-03-01")`: the fields of a row and what it holds.
QString valuesShown(const QStringList &fields, const QSqlQuery &row, int firstColumn)
{
    QStringList shown;
    for (int field = 0; field < fields.size(); ++field)
        shown << u"%1 \"%2\""_s.arg(fields.at(field), row.value(firstColumn + field).toString());
    return u" ("_s + shown.join(u", "_s) + u")"_s;
}

// SQLite keeps bytes in a column of any type; Corvane's fields are text and
// numbers, and bytes would come back as other text, or not at all.
void refuseBinaryCells(const QSqlDatabase &db, const QString &table, const QStringList &fields)
{
    if (fields.isEmpty())
        return;
    QStringList columns, types;
    for (const QString &field : fields) {
        columns << quotedName(db, field);
        types << u"typeof(%1)"_s.arg(quotedName(db, field));
    }
    QSqlQuery row = runSql(db, u"SELECT rowid, "_s + columns.join(u", "_s) + u" FROM "_s
                                       + quotedName(db, table) + u" WHERE 'blob' IN ("_s
                                       + types.join(u", "_s) + u") ORDER BY rowid LIMIT 1"_s);
    if (!row.next())
        return;
    for (int field = 0; field < fields.size(); ++field)
        if (row.value(field + 1).typeId() == QMetaType::QByteArray)
            refuseRow(db, table, row.value(0).toLongLong(),
                      u", field \"%1\""_s.arg(fields.at(field)),
                      u"it holds binary data, not text."_s);
}

// A whole number, or the text of one written as SQLite writes it: what both
// engines store as that number. `present`: the backup has the field at all.
void refuseOtherThanWholeNumbers(const QSqlDatabase &db, const QString &table,
                                 const QString &field, bool present)
{
    const QString value = present ? quotedName(db, field) : u"NULL"_s;
    QSqlQuery row = runSql(db, u"SELECT rowid, CAST(%1 AS TEXT) FROM %2 WHERE %1 IS NULL "
                               "OR (typeof(%1) <> 'integer' "
                               "AND CAST(CAST(%1 AS INTEGER) AS TEXT) IS NOT %1) "
                               "ORDER BY rowid LIMIT 1"_s.arg(value, quotedName(db, table)));
    if (!row.next())
        return;
    const qint64 rowid = row.value(0).toLongLong();
    if (row.value(1).toString().isEmpty())
        refuseRow(db, table, rowid, {}, u"it has no %1."_s.arg(field));
    refuseRow(db, table, rowid, valuesShown({field}, row, 1),
              u"the %1 is not a whole number."_s.arg(field));
}

// The first row whose fields hold what an earlier row's hold, each compared
// as `compared` ("CAST(%1 AS TEXT)") makes it. A row with an empty field
// repeats none.
void refuseRepeats(const QSqlDatabase &db, const QString &table, const QStringList &fields,
                   const QString &compared)
{
    QStringList keys, shown, filled;
    for (const QString &field : fields) {
        const QString column = quotedName(db, field);
        keys << compared.arg(column);
        shown << u"CAST(%1 AS TEXT)"_s.arg(column);
        filled << column + u" IS NOT NULL"_s;
    }
    QSqlQuery row = runSql(
            db, u"SELECT * FROM (SELECT rowid AS this_row, first_value(rowid) OVER (PARTITION BY "_s
                        + keys.join(u", "_s) + u" ORDER BY rowid) AS first_row, "_s
                        + shown.join(u", "_s) + u" FROM "_s + quotedName(db, table) + u" WHERE "_s
                        + filled.join(u" AND "_s)
                        + u") WHERE this_row <> first_row ORDER BY this_row LIMIT 1"_s);
    if (row.next())
        refuseRow(db, table, row.value(0).toLongLong(), valuesShown(fields, row, 2),
                  u"row %1 has the same %2."_s.arg(
                      QString::number(rowNumber(db, table, row.value(1).toLongLong())),
                      fields.join(u" and "_s)));
}

// Texts holding what would hide or reorder what is shown (PlainText), as the
// main screen and the import refuse them. The payments' and attendance
// marks' own figures are checked as numbers and dates elsewhere; of the
// payments only the texts typed or copied from the register are read.
void refuseHiddenCharacters(const QSqlDatabase &db, const TableSchema &table,
                            const QStringList &present)
{
    if (&table == &Schema::attendanceMarks())
        return;
    static const QStringList paymentTexts{u"ename"_s, u"edesignation"_s, u"adjustment reason"_s};
    QStringList fields;
    for (const QString &field : present)
        if (&table != &Schema::payments() || paymentTexts.contains(field))
            fields << field;
    if (fields.isEmpty())
        return;
    QStringList columns;
    for (const QString &field : fields)
        columns << u"CAST(%1 AS TEXT)"_s.arg(quotedName(db, field));
    QSqlQuery rows = runSql(db, u"SELECT rowid, %1 FROM %2 ORDER BY rowid"_s.arg(
                                    columns.join(u", "_s), quotedName(db, table.name)),
                            {}, true);
    while (rows.next()) {
        for (int field = 0; field < fields.size(); ++field) {
            const QString problem = PlainText::hiddenCharacterProblem(
                rows.value(field + 1).toString().toUtf8(), PlainText::takesLines(fields.at(field)));
            if (!problem.isEmpty())
                refuseRow(db, table.name, rows.value(0).toLongLong(),
                          u", field \"%1\""_s.arg(fields.at(field)), problem + u'.');
        }
    }
}

// Every row of the table as the database would take it: checked before
// anything changes, so that a restore does not fail half-way on a rule of
// the database, after the operator was asked and a safety copy was taken.
void checkRows(const QSqlDatabase &db, const TableSchema &table)
{
    const QStringList fields = fieldsIn(db, table);
    refuseBinaryCells(db, table.name, fields);
    refuseHiddenCharacters(db, table, fields);
    const QString &number = table.wholeNumberField;
    if (!number.isEmpty()) {
        refuseOtherThanWholeNumbers(db, table.name, number, fields.contains(number));
        refuseRepeats(db, table.name, {number}, u"CAST(%1 AS INTEGER)"_s);
    }
    const QStringList &together = table.uniqueTogether;
    if (!together.isEmpty()
        && std::all_of(together.cbegin(), together.cend(),
                       [&](const QString &field) { return fields.contains(field); }))
        refuseRepeats(db, table.name, together, u"CAST(%1 AS TEXT)"_s);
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

bool sameFile(const QString &one, const QString &other)
{
    const QFileInfo a(one), b(other);
    return a.absoluteFilePath() == b.absoluteFilePath()
           || (a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath());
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
            checkRows(backup.db(), *table);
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
    const bool file = source.kind == DatabaseLocation::Kind::Sqlite;
    if (file && sameFile(source.path, target))
        refuse(u"A backup cannot be written over the database itself; choose another name."_s);
    const std::lock_guard oneAtATime(backupWriting());
    PartialFile::removeLeftovers(QFileInfo(target).absolutePath());
    PartialFile copy(target);
    const Counts counts = file ? copySqliteFile(source.path, copy.path())
                               : copyPostgres(source, copy.path());
    BackupContents contents = inspectFile(copy.path());
    for (const BackupContents::Table &table : counts) {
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
    if (database.kind == DatabaseLocation::Kind::Sqlite && sameFile(database.path, backupPath))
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
            const QStringList fields = fieldsIn(backup.db(), *table);
            if (!fields.isEmpty())
                copyRows(backup.db(), u"rowid"_s, table->name, fields, db);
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
                = HistoryChain::tableHead(file.db(), *SqlDialect::forDriver(u"QSQLITE"_s));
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
