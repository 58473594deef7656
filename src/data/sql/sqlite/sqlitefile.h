#pragma once

#include <QSqlDatabase>
#include <QString>

namespace corvane {

// An SQLite file reached outside the program's one database: a backup being
// written or read. Usable only on the thread that made it. A file that does
// not open is refused with a Failure worded for the operator.
class SqliteFile
{
public:
    SqliteFile(const QString &path, bool readOnly);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(mName, false); }

private:
    QString mName;
};

// The path as the operator reads it in a message about a file.
QString shownPath(const QString &path);

} // namespace corvane
