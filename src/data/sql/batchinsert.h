#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace corvane {

// The rows of one table added through one prepared statement, the engine's
// way (SqlDialect::insertRows); BatchInsert says how it is used.
class InsertRows
{
public:
    InsertRows(const QSqlDatabase &db, const QString &table, const QStringList &fields);
    virtual ~InsertRows() = default;
    InsertRows(const InsertRows &) = delete;
    InsertRows &operator=(const InsertRows &) = delete;

    virtual void add(const QVariant &value) = 0;
    virtual void addText(QByteArrayView utf8) = 0;
    virtual void flush() = 0;

protected:
    // INSERT INTO the table (its fields) VALUES (?, ...), `rows` times over.
    QString statement(qsizetype rows) const;

    QSqlDatabase mDb;
    qsizetype mColumns;

private:
    QString mStart;
    QString mRowMarks;
};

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
    ~BatchInsert();
    BatchInsert(const BatchInsert &) = delete;
    BatchInsert &operator=(const BatchInsert &) = delete;

    // The next value, field after field, row after row.
    void add(const QVariant &value) { mRows->add(value); }
    // A text in UTF-8, never NULL. Into SQLite the bytes are not copied: they
    // must stay as they are until the row's last value is added.
    void addText(QByteArrayView utf8) { mRows->addText(utf8); }
    void addRow(const QVariantList &values);
    // Adds the rows of a batch not yet full.
    void flush() { mRows->flush(); }

private:
    std::unique_ptr<InsertRows> mRows;
};

// Copies the rows of one table, in the order they were added (`orderKey`),
// into the same table of another database, where they are added in that
// order. Returns the rows copied.
qint64 copyRows(const QSqlDatabase &from, const QString &orderKey, const QString &table,
                const QStringList &fields, const QSqlDatabase &to);

} // namespace corvane
