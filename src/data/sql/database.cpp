#include "database.h"

#include "failure.h"
#include "sharedtables.h"
#include "sqlitecheck.h"
#include "sqlrun.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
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

// Judged by the mode bits too, not by access() alone: root may write
// anywhere, yet a file or folder the office marked read-only stays untouched.
// A real write probe follows, for a read-only mount whatever the bits say.
bool markedReadOnly(const QFileInfo &file)
{
    const auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !file.isWritable() || !(file.permissions() & anyWrite);
}

bool folderTakesWrites(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(u".corvane-probe-XXXXXX"_s));
    return probe.open();
}

void removeSqliteFiles(const QString &path)
{
    for (const char16_t *suffix : {u"", u"-journal", u"-wal", u"-shm"})
        QFile::remove(path + QString::fromUtf16(suffix));
}

// The address as typed, with any password left out, for a message about an
// address that is not a well-formed URL.
QString withoutPassword(const QString &address)
{
    const qsizetype schemeEnd = address.indexOf(u"://"_s);
    const qsizetype userEnd = address.lastIndexOf(u'@');
    if (schemeEnd < 0 || userEnd < schemeEnd)
        return address;
    const qsizetype colon = address.indexOf(u':', schemeEnd + 3);
    if (colon < 0 || colon > userEnd)
        return address;
    return address.left(colon) + address.mid(userEnd);
}

} // namespace

DatabaseLocation DatabaseLocation::parse(const QString &text)
{
    DatabaseLocation location;
    if (text.startsWith(u"postgresql://"_s) || text.startsWith(u"postgres://"_s)) {
        location.kind = Kind::Postgres;
        location.url = QUrl(text, QUrl::StrictMode);
        if (!location.url.isValid() || location.url.host().isEmpty()
            || location.url.path().size() < 2)
            throw Failure(u"The database address %1 is not of the form "
                          "postgresql://user@host:port/dbname."_s
                              .arg(withoutPassword(text)));
    } else {
        location.path = QFileInfo(text).absoluteFilePath();
    }
    return location;
}

DatabaseLocation DatabaseLocation::standard()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    DatabaseLocation location;
    location.path = QDir(folder).filePath(u"corvane.sqlite"_s);
    return location;
}

QString DatabaseLocation::displayName() const
{
    if (kind == Kind::Sqlite)
        return QDir::toNativeSeparators(path);
    return url.toString(QUrl::RemovePassword);
}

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
    : mLocation(std::move(location)), mConnectionName(std::move(connectionName)),
      mSharedTables(std::make_unique<SharedTables>(*this))
{}

