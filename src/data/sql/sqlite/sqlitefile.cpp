/*
 * Opens an SQLite file on a Qt connection of its own and closes and removes that connection when
 * the object goes. Each connection's name comes from a process-wide counter, so two files open at
 * once never share one.
 */
#include "sqlitefile.h"

#include "failure.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

#include <atomic>

using namespace Qt::StringLiterals;

namespace corvane {

SqliteFile::SqliteFile(const QString &path, bool readOnly)
{
    // Atomic, so objects made on different threads still get distinct connection names.
    static std::atomic<int> counter = 0;
    mName = u"corvane-file-%1"_s.arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, mName);
    db.setDatabaseName(path);
    // Either way, a locked file is waited on for up to 4000 ms before the driver reports it busy.
    db.setConnectOptions(readOnly ? u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=4000"_s
                                  : u"QSQLITE_BUSY_TIMEOUT=4000"_s);
    if (!db.open()) {
        const QString why
                = u"The file %1 cannot be opened (%2)."_s.arg(shownPath(path), db.lastError().text());
        throw Failure(why, Failure::Kind::Other, why);
    }
}

SqliteFile::~SqliteFile()
{
    QSqlDatabase::database(mName, false).close();
    QSqlDatabase::removeDatabase(mName);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace corvane
