#include "sqldialect.h"

#include "failure.h"
#include "money.h"
#include "sqlrun.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string_view textOf(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? std::string_view(text, size_t(sqlite3_value_bytes(value))) : std::string_view();
}

// corvane_contains_caseless(text, part): whether the text contains the part
// in any case, as the program compares texts (Qt's case folding), where
// SQLite's LIKE folds ASCII letters only. Between ASCII texts the two agree,
// and that is compared straight on the bytes.
void containsCaselessFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_type(values[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const std::string_view text = textOf(values[0]);
    const std::string_view part = textOf(values[1]);
    if (isAscii(text) && isAscii(part)) {
        const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                       [](char a, char b) { return asciiLower(a) == asciiLower(b); });
        sqlite3_result_int(context, found != text.end() || part.empty());
        return;
    }
    sqlite3_result_int(context, QString::fromUtf8(text).contains(QString::fromUtf8(part),
                                                                 Qt::CaseInsensitive));
}

// corvane_plain_paise(amount, point): the amount in paise, or NULL when it
// is not written plainly. Text patterns in SQL would cost ten times as much
// over every payment of ten years.
void plainPaiseFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    const std::string_view point = textOf(values[1]);
    const std::optional<Money> paise = point.size() == 1 && sqlite3_value_type(values[0]) != SQLITE_NULL
                                           ? Money::readPlain(textOf(values[0]), point.front())
                                           : std::nullopt;
    if (paise)
        sqlite3_result_int64(context, paise->paise());
    else
        sqlite3_result_null(context);
}

// Amounts are read with the decimal point the caller gives (the stored
// form's point); one that SQL patterns cannot name plainly leaves every
// amount to the caller.
bool plainPoint(QChar decimalPoint)
{
    return decimalPoint == u'.' || decimalPoint == u',';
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

    // Every SQLite index ends with the rowid.
    QStringList orderKeyInIndexes() const override { return {}; }

    bool hasIndex(const QSqlDatabase &db, const QString &name) const override
    {
        return runSql(db, u"SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ?"_s, {name})
            .next();
    }

    void prepareConnection(const QSqlDatabase &db) const override
    {
        sqlite3 *handle = sqliteHandle(db);
        using Function = void (*)(sqlite3_context *, int, sqlite3_value **);
        const std::pair<const char *, Function> functions[] = {
            {"corvane_contains_caseless", containsCaselessFunction},
            {"corvane_plain_paise", plainPaiseFunction},
        };
        for (const auto &[name, function] : functions) {
            const int status = sqlite3_create_function_v2(handle, name, 2,
                                                          SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                          nullptr, function, nullptr, nullptr, nullptr);
            if (status != SQLITE_OK)
                throw sqliteFailure(status, QString::fromUtf8(sqlite3_errmsg(handle)),
                                    db.databaseName());
        }
    }

    std::pair<QString, QVariant> containsCaseless(const QString &column,
                                                  const QString &part) const override
    {
        return {u"corvane_contains_caseless("_s + column + u", ?)"_s, part};
    }

    QString plainAmountInPaise(const QString &amount, QChar decimalPoint) const override
    {
        if (!plainPoint(decimalPoint))
            return u"CAST(NULL AS INTEGER)"_s;
        return u"corvane_plain_paise(%1, '%2')"_s.arg(amount, decimalPoint);
    }

    QString textsAsJson(const QString &text) const override
    {
        return u"json_group_array(%1)"_s.arg(text);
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
    void readAll(const QSqlDatabase &db, const TableSchema &table, StoredRows::Builder &rows,
                 TableRows which) const override
    {
        sqlite3 *handle = sqliteHandle(db);
        const QByteArray sql = selectAllSql(db, table, which).toUtf8();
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

    QStringList orderKeyInIndexes() const override { return {orderKey()}; }

    bool hasIndex(const QSqlDatabase &db, const QString &name) const override
    {
        return runSql(db,
                      u"SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() "
                      "AND indexname = ?"_s,
                      {name})
            .next();
    }

    // ILIKE folds case as the database's character type does: on a UTF-8
    // database every letter with a lower case, not ASCII alone.
    std::pair<QString, QVariant> containsCaseless(const QString &column,
                                                  const QString &part) const override
    {
        QString escaped = part;
        escaped.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
        return {column + u" ILIKE ? ESCAPE '\\'"_s, QString(u'%' + escaped + u'%')};
    }

    // The pattern is the one test that costs; the decimal number type is
    // exact, and a plain amount times a hundred is a whole number.
    QString plainAmountInPaise(const QString &amount, QChar decimalPoint) const override
    {
        if (!plainPoint(decimalPoint))
            return u"CAST(NULL AS bigint)"_s;
        const QString point = decimalPoint;
        const QString number = decimalPoint == u'.' ? amount
                                                    : u"replace(%1, '%2', '.')"_s.arg(amount, point);
        return u"CASE WHEN %1 ~ '^-?[0-9]{1,13}([%2][0-9]{1,2})?$' "
               "THEN CAST(%3 AS numeric) * 100 END"_s.arg(amount, point, number);
    }

    // Without it the planner pulls the subquery up and copies the pattern
    // test into each aggregate.
    QString computedOnce() const override { return u" OFFSET 0"_s; }

    // A plain sum stays far below the weight (thirteen digits of rupees for
    // a few million payments), so the two parts come apart exactly.
    QString foldedAmounts(const QString &amount, QChar decimalPoint) const override
    {
        return u"CAST(SUM(COALESCE(%1, CASE WHEN %2 <> '' THEN %3 ELSE 0 END)) AS TEXT)"_s.arg(
            plainAmountInPaise(amount, decimalPoint), amount, QLatin1StringView(otherAmountWeight));
    }

    QString textsAsJson(const QString &text) const override { return u"json_agg(%1)"_s.arg(text); }

    QStringList lockAgainstWriters(const QSqlDatabase &db, const TableSchema &table) const override
    {
        return {u"LOCK TABLE "_s + quoted(db, table.name) + u" IN SHARE ROW EXCLUSIVE MODE"_s};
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

QString SqlDialect::selectAllSql(const QSqlDatabase &db, const TableSchema &table,
                                 TableRows which) const
{
    QStringList columns{orderKey()};
    for (const QString &field : table.fields)
        columns << quoted(db, field);
    return u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + quoted(db, table.name)
           + u" ORDER BY "_s + orderKey()
           + (which == TableRows::LastOnly ? u" DESC LIMIT 1"_s : QString());
}

QString SqlDialect::createIndex(const QSqlDatabase &db, const TableSchema &table,
                                const QString &name, const QStringList &keys) const
{
    return u"CREATE INDEX IF NOT EXISTS "_s + quoted(db, name) + u" ON "_s
           + quoted(db, table.name) + u" ("_s + (keys + orderKeyInIndexes()).join(u", "_s)
           + u")"_s;
}

void SqlDialect::prepareConnection(const QSqlDatabase &) const {}

void SqlDialect::readAll(const QSqlDatabase &db, const TableSchema &table,
                         StoredRows::Builder &rows, TableRows which) const
{
    QSqlQuery query = runSql(db, selectAllSql(db, table, which));
    const int fieldCount = int(table.fields.size());
    while (query.next()) {
        for (int column = 1; column <= fieldCount; ++column)
            rows.add(query.value(column).toString());
        rows.finishRow(query.value(0).toLongLong());
    }
}

} // namespace corvane
