/*
 * SQLite's side of SqlDialect's SQL: rowid as the insertion-order key behind an AUTOINCREMENT
 * primary key, BEGIN IMMEDIATE for writes, and two SQL functions that addFunctions registers on a
 * connection so that caseless search and amount reading run in C++ rather than as SQL patterns.
 * Any query naming corvane_contains_caseless or corvane_plain_paise needs addFunctions to have run
 * on that connection first, as vetOpened does. readAll and changeMark go straight through SQLite's
 * C API on the connection's handle, and the change mark joins data_version with this connection's
 * count of changed rows.
 */
#include "sqlitedialect.h"

#include "failure.h"
#include "money.h"
#include "sqliteapi.h"
#include "sqlrun.h"

#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Any byte of 0x80 or above belongs to a UTF-8 character beyond ASCII, which sends both texts to
// Qt's comparison instead.
bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

char asciiLower(char c)
{
    // Only A to Z are folded; it is used only once both texts are known to be ASCII.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string_view textOf(sqlite3_value *value)
{
    // Called after sqlite3_value_text, sqlite3_value_bytes gives the length of that same UTF-8
    // text, so a text holding a zero byte is still taken whole; a null pointer gives an empty
    // view.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? std::string_view(text, size_t(sqlite3_value_bytes(value))) : std::string_view();
}

// corvane_contains_caseless(text, part): whether the text contains the part
// in any case, as the program compares texts (Qt's case folding), where
// SQLite's LIKE folds ASCII letters only. Between ASCII texts the two agree,
// and that is compared straight on the bytes.
void containsCaselessFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    // A NULL in either argument gives NULL, as an SQL comparison would, so the row matches neither
    // the condition nor its negation.
    if (sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_type(values[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const std::string_view text = textOf(values[0]);
    const std::string_view part = textOf(values[1]);
    if (isAscii(text) && isAscii(part)) {
        // std::search finds an empty part at text.begin(), which equals text.end() for an empty
        // text: with text "" and part "" found is end, and part.empty() still gives 1.
        const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                       [](char a, char b) { return asciiLower(a) == asciiLower(b); });
        sqlite3_result_int(context, found != text.end() || part.empty());
        return;
    }
    // Otherwise both are decoded from UTF-8 and compared with Qt's case-insensitive contains.
    sqlite3_result_int(context, QString::fromUtf8(text).contains(QString::fromUtf8(part),
                                                                 Qt::CaseInsensitive));
}

// corvane_plain_paise(amount, point): the amount in paise, or NULL when it
// is not written plainly. Text patterns in SQL would cost ten times as much
// over every payment of ten years.
void plainPaiseFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    // The point must be exactly one byte, and a NULL amount gives NULL without reading; whatever
    // Money::readPlain does not accept also gives NULL, for the caller to read.
    const std::string_view point = textOf(values[1]);
    const std::optional<Money> paise = point.size() == 1 && sqlite3_value_type(values[0]) != SQLITE_NULL
                                           ? Money::readPlain(textOf(values[0]), point.front())
                                           : std::nullopt;
    if (paise)
        sqlite3_result_int64(context, paise->paise());
    else
        sqlite3_result_null(context);
}

} // namespace

// BEGIN IMMEDIATE takes the write lock at once, so a transaction waits for it (up to the busy
// timeout set in setUp) at its start rather than failing at its first write; this is why
// lockAgainstWriters adds nothing here.
QString SqliteDialect::beginWrite() const
{
    return u"BEGIN IMMEDIATE"_s;
}

QString SqliteDialect::orderKey() const
{
    // The INTEGER PRIMARY KEY column that createTable makes is an alias of rowid, so rowid names
    // the order key.
    return u"rowid"_s;
}

