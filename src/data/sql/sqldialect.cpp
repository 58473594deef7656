#include "sqldialect.h"

#include "failure.h"
#include "sqlrun.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QStringList firstColumn(QSqlQuery query)
{
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// SQLite keeps rows in rowid order. Tables this program creates declare the
// key as INTEGER PRIMARY KEY AUTOINCREMENT, so rowid aliases it and survives
// VACUUM; an older table without it still has a rowid in insertion order.
class SqliteDialect : public SqlDialect
{
public:
    QString beginWrite() const override { return u"BEGIN IMMEDIATE"_s; }
    QString orderKey() const override { return u"rowid"_s; }

    QString createTable(const QSqlDatabase &db, const TableSchema &table) const override
    {
        QStringList columns{QString::fromUtf16(Schema::orderKeyColumn)
                            + u" INTEGER PRIMARY KEY AUTOINCREMENT"_s};
        for (const QString &field : table.fields) {
            if (field == table.wholeNumberField)
                columns << quoted(db, field) + u" INTEGER NOT NULL UNIQUE CHECK (typeof("_s
                               + quoted(db, field) + u") = 'integer')"_s;
            else
                columns << quoted(db, field) + u" TEXT"_s;
        }
        columns << uniqueTogether(db, table);
        columns.removeAll(QString());
        return u"CREATE TABLE "_s + quoted(db, table.name) + u" ("_s + columns.join(u", "_s)
               + u")"_s;
    }

    QStringList addOrderKey(const QSqlDatabase &, const TableSchema &) const override
    {
        return {};
    }

    QStringList indexes(const QSqlDatabase &db) const override
    {
        return firstColumn(runSql(db, u"SELECT name FROM sqlite_master WHERE type = 'index'"_s));
    }

    QStringList columns(const QSqlDatabase &db, const QString &table) const override
    {
        QSqlQuery query = runSql(db, u"SELECT name FROM pragma_table_info(?)"_s, {table});
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        return names;
    }

    qint64 insert(const QSqlDatabase &db, const QString &insertSql,
                  const QVariantList &values) const override
    {
        return runSql(db, insertSql, values).lastInsertId().toLongLong();
    }

    // Reads straight through SQLite's C API on the connection's own handle:
    // going through QSqlQuery and QVariant costs about ten times as much.
    void readAll(const QSqlDatabase &db, const TableSchema &table,
                 StoredRows::Builder &rows) const override
    {
        sqlite3 *handle = sqliteHandle(db);
        const QByteArray sql = selectAllSql(db, table).toUtf8();
        const SqliteStatement statement = prepareSqlite(db, sql);
        const int fieldCount = int(table.fields.size());
        int status;
        while ((status = sqlite3_step(statement.get())) == SQLITE_ROW) {
            for (int column = 1; column <= fieldCount; ++column) {
                const auto *text = reinterpret_cast<const char *>(
                    sqlite3_column_text(statement.get(), column));
                rows.add(text, sqlite3_column_bytes(statement.get(), column));
            }
            rows.finishRow(sqlite3_column_int64(statement.get(), 0));
        }
        const QString error = QString::fromUtf8(sqlite3_errmsg(handle));
        if (status != SQLITE_DONE)
            throw sqliteFailure(status, error, db.databaseName());
    }

    // PRAGMA data_version moves when another connection commits, the count
    // of changed rows when this one stores anything.
    QByteArray changeMark(const QSqlDatabase &db) const override
    {
        const SqliteStatement statement = prepareSqlite(db, "PRAGMA data_version");
        const int status = sqlite3_step(statement.get());
        const qint64 version = sqlite3_column_int64(statement.get(), 0);
        if (status != SQLITE_ROW)
            throw sqliteFailure(status, QString::fromUtf8(sqlite3_errmsg(sqliteHandle(db))),
                                db.databaseName());
        const qint64 parts[] = {version, rowsChanged(db)};
        return QByteArray(reinterpret_cast<const char *>(parts), sizeof parts);
    }

    // BEGIN IMMEDIATE already holds every other writer off.
    QByteArray beginChange(const QSqlDatabase &db) const override { return changeMark(db); }
    QByteArray endChange(const QSqlDatabase &db) const override { return changeMark(db); }

    qint64 rowsChanged(const QSqlDatabase &db) const override
    {
        return sqlite3_total_changes64(sqliteHandle(db));
    }
};

// PostgreSQL keeps a hidden identity column as the insertion-order key.
class PostgresDialect : public SqlDialect
{
public:
    QString beginWrite() const override { return u"BEGIN"_s; }
    QString orderKey() const override { return QString::fromUtf16(Schema::orderKeyColumn); }

    QString createTable(const QSqlDatabase &db, const TableSchema &table) const override
    {
        QStringList columns{orderKey() + u" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY"_s};
        for (const QString &field : table.fields) {
            if (field == table.wholeNumberField)
                columns << quoted(db, field) + u" bigint NOT NULL UNIQUE"_s;
            else
                columns << quoted(db, field) + u" text"_s;
        }
        columns << uniqueTogether(db, table);
        columns.removeAll(QString());
        return u"CREATE TABLE IF NOT EXISTS "_s + quoted(db, table.name) + u" ("_s
               + columns.join(u", "_s) + u")"_s;
    }

    QStringList addOrderKey(const QSqlDatabase &db, const TableSchema &table) const override
    {
        if (columns(db, table.name).contains(orderKey()))
            return {};
        return {u"ALTER TABLE "_s + quoted(db, table.name) + u" ADD COLUMN "_s + orderKey()
                + u" bigint GENERATED ALWAYS AS IDENTITY"_s};
    }

    QStringList lockAgainstWriters(const QSqlDatabase &db, const TableSchema &table) const override
    {
        return {u"LOCK TABLE "_s + quoted(db, table.name) + u" IN SHARE ROW EXCLUSIVE MODE"_s};
    }

    QString createIndex(const QSqlDatabase &db, const IndexSchema &index) const override
    {
        return SqlDialect::createIndex(db, index).chopped(1) + u", "_s + orderKey() + u')';
    }

    QStringList indexes(const QSqlDatabase &db) const override
    {
        return firstColumn(runSql(
            db, u"SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"_s));
    }

    QStringList columns(const QSqlDatabase &db, const QString &table) const override
    {
        QSqlQuery query = runSql(db,
                                 u"SELECT column_name FROM information_schema.columns "
                                 "WHERE table_schema = current_schema() AND table_name = ? "
                                 "ORDER BY ordinal_position"_s,
                                 {table});
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        return names;
    }

    qint64 insert(const QSqlDatabase &db, const QString &insertSql,
                  const QVariantList &values) const override
    {
        QSqlQuery query = runSql(db, insertSql + u" RETURNING "_s + orderKey(), values);
        if (!query.next())
            throw Failure(u"the new row's key was not returned"_s);
        return query.value(0).toLongLong();
    }

    // PostgreSQL has no data_version: every write transaction of the program
    // leaves its own transaction id in the changemark table, holding the row
    // from its start so that stores follow one another.
    QByteArray changeMark(const QSqlDatabase &db) const override
    {
        return markIn(runSql(db, selectMarkSql(db)));
    }

    QByteArray beginChange(const QSqlDatabase &db) const override
    {
        return markIn(runSql(db, selectMarkSql(db) + u" FOR UPDATE"_s));
    }

    QByteArray endChange(const QSqlDatabase &db) const override
    {
        const TableSchema &marks = Schema::changeMarks();
        const QString table = quoted(db, marks.name);
        const QString field = quoted(db, marks.fields.first());
        const QSqlQuery update = runSql(db, u"UPDATE "_s + table + u" SET "_s + field
                                                + u" = txid_current()::text"_s);
        if (update.numRowsAffected() == 0)
            runSql(db, u"INSERT INTO "_s + table + u" ("_s + field
                           + u") VALUES (txid_current()::text)"_s);
        return changeMark(db);
    }

    // The statistics of the current transaction, which the server keeps
    // counting until it ends.
    qint64 rowsChanged(const QSqlDatabase &db) const override
    {
        QSqlQuery query = runSql(db,
                                 u"SELECT COALESCE(SUM(n_tup_ins + n_tup_upd + n_tup_del), 0) "
                                 "FROM pg_stat_xact_user_tables "
                                 "WHERE schemaname = current_schema() AND relname <> ?"_s,
                                 {Schema::changeMarks().name});
        return query.next() ? query.value(0).toLongLong() : 0;
    }

private:
    QString selectMarkSql(const QSqlDatabase &db) const
    {
        const TableSchema &marks = Schema::changeMarks();
        return u"SELECT "_s + quoted(db, marks.fields.first()) + u" FROM "_s
               + quoted(db, marks.name) + u" ORDER BY "_s + orderKey();
    }

    // Normally one row; two workstations that both found none may each have
    // added one, and then every write changes both.
    static QByteArray markIn(QSqlQuery query)
    {
        QByteArray mark;
        while (query.next())
            mark += query.value(0).toString().toLatin1() + ';';
        return mark;
    }
};

} // namespace

