// Vetting an SQLite file before anything is written to it: its folder and
// permissions, its pages and its tables. A damaged file, or another
// program's, is left exactly as it was.

#include "database.h"

#include "failure.h"
#include "sqlitecheck.h"
#include "sqlrun.h"
#include "writeaccess.h"

#include "diagnosticlog.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

void Database::checkSqliteFile() const
{
    const QFileInfo file(mLocation.path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        refuse(u"the folder %1 does not exist."_s.arg(QDir::toNativeSeparators(folder.filePath())));
    // SQLite follows a link, and writes its journal beside the file it
    // leads to: each must be an ordinary file, or none yet.
    const QString target = file.exists() ? file.canonicalFilePath() : mLocation.path;
    for (const char16_t *suffix : sqliteFileSuffixes)
        if (const QString notOrdinary = notAnOrdinaryFile(target + QString::fromUtf16(suffix));
            !notOrdinary.isEmpty())
            refuse(notOrdinary);
    if (file.exists()) {
        if (file.isDir())
            refuse(u"it is a folder, not a database file."_s);
        if (!file.isReadable())
            refuse(u"the file cannot be read (no permission)."_s);
        if (markedReadOnly(file))
            refuse(u"the file is read-only."_s);
    }
    // SQLite writes its journal beside the file.
    if (!folderTakesNewFiles(folder.filePath()))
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
        refuseAnotherProgramsDatabase(foreign);
}

void Database::refuseAnotherProgramsDatabase(const QStringList &foreign) const
{
    refuse(u"it is another program's database (it holds %1, which Corvane does not "
           "know), so Corvane leaves it as it is."_s
               .arg(foreign.join(u", "_s)));
}

// A server database that holds other programs' tables and none of Corvane's
// is another program's, and gets no tables added. Corvane's tables beside
// others' in one database are the office's own arrangement and stay usable.
void Database::checkPostgresTables() const
{
    QSqlQuery query = runSql(connection(), u"SELECT table_name FROM information_schema.tables "
                                           "WHERE table_schema = current_schema() "
                                           "ORDER BY table_name"_s);
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    const QStringList foreign = SqliteCheck::foreignTables(tables);
    if (!foreign.isEmpty() && foreign.size() == tables.size())
        refuseAnotherProgramsDatabase(foreign);
}

// A new file is made empty for the owner only before SQLite opens it
// (SQLite gives its -wal and -shm files the database's mode); one that exists
// is narrowed to the owner once, which the log says.
bool Database::makeOrNarrowSqliteFile() const
{
    const QByteArray path = QFile::encodeName(mLocation.path);
    if (QFileInfo::exists(mLocation.path)) {
        const QString target = QFileInfo(mLocation.path).canonicalFilePath();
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
        refuse(u"the file cannot be made (%1)."_s.arg(QString::fromLocal8Bit(std::strerror(errno))));
    ::close(descriptor);
    return true;
}

} // namespace corvane