QString SqliteDialect::createTable(const QSqlDatabase &db, const TableSchema &table) const
{
    // AUTOINCREMENT keeps keys from being given again after the last rows are deleted, and records
    // the highest in sqlite_sequence, which highestKeyGiven reads.
    QStringList columns{QString::fromUtf16(Schema::orderKeyColumn)
                        + u" INTEGER PRIMARY KEY AUTOINCREMENT"_s};
    for (const QString &field : table.fields) {
        // SQLite's type affinity would keep a value that does not convert to an integer as text,
        // so the CHECK on typeof holds the whole-number field to integers; every other field is
        // TEXT.
        if (field == table.wholeNumberField)
            columns << quoted(db, field) + u" INTEGER NOT NULL UNIQUE CHECK (typeof("_s
                           + quoted(db, field) + u") = 'integer')"_s;
        else
            columns << quoted(db, field) + u" TEXT"_s;
    }
    columns << uniqueTogether(db, table);
    // uniqueTogether gives an empty string when no fields are unique together; removing it leaves
    // no trailing ", " in the column list.
    columns.removeAll(QString());
    return u"CREATE TABLE "_s + quoted(db, table.name) + u" ("_s + columns.join(u", "_s) + u")"_s;
}

QStringList SqliteDialect::addOrderKey(const QSqlDatabase &, const TableSchema &) const
{
    // Every table that createTable makes already has its order key, as rowid of an ordinary SQLite
    // table.
    return {};
}

// Every SQLite index ends with the rowid.
QStringList SqliteDialect::orderKeyInIndexes() const
{
    return {};
}

bool SqliteDialect::hasIndex(const QSqlDatabase &db, const QString &name) const
{
    // The name is bound, not spliced; any row found means the index exists.
    return runSql(db, u"SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ?"_s, {name})
        .next();
}

void SqliteDialect::addFunctions(const QSqlDatabase &db) const
{
    // Functions are registered on this handle only, so each connection runs this before its
    // queries call them.
    sqlite3 *handle = sqliteHandle(db);
    using Function = void (*)(sqlite3_context *, int, sqlite3_value **);
    const std::pair<const char *, Function> functions[] = {
        {"corvane_contains_caseless", containsCaselessFunction},
        {"corvane_plain_paise", plainPaiseFunction},
    };
    for (const auto &[name, function] : functions) {
        // Both take two arguments; SQLITE_DETERMINISTIC tells SQLite that equal arguments always
        // give equal results, which lets it use the functions where only such functions are
        // allowed, as in index expressions.
        const int status = sqlite3_create_function_v2(handle, name, 2,
                                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                      nullptr, function, nullptr, nullptr, nullptr);
        if (status != SQLITE_OK)
            throw sqliteFailure(status, QString::fromUtf8(sqlite3_errmsg(handle)),
                                db.databaseName());
    }
}

std::pair<QString, QVariant> SqliteDialect::containsCaseless(const QString &column,
                                                             const QString &part) const
{
    // The part is the one bound parameter, while the column is spliced in as the caller wrote it.
    return {u"corvane_contains_caseless("_s + column + u", ?)"_s, part};
}

QString SqliteDialect::plainAmountInPaise(const QString &amount, QChar decimalPoint) const
{
    // For any point other than '.' or ',' the expression is a typed NULL, leaving every amount to
    // the caller.
    if (!plainPoint(decimalPoint))
        return u"CAST(NULL AS INTEGER)"_s;
    // For the column amount and the point ',' this gives corvane_plain_paise(amount, ',').
    return u"corvane_plain_paise(%1, '%2')"_s.arg(amount, decimalPoint);
}

QString SqliteDialect::textsAsJson(const QString &text) const
{
    // json_group_array gives "[]" over no rows, and a NULL text becomes a JSON null in the array.
    return u"json_group_array(%1)"_s.arg(text);
}

QStringList SqliteDialect::columns(const QSqlDatabase &db, const QString &table) const
{
    return firstColumn(runSql(db, u"SELECT name FROM pragma_table_info(?)"_s, {table}));
}

qint64 SqliteDialect::insert(const QSqlDatabase &db, const QString &insertSql,
                             const QVariantList &values) const
{
    // lastInsertId is the new row's rowid, which is its order key.
    return runSql(db, insertSql, values).lastInsertId().toLongLong();
}

