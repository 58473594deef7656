// The SQLite engine's connection: vetting a file before anything is written
// to it (its folder and permissions, its pages and its tables; a damaged
// file, or another program's, is left exactly as it was), opening it, the
// checkpoint after a large write, and the online backup of the file.

#include "sqlitedialect.h"

#include "diagnosticlog.h"
#include "sqliteapi.h"
#include "sqlitecheck.h"
#include "sqlitefile.h"
#include "sqlrun.h"
#include "writeaccess.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

void checkFile(const DatabaseLocation &location)
{
    const QFileInfo file(location.path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        throw Unusable(u"the folder %1 does not exist."_s.arg(
            QDir::toNativeSeparators(folder.filePath())));
    // SQLite follows a link, and writes its journal beside the file it
    // leads to: each must be an ordinary file, or none yet.
    const QString target = file.exists() ? file.canonicalFilePath() : location.path;
    for (const char16_t *suffix : sqliteFileSuffixes)
        if (const QString notOrdinary = notAnOrdinaryFile(target + QString::fromUtf16(suffix));
            !notOrdinary.isEmpty())
            throw Unusable(notOrdinary);
    if (file.exists()) {
        if (file.isDir())
            throw Unusable(u"it is a folder, not a database file."_s);
        if (!file.isReadable())
            throw Unusable(u"the file cannot be read (no permission)."_s);
        if (markedReadOnly(file))
            throw Unusable(u"the file is read-only."_s);
    }
    // SQLite writes its journal beside the file.
    if (!folderTakesNewFiles(folder.filePath()))
        throw Unusable(u"its folder is read-only, so changes cannot be saved there."_s);
}

// A new file is made empty for the owner only before SQLite opens it
// (SQLite gives its -wal and -shm files the database's mode); one that exists
// is narrowed to the owner once, which the log says. Whether it made the file.
bool makeOrNarrowFile(const DatabaseLocation &location)
{
    const QByteArray path = QFile::encodeName(location.path);
    if (QFileInfo::exists(location.path)) {
        const QString target = QFileInfo(location.path).canonicalFilePath();
        for (const char16_t *suffix : {u"", u"-wal", u"-shm"})
            if (const QString note = narrowToOwner(target + QString::fromUtf16(suffix));
                !note.isEmpty())
                DiagnosticLog::write(DiagnosticLog::Kind::Note, note);
        return false;
    }
    // O_EXCL: a link that leads nowhere is not followed into a new file.
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  ownerOnlyFile);
    if (descriptor < 0)
        throw Unusable(u"the file cannot be made (%1)."_s.arg(
            QString::fromLocal8Bit(std::strerror(errno))));
    ::close(descriptor);
    return true;
}

// Read-only checks before anything is written: a damaged file, or a file of
// another program, is left exactly as it was.
void checkContents(const QSqlDatabase &db)
{
    using Outcome = SqliteCheck::Pages::Outcome;
    const SqliteCheck::Pages pages = SqliteCheck::checkPages(db, false);
    switch (pages.outcome) {
    case Outcome::Unreadable: throw *pages.failure;
    case Outcome::NotADatabase: throw Unusable(u"the file is not a database."_s);
    case Outcome::Damaged: throw Unusable(u"the file is damaged (%1)."_s.arg(pages.detail));
    case Outcome::Sound: break;
    }
    const QStringList foreign = Schema::foreignTables(SqliteCheck::tables(db));
    if (!foreign.isEmpty())
        SqlDialect::refuseAnotherProgramsDatabase(foreign);
}

// A setting of the connection changed for as long as this lives.
class PragmaWhile
{
public:
    PragmaWhile(const QSqlDatabase &db, const QString &pragma, const QString &value)
        : mDb(db), mPragma(pragma)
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

bool sameFile(const QString &one, const QString &other)
{
    const QFileInfo a(one), b(other);
    return a.absoluteFilePath() == b.absoluteFilePath()
           || (a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath());
}

} // namespace

QString SqliteDialect::driverName() const
{
    return u"QSQLITE"_s;
}

DatabaseLocation::Kind SqliteDialect::kind() const
{
    return DatabaseLocation::Kind::Sqlite;
}

