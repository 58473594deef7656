#pragma once

#include "sqlrun.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace corvane {

class Failure;

// Rows added to a table through one prepared statement, used again and
// again. On PostgreSQL it adds many rows at a time, since each statement
// costs a round trip to the server. Into SQLite it adds one row at a time
// through SQLite's own interface: Qt's driver costs ten times as much per
// value, and more the more values a statement has. Runs in whatever
// transaction the connection has open; every failure throws Failure.
class BatchInsert
{
public:
    BatchInsert(const QSqlDatabase &db, const QString &table, const QStringList &fields);
    BatchInsert(const BatchInsert &) = delete;
    BatchInsert &operator=(const BatchInsert &) = delete;

    // The next value, field after field, row after row.
    void add(const QVariant &value);
    // A text in UTF-8, never NULL. Into SQLite the bytes are not copied: they
    // must stay as they are until the row's last value is added.
    void addText(QByteArrayView utf8);
    void addRow(const QVariantList &values);
    // Adds the rows of a batch not yet full.
    void flush();

private:
    QString statement(qsizetype rows) const;
    void addToSqlite(const QVariant &value);
    void bound(int status);
    Failure failure() const;

    QSqlDatabase mDb;
    qsizetype mColumns;
    QSqlQuery mQuery;
    SqliteStatement mStatement;
    int mBound = 0;
    int mRowsPerInsert = 1;
    QString mStart;
    QString mRowMarks;
    QVariantList mValues;
};

} // namespace corvane
