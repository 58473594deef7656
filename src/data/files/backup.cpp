#include "backup.h"

#include "failure.h"
#include "batchinsert.h"
#include "diagnosticlog.h"
#include "partialfile.h"
#include "sqlitecheck.h"
#include "sqlrun.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <atomic>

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

bool sameFile(const QString &one, const QString &other)
{
    const QFileInfo a(one), b(other);
    return a.absoluteFilePath() == b.absoluteFilePath()
           || (a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath());
}

} // namespace

qint64 BackupContents::rows(const QString &table) const
{
    for (const Table &held : tables)
        if (held.name == table)
            return held.rows;
    return -1;
}

QString BackupContents::summary() const
{
    auto count = [this](const TableSchema &table, const QString &one, const QString &many) {
        const qint64 n = std::max<qint64>(0, rows(table));
        return n == 1 ? one : many.arg(n);
    };
    QString payments = count(Schema::payments(), u"1 payment"_s, u"%1 payments"_s);
    if (!newestPaymentDate.isEmpty())
        payments += u" (the newest paid on %1)"_s.arg(newestPaymentDate);
    return count(Schema::employees(), u"1 employee"_s, u"%1 employees"_s) + u", "_s + payments
           + u", "_s
           + count(Schema::credentials(), u"1 set of login credentials"_s,
                   u"%1 sets of login credentials"_s);
}

BackupContents inspectBackup(const QString &path)
{
    if (path.trimmed().isEmpty())
        refuse(u"No file was named."_s);
    const QFileInfo file(path);
    if (!file.exists())
        refuse(u"The file %1 does not exist."_s.arg(shown(path)));
    if (file.isDir())
        refuse(u"%1 is a folder, not a backup."_s.arg(shown(path)));
    if (!file.isReadable())
        refuse(u"The file %1 cannot be read (no permission)."_s.arg(shown(path)));
    const SqliteFile backup(path, true);
    checkIntegrity(backup.db(), path);
    return readContents(backup.db(), path);
}

BackupContents backUpDatabase(const DatabaseLocation &source, const QString &target)
{
    const bool file = source.kind == DatabaseLocation::Kind::Sqlite;
    if (file && sameFile(source.path, target))
        refuse(u"A backup cannot be written over the database itself; choose another name."_s);
    PartialFile copy(target);
    const Counts counts = file ? copySqliteFile(source.path, copy.path())
                               : copyPostgres(source, copy.path());
    BackupContents contents = inspectBackup(copy.path());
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
    if (database.kind == DatabaseLocation::Kind::Sqlite && sameFile(database.path, backupPath))
        refuse(u"The file %1 is the database itself."_s.arg(shown(backupPath)));
    // Checked again: the file may have changed since it was shown.
    inspectBackup(backupPath);
    const SqliteFile backup(backupPath, true);
    const std::unique_ptr<Database> target = Database::open(database);
    target->inWriteTransaction([&] {
        const QSqlDatabase db = target->connection();
        for (const TableSchema *table : Schema::dataTables()) {
            runSql(db, u"DELETE FROM "_s + quotedName(db, table->name));
            const QStringList fields = fieldsIn(backup.db(), *table);
            if (!fields.isEmpty())
                copyRows(backup.db(), u"rowid"_s, table->name, fields, db);
        }
    });
    DiagnosticLog::write(DiagnosticLog::Kind::Restore, u"%1 from %2"_s.arg(database.displayName(), shown(backupPath)));
}

} // namespace corvane
