#include "backup.h"

#include "failure.h"
#include "partialfile.h"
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

constexpr int sqliteNotADatabase = 26;
// Values per INSERT statement: SQLite's oldest limit on bound parameters.
constexpr int valuesPerInsert = 999;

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

QString quoted(const QSqlDatabase &db, const QString &identifier)
{
    return db.driver()->escapeIdentifier(identifier, QSqlDriver::FieldName);
}

// Rows added to a table through one prepared statement, used again and
// again. On PostgreSQL it adds many rows at a time, since each statement
// costs a round trip to the server. Into SQLite it adds one row at a time
// through SQLite's own interface: Qt's driver costs ten times as much per
// value, and more the more values a statement has.
class BatchInsert
{
public:
    BatchInsert(const QSqlDatabase &db, const QString &table, const QStringList &fields)
        : mDb(db), mColumns(fields.size()), mQuery(db)
    {
        QStringList columns;
        for (const QString &field : fields)
            columns << quoted(db, field);
        mStart = u"INSERT INTO "_s + quoted(db, table) + u" ("_s + columns.join(u", "_s)
                 + u") VALUES "_s;
        mRowMarks = u"("_s + QStringList(mColumns, u"?"_s).join(u", "_s) + u")"_s;
        if (db.driverName() == u"QSQLITE") {
            sqlite3 *handle = sqliteHandle(db);
            const QByteArray sql = statement(1).toUtf8();
            if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &mStatement, nullptr)
                != SQLITE_OK)
                throw failure();
            return;
        }
        mRowsPerInsert = std::max<int>(1, valuesPerInsert / fields.size());
        if (!mQuery.prepare(statement(mRowsPerInsert)))
            throw sqlFailure(db, mQuery.lastError());
    }
    ~BatchInsert() { sqlite3_finalize(mStatement); }
    BatchInsert(const BatchInsert &) = delete;
    BatchInsert &operator=(const BatchInsert &) = delete;

    void add(const QVariant &value)
    {
        if (mStatement) {
            addToSqlite(value);
            return;
        }
        mQuery.bindValue(int(mValues.size()), value);
        mValues.append(value);
        if (mValues.size() < mRowsPerInsert * mColumns)
            return;
        if (!mQuery.exec())
            throw sqlFailure(mDb, mQuery.lastError());
        mValues.clear();
    }

    // Adds the rows of a batch not yet full.
    void flush()
    {
        if (!mValues.isEmpty())
            runSql(mDb, statement(mValues.size() / mColumns), mValues);
        mValues.clear();
    }

private:
    QString statement(qsizetype rows) const
    {
        return mStart + QStringList(rows, mRowMarks).join(u", "_s);
    }

    void addToSqlite(const QVariant &value)
    {
        const int position = ++mBound;
        int status;
        if (value.isNull()) {
            status = sqlite3_bind_null(mStatement, position);
        } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            status = sqlite3_bind_int64(mStatement, position, value.toLongLong());
        } else {
            const QByteArray text = value.toString().toUtf8();
            status = sqlite3_bind_text(mStatement, position, text.constData(), int(text.size()),
                                       SQLITE_TRANSIENT);
        }
        if (status != SQLITE_OK)
            throw failure();
        if (mBound < mColumns)
            return;
        mBound = 0;
        const int stepped = sqlite3_step(mStatement);
        sqlite3_reset(mStatement);
        if (stepped != SQLITE_DONE)
            throw failure();
    }

    Failure failure() const
    {
        sqlite3 *handle = sqliteHandle(mDb);
        return sqliteFailure(sqlite3_extended_errcode(handle),
                             QString::fromUtf8(sqlite3_errmsg(handle)), mDb.databaseName());
    }

    QSqlDatabase mDb;
    qsizetype mColumns;
    QSqlQuery mQuery;
    sqlite3_stmt *mStatement = nullptr;
    int mBound = 0;
    int mRowsPerInsert = 1;
    QString mStart;
    QString mRowMarks;
    QVariantList mValues;
};

// Copies the rows of one table, in the order they were added, into the same
// table of another database, where they are added in that order. Returns
// the rows copied.
qint64 copyRows(const QSqlDatabase &from, const QString &orderKey, const QString &table,
                const QStringList &fields, const QSqlDatabase &to)
{
    QStringList columns;
    for (const QString &field : fields)
        columns << quoted(from, field);
    QSqlQuery rows = runSql(from, u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s
                                      + quoted(from, table) + u" ORDER BY "_s + orderKey);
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

QStringList sqliteTables(const QSqlDatabase &db)
{
    QSqlQuery query = runSql(db, u"SELECT name FROM sqlite_schema WHERE type = 'table' "
                                 "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"_s);
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

qint64 countRows(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery count = runSql(db, u"SELECT count(*) FROM "_s + quoted(db, table));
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
    QSqlQuery check(db);
    if (!check.exec(u"PRAGMA integrity_check"_s)) {
        const Failure failure = sqlFailure(db, check.lastError());
        if (failure.kind() == Failure::Kind::Busy)
            refuse(u"The file %1 is in use by another program."_s.arg(shown(path)));
        if (check.lastError().nativeErrorCode().toInt() == sqliteNotADatabase)
            refuse(u"The file %1 is not a database."_s.arg(shown(path)));
        refuse(u"The file %1 is damaged (%2)."_s.arg(shown(path),
                                                     check.lastError().databaseText()));
    }
    if (!check.next() || check.value(0).toString() != u"ok")
        refuse(u"The file %1 is damaged (%2)."_s.arg(shown(path), check.value(0).toString()));
}

BackupContents readContents(const QSqlDatabase &db, const QString &path)
{
    const QStringList present = sqliteTables(db);
    QStringList ours;
    for (const TableSchema *table : Schema::tables())
        ours << table->name;
    QStringList foreign;
    for (const QString &name : present)
        if (!ours.contains(name, Qt::CaseInsensitive))
            foreign << u"\"%1\""_s.arg(name);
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
        QSqlQuery newest = runSql(db, u"SELECT "_s + quoted(db, u"date of payment"_s) + u" FROM "_s
                                              + quoted(db, payments.name)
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
            runSql(db, u"DELETE FROM "_s + quoted(db, table->name));
            const QStringList fields = fieldsIn(backup.db(), *table);
            if (!fields.isEmpty())
                copyRows(backup.db(), u"rowid"_s, table->name, fields, db);
        }
    });
}

} // namespace corvane
