/*
 * Picks the engine's dialect for a connection or a database location and gives the SQL that
 * engines share unless they build their own: quoted names, an added text column, a table's UNIQUE
 * clause, the select of every row and the index creation. Both of these follow the hidden order
 * key: rows are selected in its order with it as column 0, and each index ends with it. readAll
 * depends on that layout when it reads rows back.
 */
#include "sqldialect.h"

#include "postgresdialect.h"
#include "sqlitedialect.h"
#include "sqlrun.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// A null-terminated array of the two dialects; being static, the references that of() returns stay
// valid for the program's life.
const SqlDialect *const *engines()
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    static const SqlDialect *const all[] = {&sqlite, &postgres, nullptr};
    return all;
}

} // namespace

// An unknown driver name matches no engine and ends in a Failure.
const SqlDialect &SqlDialect::of(const QSqlDatabase &db)
{
    const QString driver = db.driverName();
    for (const SqlDialect *const *engine = engines(); *engine; ++engine)
        if ((*engine)->driverName() == driver)
            return **engine;
    throw Failure(u"unsupported database driver "_s + driver);
}

const SqlDialect &SqlDialect::of(const DatabaseLocation &location)
{
    for (const SqlDialect *const *engine = engines(); *engine; ++engine)
        if ((*engine)->kind() == location.kind)
            return **engine;
    throw Failure(u"unsupported kind of database"_s);
}

// Runs the write at once, on this thread, and returns a default future, which holds no shared
// state.
std::future<void> SqlDialect::writeLarge(const QSqlDatabase &, const std::function<void()> &write) const
{
    write();
    return {};
}

// Lists the foreign tables as given, e.g. as foreignTables quoted them, in the refusal.
void SqlDialect::refuseAnotherProgramsDatabase(const QStringList &foreign)
{
    throw Unusable(u"it is another program's database (it holds %1, which Corvane does not "
                   "know), so Corvane leaves it as it is."_s
                       .arg(foreign.join(u", "_s)));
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

// For the attendance marks this gives UNIQUE ("eid", "date"), with each field quoted as the
// dialect quotes it; a table without such fields gets an empty text.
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

// Column 0 is the order key, then the fields in schema order; LastOnly keeps only the row with the
// highest key.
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

// IF NOT EXISTS lets the step run again harmlessly.
QString SqlDialect::createIndex(const QSqlDatabase &db, const TableSchema &table,
                                const QString &name, const QStringList &keys) const
{
    return u"CREATE INDEX IF NOT EXISTS "_s + quoted(db, name) + u" ON "_s
           + quoted(db, table.name) + u" ("_s + (keys + orderKeyInIndexes()).join(u", "_s)
           + u")"_s;
}

// Relies on selectAllSql's layout: columns 1 to the field count become the row's texts, and column
// 0's order key closes the row.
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
