#pragma once

#include <QString>
#include <QUrl>

namespace corvane {

// Where the data lives: an SQLite file, or a PostgreSQL database named by a
// postgresql://user@host:port/dbname address.
struct DatabaseLocation
{
    enum class Kind { Sqlite, Postgres };

    Kind kind = Kind::Sqlite;
    QString path;
    QUrl url;

    static DatabaseLocation parse(const QString &text);
    // corvane.sqlite in the per-user data folder.
    static DatabaseLocation standard();
    // The location as shown in messages; a password in the address is left out.
    QString displayName() const;
};

} // namespace corvane