// Reads straight through SQLite's C API on the connection's own handle:
// going through QSqlQuery and QVariant costs about ten times as much.
void SqliteDialect::readAll(const QSqlDatabase &db, const TableSchema &table,
                            StoredRows::Builder &rows, TableRows which) const
{
    sqlite3 *handle = sqliteHandle(db);
    const QByteArray sql = selectAllSql(db, table, which).toUtf8();
    const SqliteStatement statement = prepareSqlite(db, sql);
    // Columns 1 to fieldCount are read as the fields in turn, and column 0 as the row's order key.
    const int fieldCount = int(table.fields.size());
    int status;
    while ((status = sqlite3_step(statement.get())) == SQLITE_ROW) {
        for (int column = 1; column <= fieldCount; ++column) {
            const auto *text = reinterpret_cast<const char *>(
                sqlite3_column_text(statement.get(), column));
            // A NULL column comes back as a null pointer with zero bytes and is passed on as such.
            rows.add(text, sqlite3_column_bytes(statement.get(), column));
        }
        rows.finishRow(sqlite3_column_int64(statement.get(), 0));
    }
    // The message is read here, before the statement is finalized while a throw unwinds, which
    // could replace the handle's message.
    const QString error = QString::fromUtf8(sqlite3_errmsg(handle));
    // SQLITE_DONE is the only normal end of the loop; a status such as SQLITE_BUSY becomes a Busy
    // failure.
    if (status != SQLITE_DONE)
        throw sqliteFailure(status, error, db.databaseName());
}

// PRAGMA data_version moves when another connection commits, the count
// of changed rows when this one stores anything.
QByteArray SqliteDialect::changeMark(const QSqlDatabase &db) const
{
    const SqliteStatement statement = prepareSqlite(db, "PRAGMA data_version");
    const int status = sqlite3_step(statement.get());
    const qint64 version = sqlite3_column_int64(statement.get(), 0);
    if (status != SQLITE_ROW)
        throw sqliteFailure(status, QString::fromUtf8(sqlite3_errmsg(sqliteHandle(db))),
                            db.databaseName());
    // The mark is sixteen bytes, data_version then the changed-row count, compared as bytes:
    // version 3 with 10 changes becomes version 3 with 11 once this connection stores a row, and
    // version 4 once another connection commits.
    const qint64 parts[] = {version, rowsChanged(db)};
    return QByteArray(reinterpret_cast<const char *>(parts), sizeof parts);
}

// BEGIN IMMEDIATE already holds every other writer off.
QByteArray SqliteDialect::beginChange(const QSqlDatabase &db) const
{
    return changeMark(db);
}

QByteArray SqliteDialect::endChange(const QSqlDatabase &db) const
{
    // The changed-row count already includes this transaction's rows, so the mark moves past it
    // with nothing written.
    return changeMark(db);
}

qint64 SqliteDialect::rowsChanged(const QSqlDatabase &db) const
{
    // Counts every row inserted, updated or deleted through this connection since it opened, over
    // all its statements.
    return sqlite3_total_changes64(sqliteHandle(db));
}

// An AUTOINCREMENT key counts on in sqlite_sequence, which a write rolled
// back takes back too.
std::optional<qint64> SqliteDialect::highestKeyGiven(const QSqlDatabase &db,
                                                     const QString &table) const
{
    // sqlite_sequence has a row for a table only once its AUTOINCREMENT key has given a value;
    // without one there is nothing to tell.
    QSqlQuery counted = runSql(db, u"SELECT seq FROM sqlite_sequence WHERE name = ?"_s, {table});
    if (!counted.next())
        return std::nullopt;
    return counted.value(0).toLongLong();
}

Failure SqliteDialect::failure(const QSqlDatabase &db, const QSqlError &error) const
{
    // Qt's driver gives SQLite's result code as text in nativeErrorCode; a text that is not a
    // number reads as 0 and the failure's kind is Other.
    return sqliteFailure(error.nativeErrorCode().toInt(), error.text(), db.databaseName());
}

} // namespace corvane
