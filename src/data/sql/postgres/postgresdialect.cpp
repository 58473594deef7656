#include "postgresdialect.h"

#include "failure.h"
#include "sqlrun.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Normally one row; two workstations that both found none may each have
// added one, and then every write changes both.
QByteArray markIn(QSqlQuery query)
{
    QByteArray mark;
    while (query.next())
        mark += query.value(0).toString().toLatin1() + ';';
    return mark;
}

} // namespace

QString PostgresDialect::beginWrite() const
{
    return u"BEGIN"_s;
}

QString PostgresDialect::orderKey() const
{
    return QString::fromUtf16(Schema::orderKeyColumn);
}

QString PostgresDialect::createTable(const QSqlDatabase &db, const TableSchema &table) const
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

QStringList PostgresDialect::addOrderKey(const QSqlDatabase &db, const TableSchema &table) const
{
    if (columns(db, table.name).contains(orderKey()))
        return {};
    return {u"ALTER TABLE "_s + quoted(db, table.name) + u" ADD COLUMN "_s + orderKey()
            + u" bigint GENERATED ALWAYS AS IDENTITY"_s};
}

QStringList PostgresDialect::orderKeyInIndexes() const
{
    return {orderKey()};
}

bool PostgresDialect::hasIndex(const QSqlDatabase &db, const QString &name) const
{
    return runSql(db,
                  u"SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() "
                  "AND indexname = ?"_s,
                  {name})
        .next();
}

// ILIKE folds case as the database's character type does: on a UTF-8
// database every letter with a lower case, not ASCII alone.
std::pair<QString, QVariant> PostgresDialect::containsCaseless(const QString &column,
                                                               const QString &part) const
{
    QString escaped = part;
    escaped.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    return {column + u" ILIKE ? ESCAPE '\\'"_s, QString(u'%' + escaped + u'%')};
}

// The pattern is the one test that costs; the decimal number type is
// exact, and a plain amount times a hundred is a whole number.
QString PostgresDialect::plainAmountInPaise(const QString &amount, QChar decimalPoint) const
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
QString PostgresDialect::computedOnce() const
{
    return u" OFFSET 0"_s;
}

// A plain sum stays far below the weight (thirteen digits of rupees for
// a few million payments), so the two parts come apart exactly.
QString PostgresDialect::foldedAmounts(const QString &amount, QChar decimalPoint) const
{
    return u"CAST(SUM(COALESCE(%1, CASE WHEN %2 <> '' THEN %3 ELSE 0 END)) AS TEXT)"_s.arg(
        plainAmountInPaise(amount, decimalPoint), amount, QLatin1StringView(otherAmountWeight));
}

QString PostgresDialect::textsAsJson(const QString &text) const
{
    return u"json_agg(%1)"_s.arg(text);
}

QStringList PostgresDialect::lockAgainstWriters(const QSqlDatabase &db,
                                                const TableSchema &table) const
{
    return {u"LOCK TABLE "_s + quoted(db, table.name) + u" IN SHARE ROW EXCLUSIVE MODE"_s};
}

QStringList PostgresDialect::columns(const QSqlDatabase &db, const QString &table) const
{
    return firstColumn(runSql(db,
                              u"SELECT column_name FROM information_schema.columns "
                              "WHERE table_schema = current_schema() AND table_name = ? "
                              "ORDER BY ordinal_position"_s,
                              {table}));
}

qint64 PostgresDialect::insert(const QSqlDatabase &db, const QString &insertSql,
                               const QVariantList &values) const
{
    QSqlQuery query = runSql(db, insertSql + u" RETURNING "_s + orderKey(), values);
    if (!query.next())
        throw Failure(u"the new row's key was not returned"_s);
    return query.value(0).toLongLong();
}

// PostgreSQL has no data_version: every write transaction of the program
// leaves its own transaction id in the changemark table, holding the row
// from its start so that stores follow one another.
QByteArray PostgresDialect::changeMark(const QSqlDatabase &db) const
{
    return markIn(runSql(db, selectMarkSql(db)));
}

QByteArray PostgresDialect::beginChange(const QSqlDatabase &db) const
{
    return markIn(runSql(db, selectMarkSql(db) + u" FOR UPDATE"_s));
}

QByteArray PostgresDialect::endChange(const QSqlDatabase &db) const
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
qint64 PostgresDialect::rowsChanged(const QSqlDatabase &db) const
{
    QSqlQuery query = runSql(db,
                             u"SELECT COALESCE(SUM(n_tup_ins + n_tup_upd + n_tup_del), 0) "
                             "FROM pg_stat_xact_user_tables "
                             "WHERE schemaname = current_schema() AND relname <> ?"_s,
                             {Schema::changeMarks().name});
    return query.next() ? query.value(0).toLongLong() : 0;
}

QString PostgresDialect::selectMarkSql(const QSqlDatabase &db) const
{
    const TableSchema &marks = Schema::changeMarks();
    return u"SELECT "_s + quoted(db, marks.fields.first()) + u" FROM "_s + quoted(db, marks.name)
           + u" ORDER BY "_s + orderKey();
}

} // namespace corvane
