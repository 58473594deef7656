#include "database.h"

#include "failure.h"
#include "sqlrun.h"
#include "writeaccess.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// How long a start-up or a store waits for another connection's lock before
// giving up: far longer than another workstation's store takes, short
// enough that the window does not seem frozen.
constexpr int lockWaitMs = 4000;

// A refusal already worded for the operator, as opposed to a driver's text.
class Refusal : public Failure
{
public:
    using Failure::Failure;
};

// Backups open databases on threads of their own, beside the program's.
QString nextConnectionName()
{
    static std::atomic<int> counter = 0;
    return u"corvane-%1"_s.arg(++counter);
}

} // namespace

std::unique_ptr<Database> Database::open(const DatabaseLocation &location)
{
    std::unique_ptr<Database> database(new Database(location, nextConnectionName()));
    if (location.kind == DatabaseLocation::Kind::Sqlite)
        database->openSqlite();
    else
        database->openPostgres();
    return database;
}

Database::Database(DatabaseLocation location, QString connectionName)
    : mLocation(std::move(location)), mConnectionName(std::move(connectionName))
{}

Database::~Database()
{
    waitForCheckpoint();
    removeConnection();
}

void Database::removeConnection()
{
    if (QSqlDatabase::contains(mConnectionName)) {
        QSqlDatabase::database(mConnectionName, false).close();
        QSqlDatabase::removeDatabase(mConnectionName);
    }
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(mConnectionName, false);
}

void Database::refuse(const QString &fault) const
{
    throw Refusal(u"The database %1 cannot be used: %2"_s.arg(mLocation.displayName(), fault));
}

void Database::rethrowAsRefusal(const Failure &failure) const
{
    if (dynamic_cast<const Refusal *>(&failure))
        throw failure;
    const bool file = mLocation.kind == DatabaseLocation::Kind::Sqlite;
    switch (failure.kind()) {
    case Failure::Kind::Busy:
        refuse(file ? u"the file is in use by another program. Close that program, "
                      "then start Corvane again."_s
                    : u"another connection holds its tables. Try again in a moment."_s);
    case Failure::Kind::Full:
        refuse(u"the disk is full. Free some space, then start Corvane again."_s);
    case Failure::Kind::ReadOnly:
        refuse(u"it is read-only."_s);
    default:
        refuse(failure.reason());
    }
}

void Database::openSqlite()
{
    checkSqliteFile();
    const bool creating = makeOrNarrowSqliteFile();

    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, mConnectionName);
    db.setDatabaseName(mLocation.path);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(lockWaitMs));
    if (!db.open()) {
        const QString error = db.lastError().text();
        db = QSqlDatabase();
        removeConnection();
        if (creating)
            removeSqliteFiles(mLocation.path);
        refuse(error);
    }
    mDialect = SqlDialect::forDriver(db.driverName());

    try {
        mDialect->prepareConnection(db);
        // SQLite opens the file for reading only when it cannot open it for
        // writing: the file's own write probe. (Opening it ourselves would not
        // do: closing any descriptor of the file drops this process's locks.)
        if (sqlite3_db_readonly(sqliteHandle(db), "main") == 1)
            refuse(u"the file is read-only."_s);
        if (!creating)
            checkSqliteContents();
        ensureSchema();
        runSql(db, u"PRAGMA journal_mode=WAL"_s);
        runSql(db, u"PRAGMA synchronous=FULL"_s);
    } catch (const Failure &failure) {
        db = QSqlDatabase();
        removeConnection();
        if (creating)
            removeSqliteFiles(mLocation.path);
        rethrowAsRefusal(failure);
    }
}

void Database::openPostgres()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, mConnectionName);
    db.setHostName(mLocation.url.host());
    if (mLocation.url.port() > 0)
        db.setPort(mLocation.url.port());
    db.setUserName(mLocation.url.userName());
    // Normally empty: libpq then takes the password from PGPASSWORD or ~/.pgpass.
    db.setPassword(mLocation.url.password());
    db.setDatabaseName(mLocation.url.path().mid(1));
    // A store waiting for a row another workstation holds gives up, as SQLite's
    // busy timeout does; set per connection, it holds after a reconnect too.
    db.setConnectOptions(u"connect_timeout=15;options='-c lock_timeout=%1'"_s.arg(lockWaitMs));
    if (!db.open()) {
        const QString error = db.lastError().text();
        db = QSqlDatabase();
        removeConnection();
        refuse(u"the server did not accept the connection (%1)."_s.arg(error.trimmed()));
    }
    mDialect = SqlDialect::forDriver(db.driverName());
    try {
        checkPostgresTables();
        ensureSchema();
    } catch (const Failure &failure) {
        db = QSqlDatabase();
        removeConnection();
        rethrowAsRefusal(failure);
    }
}

