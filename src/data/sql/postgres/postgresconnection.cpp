// The PostgreSQL engine's connection: opening a server's database and
// vetting its tables, what the server's errors mean, adding many rows per
// round trip, and copying every Corvane table into a backup file.

#include "postgresdialect.h"

#include "batchinsert.h"
#include "database.h"
#include "sqlitefile.h"
#include "sqlrun.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Bound values per statement: few round trips (a pay run writes hundreds
// of thousands of history values), well under the server's limit of 65,535.
constexpr int valuesPerInsert = 4000;

// SQLSTATE codes: lock_not_available, query_canceled (a timeout), deadlock
// detected, disk_full, read_only_sql_transaction.
Failure::Kind postgresKind(const QString &state)
{
    if (state == u"55P03" || state == u"57014" || state == u"40P01")
        return Failure::Kind::Busy;
    if (state == u"53100")
        return Failure::Kind::Full;
    if (state == u"25006")
        return Failure::Kind::ReadOnly;
    return Failure::Kind::Other;
}

// Many rows per statement, since each statement costs a round trip.
class PostgresInsertRows : public InsertRows
{
public:
    PostgresInsertRows(const QSqlDatabase &db, const QString &table, const QStringList &fields)
        : InsertRows(db, table, fields), mQuery(db),
          mRowsPerInsert(std::max<int>(1, valuesPerInsert / int(fields.size())))
    {
        if (!mQuery.prepare(statement(mRowsPerInsert)))
            throw sqlFailure(db, mQuery.lastError());
    }

    void add(const QVariant &value) override
    {
        mQuery.bindValue(int(mValues.size()), value);
        mValues.append(value);
        if (mValues.size() < mRowsPerInsert * mColumns)
            return;
        if (!mQuery.exec())
            throw sqlFailure(mDb, mQuery.lastError());
        mValues.clear();
    }

    void addText(QByteArrayView utf8) override { add(QString::fromUtf8(utf8)); }

    void flush() override
    {
        if (!mValues.isEmpty())
            runSql(mDb, statement(mValues.size() / mColumns), mValues);
        mValues.clear();
    }

private:
    QSqlQuery mQuery;
    int mRowsPerInsert;
    QVariantList mValues;
};

} // namespace

std::unique_ptr<InsertRows> PostgresDialect::insertRows(const QSqlDatabase &db,
                                                        const QString &table,
                                                        const QStringList &fields) const
{
    return std::make_unique<PostgresInsertRows>(db, table, fields);
}

QString PostgresDialect::driverName() const
{
    return u"QPSQL"_s;
}

DatabaseLocation::Kind PostgresDialect::kind() const
{
    return DatabaseLocation::Kind::Postgres;
}

QString PostgresDialect::displayName(const DatabaseLocation &location) const
{
    return location.url.toString(QUrl::RemovePassword);
}

void PostgresDialect::setUp(QSqlDatabase &db, const DatabaseLocation &location,
                            int lockWaitMs) const
{
    db.setHostName(location.url.host());
    if (location.url.port() > 0)
        db.setPort(location.url.port());
    db.setUserName(location.url.userName());
    // Normally empty: libpq then takes the password from PGPASSWORD or ~/.pgpass.
    db.setPassword(location.url.password());
    db.setDatabaseName(location.url.path().mid(1));
    // A store waiting for a row another workstation holds gives up, as SQLite's
    // busy timeout does; set per connection, it holds after a reconnect too.
    db.setConnectOptions(u"connect_timeout=15;options='-c lock_timeout=%1'"_s.arg(lockWaitMs));
}

QString PostgresDialect::notOpened(const QString &error) const
{
    return u"the server did not accept the connection (%1)."_s.arg(error.trimmed());
}

// A server database that holds other programs' tables and none of Corvane's
// is another program's, and gets no tables added. Corvane's tables beside
// others' in one database are the office's own arrangement and stay usable.
void PostgresDialect::vetOpened(const QSqlDatabase &db, bool) const
{
    const QStringList tables = firstColumn(runSql(db, u"SELECT table_name FROM "
                                                      "information_schema.tables "
                                                      "WHERE table_schema = current_schema() "
                                                      "ORDER BY table_name"_s));
    const QStringList foreign = Schema::foreignTables(tables);
    if (!foreign.isEmpty() && foreign.size() == tables.size())
        refuseAnotherProgramsDatabase(foreign);
}

QString PostgresDialect::heldByAnother() const
{
    return u"another connection holds its tables. Try again in a moment."_s;
}

Failure PostgresDialect::failure(const QSqlDatabase &, const QSqlError &error) const
{
    return failureOfKind(error.text(), postgresKind(error.nativeErrorCode()));
}

// Every Corvane table, read in one read-only snapshot of the server and
// written into a new Corvane SQLite file. The file is written without a
// journal or syncs of its own: until it is complete and put in place it is
// only a partial file, thrown away on any failure.
QList<TableCount> PostgresDialect::copyInto(const DatabaseLocation &source,
                                            const QString &copy) const
{
    const std::unique_ptr<Database> from = Database::open(source);
    const SqliteFile to(copy, false);
    const QSqlDatabase target = to.db();
    const SqlDialect &sqlite = SqlDialect::of(target);
    for (const QString &pragma : {u"PRAGMA journal_mode=OFF"_s, u"PRAGMA synchronous=OFF"_s})
        runSql(target, pragma);
    const QSqlDatabase db = from->connection();
    QList<TableCount> counts;
    runSql(db, u"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"_s);
    runSql(target, u"BEGIN"_s);
    try {
        for (const TableSchema *table : Schema::dataTables()) {
            runSql(target, sqlite.createTable(target, *table));
            counts.append(
                {table->name, copyRows(db, orderKey(), table->name, table->fields, target)});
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

QString PostgresDialect::homeFolder(const DatabaseLocation &) const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString PostgresDialect::backupName(const DatabaseLocation &location) const
{
    QString name = location.url.path().mid(1) + u'@' + location.url.host();
    if (location.url.port(5432) != 5432)
        name += u'-' + QString::number(location.url.port());
    return name.replace(QRegularExpression(u"[^\\w@.-]"_s), u"_"_s);
}

} // namespace corvane