std::unique_ptr<SqlDialect> SqlDialect::forDriver(const QString &driverName)
{
    if (driverName == u"QSQLITE")
        return std::make_unique<SqliteDialect>();
    if (driverName == u"QPSQL")
        return std::make_unique<PostgresDialect>();
    throw Failure(u"unsupported database driver "_s + driverName);
}

QString SqlDialect::quoted(const QSqlDatabase &db, const QString &identifier) const
{
    return quotedName(db, identifier);
}

QString SqlDialect::addTextColumn(const QSqlDatabase &db, const TableSchema &table,
                                  const QString &field) const
{
    return u"ALTER TABLE "_s + quoted(db, table.name) + u" ADD COLUMN "_s + quoted(db, field)
           + u" TEXT"_s;
}

QString SqlDialect::uniqueTogether(const QSqlDatabase &db, const TableSchema &table) const
{
    if (table.uniqueTogether.isEmpty())
        return {};
    QStringList fields;
    for (const QString &field : table.uniqueTogether)
        fields << quoted(db, field);
    return u"UNIQUE ("_s + fields.join(u", "_s) + u")"_s;
}

// SQLite's BEGIN IMMEDIATE already keeps every other writer out.
QStringList SqlDialect::lockAgainstWriters(const QSqlDatabase &, const TableSchema &) const
{
    return {};
}

QString SqlDialect::createIndex(const QSqlDatabase &db, const IndexSchema &index) const
{
    QStringList columns;
    for (const QString &field : index.fields)
        columns << quoted(db, field);
    return u"CREATE INDEX "_s + quoted(db, index.name) + u" ON "_s + quoted(db, index.table)
           + u" ("_s + columns.join(u", "_s) + u')';
}

QString SqlDialect::selectAllSql(const QSqlDatabase &db, const TableSchema &table) const
{
    QStringList columns{orderKey()};
    for (const QString &field : table.fields)
        columns << quoted(db, field);
    return u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + quoted(db, table.name)
           + u" ORDER BY "_s + orderKey();
}

void SqlDialect::readAll(const QSqlDatabase &db, const TableSchema &table,
                         StoredRows::Builder &rows) const
{
    QSqlQuery query = runSql(db, selectAllSql(db, table));
    const int fieldCount = int(table.fields.size());
    while (query.next()) {
        for (int column = 1; column <= fieldCount; ++column)
            rows.add(query.value(column).toString());
        rows.finishRow(query.value(0).toLongLong());
    }
}

} // namespace corvane