Database::~Database()
{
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

void Database::checkSqliteFile() const
{
    const QFileInfo file(mLocation.path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        refuse(u"the folder %1 does not exist."_s.arg(QDir::toNativeSeparators(folder.filePath())));
    if (file.exists()) {
        if (file.isDir())
            refuse(u"it is a folder, not a database file."_s);
        if (!file.isReadable())
            refuse(u"the file cannot be read (no permission)."_s);
        if (markedReadOnly(file))
            refuse(u"the file is read-only."_s);
    }
    // SQLite writes its journal beside the file.
    if (markedReadOnly(folder) || !folderTakesWrites(folder.filePath()))
        refuse(u"its folder is read-only, so changes cannot be saved there."_s);
}

// Read-only checks before anything is written: a damaged file, or a file of
// another program, is left exactly as it was.
void Database::checkSqliteContents() const
{
    const QSqlDatabase db = connection();
    using Outcome = SqliteCheck::Pages::Outcome;
    const SqliteCheck::Pages pages = SqliteCheck::checkPages(db, false);
    switch (pages.outcome) {
    case Outcome::Unreadable: rethrowAsRefusal(*pages.failure);
    case Outcome::NotADatabase: refuse(u"the file is not a database."_s);
    case Outcome::Damaged: refuse(u"the file is damaged (%1)."_s.arg(pages.detail));
    case Outcome::Sound: break;
    }
    const QStringList foreign = SqliteCheck::foreignTables(SqliteCheck::tables(db));
    if (!foreign.isEmpty())
        refuse(u"it is another program's database (it holds %1, which Corvane does not "
               "know), so Corvane leaves it as it is."_s
                   .arg(foreign.join(u", "_s)));
}

void Database::openSqlite()
{
    checkSqliteFile();
    const bool creating = !QFileInfo::exists(mLocation.path);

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
        ensureSchema();
    } catch (const Failure &failure) {
        db = QSqlDatabase();
        removeConnection();
        rethrowAsRefusal(failure);
    }
}

// The tables and fields that are missing; what exists is never changed.
QList<Database::SchemaStep> Database::missingSchema() const
{
    const QSqlDatabase db = connection();
    QList<SchemaStep> steps;
    for (const TableSchema *table : Schema::tables()) {
        const QStringList existing = mDialect->columns(db, table->name);
        const QString tableName = u"the table \"%1\""_s.arg(table->name);
        if (existing.isEmpty()) {
            steps.append({mDialect->createTable(db, *table), tableName});
            continue;
        }
        for (const QString &field : table->fields) {
            if (existing.contains(field))
                continue;
            const QString what = u"the field \"%1\" of %2"_s.arg(field, tableName);
            // Its uniqueness could not be enforced over the rows already there.
            if (field == table->wholeNumberField)
                refuse(u"%1 is missing and cannot be added."_s.arg(what));
            steps.append({mDialect->addTextColumn(db, *table, field), what});
        }
        for (const QString &sql : mDialect->addOrderKey(db, *table))
            steps.append({sql, u"the order key of %1"_s.arg(tableName)});
    }
    return steps;
}

// Adds whatever is missing, all in one transaction. A complete database is
// only read: no write lock is taken at start-up. The change mark may not
// exist yet, and nothing has been read that it would guard.
void Database::ensureSchema()
{
    if (missingSchema().isEmpty())
        return;
    writeTransaction([&] {
        for (const SchemaStep &step : missingSchema()) {
            try {
                runSql(connection(), step.sql);
            } catch (const Failure &failure) {
                if (failure.kind() != Failure::Kind::Other)
                    throw;
                refuse(u"%1 is missing and cannot be added (%2)."_s.arg(step.adds, failure.reason()));
            }
        }
    }, false);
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

void Database::read(const std::function<void()> &work) const
{
    reconnectingOnce(work, [] { return true; });
}

// After a server restart or a dropped connection the PostgreSQL connection
// stays dead until it is opened again: it is opened once more and the work
// repeated, if nothing of its first run can have taken effect.
void Database::reconnectingOnce(const std::function<void()> &work,
                                const std::function<bool()> &repeatable) const
{
    // Closed when the driver noticed the loss, or an earlier reconnect failed.
    if (mLocation.kind == DatabaseLocation::Kind::Postgres && !connection().isOpen())
        reconnect();
    try {
        work();
        return;
    } catch (const Failure &failure) {
        if (mLocation.kind != DatabaseLocation::Kind::Postgres || connectionAlive())
            throw;
        reconnect();
        if (!repeatable())
            throw unreachable(failure.reason(),
                              u"The connection to the database server was lost while the change "
                              "was being stored; search again to see whether it was stored."_s);
    }
    try {
        work();
    } catch (const Failure &failure) {
        if (connectionAlive())
            throw;
        throw unreachable(failure.reason());
    }
}

bool Database::connectionAlive() const
{
    const QSqlDatabase db = connection();
    return db.isOpen() && QSqlQuery(db).exec(u"SELECT 1"_s);
}

// A connection's change marks mean nothing to the next one: the shared rows
// are read again.
void Database::reconnect() const
{
    mSharedTables->forgetAll();
    QSqlDatabase db = connection();
    db.close();
    if (!db.open())
        throw unreachable(db.lastError().text());
}

Failure Database::unreachable(const QString &reason, const QString &explanation) const
{
    const QUrl &url = mLocation.url;
    const QString server = u"%1:%2"_s.arg(url.host()).arg(url.port(5432));
    return Failure(reason, Failure::Kind::Unreachable,
                   explanation.isEmpty()
                       ? u"The database server %1 cannot be reached; check that it is running "
                         "and that the network is up, then try again."_s.arg(server)
                       : explanation);
}

} // namespace corvane
