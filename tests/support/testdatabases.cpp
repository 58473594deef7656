/*
 * Provides tests with SQLite or PostgreSQL databases. For PostgreSQL, the URL in
 * CORVANE_TEST_POSTGRES supplies the host, port, user and, as its path, the database used for
 * administration. Each test program works in a database named after it. Every helper connection
 * gets a counter-numbered name of its own, so it stays apart from the connection of the code under
 * test. `openFresh` clears the store and then opens it; `reopen` opens the same store without
 * clearing.
 */
#include "testdatabases.h"

#include "failure.h"
#include "schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace corvane::testing {

namespace {

QString programDatabaseName()
{
    // Lower-cased, and every character outside a-z, 0-9 and _ becomes _: "tst_PayRun-2" gives
    // "corvane_tst_payrun_2".
    QString name = QCoreApplication::applicationName().toLower();
    name.replace(QRegularExpression(u"[^a-z0-9_]"_s), u"_"_s);
    return u"corvane_"_s + name;
}

QUrl serverUrl()
{
    return QUrl(qEnvironmentVariable("CORVANE_TEST_POSTGRES"));
}

QString nextConnectionName()
{
    static int counter = 0;
    // The counter only grows within a process, so connection names never repeat.
    return u"corvane-test-%1"_s.arg(++counter);
}

QSqlDatabase addPostgres(const QString &name, const QString &databaseName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
    const QUrl url = serverUrl();
    db.setHostName(url.host());
    db.setPort(url.port());
    db.setUserName(url.userName());
    db.setDatabaseName(databaseName);
    return db;
}

// Runs statements on a connection of its own, outside the code under test.
void administer(const QString &databaseName, const QStringList &statements)
{
    const QString connection = nextConnectionName();
    {
        QSqlDatabase db = addPostgres(connection, databaseName);
        if (!db.open())
            throw Failure(db.lastError().text());
        for (const QString &statement : statements) {
            QSqlQuery query(db);
            if (!query.exec(statement))
                throw Failure(query.lastError().text());
        }
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

OtherConnection::OtherConnection(const DatabaseLocation &location) : mName(nextConnectionName())
{
    QSqlDatabase db;
    if (location.kind == DatabaseLocation::Kind::Sqlite) {
        db = QSqlDatabase::addDatabase(u"QSQLITE"_s, mName);
        db.setDatabaseName(location.path);
    } else {
        // The URL path is "/name"; `mid(1)` drops the slash.
        db = addPostgres(mName, location.url.path().mid(1));
    }
    if (!db.open())
        throw Failure(db.lastError().text());
}

OtherConnection::~OtherConnection()
{
    // `database(name, false)` fetches the handle without opening it, so it can be closed before
    // removal.
    QSqlDatabase::database(mName, false).close();
    QSqlDatabase::removeDatabase(mName);
}

void OtherConnection::exec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(mName, false));
    if (!query.exec(sql))
        throw Failure(query.lastError().text());
}

void OtherConnection::dropOtherSessions()
{
    // Waits up to ten seconds for each session to end and spares this connection's own.
    exec(u"SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
         "WHERE datname = current_database() AND pid <> pg_backend_pid()"_s);
}

bool TestDatabases::postgresAvailable()
{
    return !qEnvironmentVariableIsEmpty("CORVANE_TEST_POSTGRES");
}

DatabaseLocation TestDatabases::location(const QString &backend) const
{
    // Any backend name other than "sqlite" is taken as PostgreSQL.
    if (backend == u"sqlite")
        return DatabaseLocation::parse(sqlitePath());
    QUrl url = serverUrl();
    // Replaces the administration database of the URL with the program's own.
    url.setPath(u"/"_s + programDatabaseName());
    return DatabaseLocation::parse(url.toString());
}

void TestDatabases::emptyPostgres() const
{
    // Once per process the program's database is dropped and created from the administration
    // database, since PostgreSQL cannot drop the database a session is connected to; later calls
    // drop only the tables.
    static bool created = false;
    if (!created) {
        administer(serverUrl().path().mid(1),
                   {u"DROP DATABASE IF EXISTS %1"_s.arg(programDatabaseName()),
                    u"CREATE DATABASE %1"_s.arg(programDatabaseName())});
        created = true;
    }
    QStringList drops;
    // Quoted so that each table name is matched exactly as written.
    for (const TableSchema *table : Schema::tables())
        drops << u"DROP TABLE IF EXISTS \"%1\""_s.arg(table->name);
    administer(programDatabaseName(), drops);
}

std::unique_ptr<Database> TestDatabases::openFresh(const QString &backend)
{
    if (backend == u"sqlite") {
        // The WAL, shared-memory and journal files go too, so no earlier state comes back with the
        // new file.
        for (const char16_t *suffix : {u"", u"-wal", u"-shm", u"-journal"})
            QFile::remove(sqlitePath() + QString::fromUtf16(suffix));
    } else {
        emptyPostgres();
    }
    return Database::open(location(backend));
}

std::unique_ptr<Database> TestDatabases::reopen(const QString &backend)
{
    return Database::open(location(backend));
}

} // namespace corvane::testing