namespace {

std::function<void(const Database &)> &writeCheck()
{
    static std::function<void(const Database &)> check;
    return check;
}

} // namespace

void Database::setWriteCheck(std::function<void(const Database &)> check)
{
    writeCheck() = std::move(check);
}

WriteMarks Database::inWriteTransaction(const std::function<void()> &body) const
{
    return writeTransaction(body, true);
}

WriteMarks Database::writeTransaction(const std::function<void()> &body, bool marked) const
{
    if (mWriting)
        throw Failure(u"a write transaction is open on this connection already"_s,
                      Failure::Kind::Busy,
                      u"Another change is being stored; try again when it has finished."_s);
    mWriting = true;
    const auto done = qScopeGuard([this] { mWriting = false; });
    WriteMarks marks;
    bool committing = false;
    reconnectingOnce(
        [&] {
            const QSqlDatabase db = connection();
            committing = false;
            runSql(db, mDialect->beginWrite());
            try {
                qint64 rowsBefore = 0;
                if (marked) {
                    marks.before = mDialect->beginChange(db);
                    rowsBefore = mDialect->rowsChanged(db);
                }
                if (writeCheck())
                    writeCheck()(*this);
                body();
                if (marked) {
                    marks.rowsChanged = mDialect->rowsChanged(db) - rowsBefore;
                    marks.after = mDialect->endChange(db);
                }
                committing = true;
                runSql(db, u"COMMIT"_s);
            } catch (...) {
                QSqlQuery(db).exec(u"ROLLBACK"_s);
                throw;
            }
        },
        // A transaction cut off before its COMMIT was rolled back by the server.
        [&] { return !committing; });
    return marks;
}

namespace {

// A setting of the connection changed for as long as this lives.
class PragmaWhile
{
public:
    PragmaWhile(const QSqlDatabase &db, const QString &pragma, const QString &value) : mDb(db), mPragma(pragma)
    {
        QSqlQuery before = runSql(mDb, u"PRAGMA "_s + mPragma);
        mBefore = before.next() ? before.value(0).toString() : QString();
        runSql(mDb, u"PRAGMA %1=%2"_s.arg(mPragma, value));
    }
    ~PragmaWhile()
    {
        if (!mBefore.isEmpty())
            QSqlQuery(mDb).exec(u"PRAGMA %1=%2"_s.arg(mPragma, mBefore));
    }
    PragmaWhile(const PragmaWhile &) = delete;
    PragmaWhile &operator=(const PragmaWhile &) = delete;

private:
    QSqlDatabase mDb;
    QString mPragma;
    QString mBefore;
};

// A connection of its own copies the log's pages into the database file,
// as far as no reader still needs them; the next commit copies the rest. A
// new connection finds that the database has a log only once it reads.
void checkpoint(const QByteArray &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK)
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

WriteMarks Database::inLargeWriteTransaction(const std::function<void()> &body) const
{
    const QSqlDatabase db = connection();
    if (db.driverName() != u"QSQLITE")
        return inWriteTransaction(body);
    waitForCheckpoint();
    WriteMarks marks;
    {
        const PragmaWhile noCheckpoint(db, u"wal_autocheckpoint"_s, u"0"_s);
        marks = inWriteTransaction(body);
    }
    const QByteArray path = sqlite3_db_filename(sqliteHandle(db), "main");
    mCheckpoint = std::async(std::launch::async, checkpoint, path);
    return marks;
}

void Database::waitForCheckpoint() const
{
    if (mCheckpoint.valid())
        mCheckpoint.get();
}

void Database::read(const std::function<void()> &work) const
{
    reconnectingOnce(work, [] { return true; });
}

} // namespace corvane
