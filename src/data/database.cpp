/*
 * Opens the program's database, a SQLite file or a PostgreSQL server named by a DatabaseLocation,
 * under a connection name of its own, and brings its schema up to date. Database::open picks the
 * driver. Each open path checks what it can, opens the connection, sets the dialect, then runs
 * ensureSchema inside a write transaction. A failure on the way removes the connection again (and,
 * for a SQLite file it was creating, the files it made) and is rethrown as a Refusal whose text
 * names the database. inWriteTransaction groups writes: commit when the body returns, rollback and
 * rethrow when it throws.
 */
#include "database.h"

#include "failure.h"
#include "sqlrun.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// A second instance on the same SQLite file waits this long for the other's
// write to finish before giving up.
constexpr int busyTimeoutMs = 10000;
// SQLite's result code for a file that is not a database, told apart below from a damaged one.
constexpr int sqliteNotADatabase = 26;

// A refusal already worded for the operator, as opposed to a driver's text.
class Refusal : public Failure
{
public:
    using Failure::Failure;
};

// Gives corvane-1, corvane-2 and so on, so each Database has its own named Qt connection.
QString nextConnectionName()
{
    static int counter = 0;
    return u"corvane-%1"_s.arg(++counter);
}

bool markedReadOnly(const QFileInfo &file)
{
    // The mode bits, not only access(): root may write anywhere, yet a file
    // the office marked read-only stays untouched.
    const auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !file.isWritable() || !(file.permissions() & anyWrite);
}

void removeSqliteFiles(const QString &path)
{
    // The database file together with the journal, write-ahead log and shared-memory files SQLite
    // may leave beside it.
    for (const char16_t *suffix : {u"", u"-journal", u"-wal", u"-shm"})
        QFile::remove(path + QString::fromUtf16(suffix));
}

} // namespace

DatabaseLocation DatabaseLocation::parse(const QString &text)
{
    DatabaseLocation location;
    // Anything that does not start like a PostgreSQL URL is taken as a file path, made absolute
    // against the current folder.
    if (text.startsWith(u"postgresql://"_s) || text.startsWith(u"postgres://"_s)) {
        location.kind = Kind::Postgres;
        location.url = QUrl(text, QUrl::StrictMode);
        // The path needs at least two characters, a slash and a name, because openPostgres takes
        // the database name as the path without its slash.
        if (!location.url.isValid() || location.url.host().isEmpty()
            || location.url.path().size() < 2)
            throw Failure(u"The database address %1 is not of the form "
                          "postgresql://user@host:port/dbname."_s
                              .arg(location.displayName()));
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
    // The password is left out so that it never shows in a message.
    return url.toString(QUrl::RemovePassword);
}

std::unique_ptr<Database> Database::open(const DatabaseLocation &location)
{
    // Owned before opening, so that if an open throws, the destructor still removes the
    // connection.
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
    removeConnection();
}

// Does nothing when the connection is already gone, so the destructor may run after a failed open
// has removed it.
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

// A Refusal's text already names the database and goes on as it is; any other Failure's reason is
// wrapped once by refuse.
void Database::rethrowAsRefusal(const Failure &failure) const
{
    if (dynamic_cast<const Refusal *>(&failure))
        throw failure;
    refuse(failure.reason());
}

void Database::openSqlite()
{
    const QFileInfo file(mLocation.path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        refuse(u"the folder %1 does not exist."_s.arg(QDir::toNativeSeparators(folder.filePath())));
    // Whether the file is new decides which checks run and whether files are removed on failure.
    const bool creating = !file.exists();
    if (!creating && file.isDir())
        refuse(u"it is a folder, not a database file."_s);
    if (!creating && !file.isReadable())
        refuse(u"the file cannot be read (no permission)."_s);
    if (!creating && markedReadOnly(file))
        refuse(u"the file is read-only."_s);
    if (!folder.isWritable())
        refuse(u"its folder is read-only, so changes cannot be saved there."_s);

    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, mConnectionName);
    db.setDatabaseName(mLocation.path);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(busyTimeoutMs));
    if (!db.open()) {
        const QString error = db.lastError().text();
        // The local handle is dropped before removeConnection, so no copy of the connection is
        // still held when it is removed.
        db = QSqlDatabase();
        removeConnection();
        if (creating)
            removeSqliteFiles(mLocation.path);
        refuse(error);
    }
    mDialect = SqlDialect::forDriver(db.driverName());

    try {
        if (!creating) {
            // Read-only checks first: nothing is written to a file that is not ours.
            QSqlQuery check(db);
            if (!check.exec(u"PRAGMA quick_check"_s)) {
                if (check.lastError().nativeErrorCode().toInt() == sqliteNotADatabase)
                    refuse(u"the file is not a database."_s);
                refuse(u"the file is damaged (%1)."_s.arg(check.lastError().databaseText()));
            }
            // quick_check answers a single row "ok" for a sound file; otherwise its first row
            // describes the damage and is shown.
            if (!check.next() || check.value(0).toString() != u"ok")
                refuse(u"the file is damaged (%1)."_s.arg(check.value(0).toString()));
        }
        ensureSchema();
        // WAL lets another instance read while this one writes; synchronous FULL makes each commit
        // reach the disk before it returns.
        QSqlQuery(db).exec(u"PRAGMA journal_mode=WAL"_s);
        QSqlQuery(db).exec(u"PRAGMA synchronous=FULL"_s);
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
    // The path without its leading slash: /payroll gives the database name payroll.
    db.setDatabaseName(mLocation.url.path().mid(1));
    // libpq's connect_timeout, in seconds.
    db.setConnectOptions(u"connect_timeout=15"_s);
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

// Adds the tables and fields that are missing, all in one transaction; what
// exists is never changed.
void Database::ensureSchema()
{
    const QSqlDatabase db = connection();
    inWriteTransaction([&] {
        for (const TableSchema *table : Schema::tables()) {
            // An empty column list is taken to mean the table does not exist yet, so it is created
            // whole.
            const QStringList existing = mDialect->columns(db, table->name);
            auto perform = [&](const QString &sql, const QString &what) {
                try {
                    runSql(db, sql);
                } catch (const Failure &failure) {
                    refuse(u"%1 is missing and cannot be added (%2)."_s.arg(what, failure.reason()));
                }
            };
            const QString tableName = u"the table \"%1\""_s.arg(table->name);
            if (existing.isEmpty()) {
                perform(mDialect->createTable(db, *table), tableName);
                continue;
            }
            for (const QString &field : table->fields) {
                if (existing.contains(field))
                    continue;
                const QString what = u"the field \"%1\" of %2"_s.arg(field, tableName);
                // Its uniqueness could not be enforced over the rows already there.
                if (field == table->wholeNumberField)
                    refuse(u"%1 is missing and cannot be added."_s.arg(what));
                perform(mDialect->addTextColumn(db, *table, field), what);
            }
            for (const QString &sql : mDialect->addOrderKey(db, *table))
                perform(sql, u"the order key of %1"_s.arg(tableName));
        }
    });
}

void Database::inWriteTransaction(const std::function<void()> &body) const
{
    const QSqlDatabase db = connection();
    // The rollback's own result is ignored, so the exception that reaches the caller is the
    // body's.
    runSql(db, mDialect->beginWrite());
    try {
        body();
        runSql(db, u"COMMIT"_s);
    } catch (...) {
        QSqlQuery(db).exec(u"ROLLBACK"_s);
        throw;
    }
}

} // namespace corvane