QString SqliteDialect::displayName(const DatabaseLocation &location) const
{
    return QDir::toNativeSeparators(location.path);
}

bool SqliteDialect::makeReady(const DatabaseLocation &location) const
{
    checkFile(location);
    return makeOrNarrowFile(location);
}

void SqliteDialect::removeMade(const DatabaseLocation &location) const
{
    removeSqliteFiles(location.path);
}

void SqliteDialect::setUp(QSqlDatabase &db, const DatabaseLocation &location, int lockWaitMs) const
{
    db.setDatabaseName(location.path);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(lockWaitMs));
}

void SqliteDialect::vetOpened(const QSqlDatabase &db, bool made) const
{
    addFunctions(db);
    // SQLite opens the file for reading only when it cannot open it for
    // writing: the file's own write probe. (Opening it ourselves would not
    // do: closing any descriptor of the file drops this process's locks.)
    if (sqlite3_db_readonly(sqliteHandle(db), "main") == 1)
        throw Unusable(u"the file is read-only."_s);
    if (!made)
        checkContents(db);
}

void SqliteDialect::settle(const QSqlDatabase &db) const
{
    runSql(db, u"PRAGMA journal_mode=WAL"_s);
    runSql(db, u"PRAGMA synchronous=FULL"_s);
}

QString SqliteDialect::heldByAnother() const
{
    return u"the file is in use by another program. Close that program, then start Corvane "
           "again."_s;
}

// Copying the log into the database file (the checkpoint, a fifth of such a
// write's time) is left out of its commit and runs on a thread of its own.
std::future<void> SqliteDialect::writeLarge(const QSqlDatabase &db,
                                            const std::function<void()> &write) const
{
    {
        const PragmaWhile noCheckpoint(db, u"wal_autocheckpoint"_s, u"0"_s);
        write();
    }
    const QByteArray path = sqlite3_db_filename(sqliteHandle(db), "main");
    return std::async(std::launch::async, checkpoint, path);
}

bool SqliteDialect::missing(const DatabaseLocation &location) const
{
    return !QFileInfo::exists(location.path);
}

bool SqliteDialect::isDatabaseFile(const DatabaseLocation &location, const QString &path) const
{
    return sameFile(location.path, path);
}

// The online backup copies the pages of the file as one read transaction
// sees them; the rows are counted in that same transaction, to be checked
// against the copy.
QList<TableCount> SqliteDialect::copyInto(const DatabaseLocation &source,
                                          const QString &copy) const
{
    QList<TableCount> counts;
    {
        SqliteFile from(source.path, true);
        SqliteFile to(copy, false);
        runSql(from.db(), u"BEGIN"_s);
        for (const TableSchema *table : Schema::dataTables())
            counts.append({table->name, countRows(from.db(), table->name)});
        sqlite3 *destination = sqliteHandle(to.db());
        sqlite3_backup *backup
                = sqlite3_backup_init(destination, "main", sqliteHandle(from.db()), "main");
        if (!backup)
            throw sqliteFailure(sqlite3_errcode(destination),
                                QString::fromUtf8(sqlite3_errmsg(destination)), copy);
        const int status = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        QSqlQuery(from.db()).exec(u"COMMIT"_s);
        if (status != SQLITE_DONE)
            throw sqliteFailure(status, QString::fromUtf8(sqlite3_errstr(status)), copy);
    }
    // The copied header says WAL, as the database does; a backup is one
    // self-contained file, readable from read-only media too.
    SqliteFile copied(copy, false);
    runSql(copied.db(), u"PRAGMA journal_mode=DELETE"_s);
    return counts;
}

QString SqliteDialect::homeFolder(const DatabaseLocation &location) const
{
    return QFileInfo(location.path).absolutePath();
}

QString SqliteDialect::backupName(const DatabaseLocation &location) const
{
    return QFileInfo(location.path).fileName();
}

// Daily copies of an SQLite database were once named after its file without
// the suffix (corvane-2025-03-14.sqlite for corvane.sqlite).
QString SqliteDialect::earlierBackupName(const DatabaseLocation &location) const
{
    return QFileInfo(location.path).completeBaseName();
}

} // namespace corvane
