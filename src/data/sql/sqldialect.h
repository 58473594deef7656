#pragma once

#include "schema.h"
#include "storedrows.h"

#include <QSqlDatabase>
#include <QStringList>

#include <memory>

namespace corvane {

// What differs between SQLite and PostgreSQL: how rows keep the order in
// which they were added, how a table is created, how a write transaction
// begins, how a whole table is read quickly and how a connection tells that
// something was stored since it last looked.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    static std::unique_ptr<SqlDialect> forDriver(const QString &driverName);

    QString quoted(const QSqlDatabase &db, const QString &identifier) const;

    virtual QString beginWrite() const = 0;
    // An expression that gives each row's insertion-order key.
    virtual QString orderKey() const = 0;
    virtual QString createTable(const QSqlDatabase &db, const TableSchema &table) const = 0;
    virtual QString addTextColumn(const QSqlDatabase &db, const TableSchema &table,
                                  const QString &field) const;
    // The statements that add the hidden order key to an existing table, if any are needed.
    virtual QStringList addOrderKey(const QSqlDatabase &db, const TableSchema &table) const = 0;
    // Inside a write transaction: keeps every other writer of the table
    // waiting until the transaction ends, so that what it read stays true
    // until it commits. Empty where beginWrite() does so already.
    virtual QStringList lockAgainstWriters(const QSqlDatabase &db, const TableSchema &table) const;
    virtual QString createIndex(const QSqlDatabase &db, const IndexSchema &index) const;
    // The names of the indexes the database holds.
    virtual QStringList indexes(const QSqlDatabase &db) const = 0;
    // The table's columns as stored; empty when the table does not exist.
    virtual QStringList columns(const QSqlDatabase &db, const QString &table) const = 0;
    // Runs an INSERT statement already prepared and bound, returning the new row's key.
    virtual qint64 insert(const QSqlDatabase &db, const QString &insertSql,
                          const QVariantList &values) const = 0;
    // Reads every row of the table in insertion order.
    virtual void readAll(const QSqlDatabase &db, const TableSchema &table,
                         StoredRows::Builder &rows) const;

    // A mark that moves whenever anything is stored in the database, through
    // this connection or any other; empty when it cannot be told.
    virtual QByteArray changeMark(const QSqlDatabase &db) const = 0;
    // First thing in a write transaction: the mark before it. Nobody else
    // stores anything until the transaction ends.
    virtual QByteArray beginChange(const QSqlDatabase &db) const = 0;
    // Last thing in a write transaction: moves the mark past it; the new mark.
    virtual QByteArray endChange(const QSqlDatabase &db) const = 0;
    // Rows inserted, updated or deleted through this connection so far: the
    // difference across a transaction is how many rows it changed.
    virtual qint64 rowsChanged(const QSqlDatabase &db) const = 0;

protected:
    QString selectAllSql(const QSqlDatabase &db, const TableSchema &table) const;
    // The UNIQUE (...) clause of fields unique together; empty when none.
    QString uniqueTogether(const QSqlDatabase &db, const TableSchema &table) const;
};

} // namespace corvane
