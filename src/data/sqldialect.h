#pragma once

#include "packedrow.h"
#include "schema.h"

#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <memory>

namespace corvane {

// What differs between SQLite and PostgreSQL: how rows keep the order in
// which they were added, how a table is created, how a write transaction
// begins and how a whole table is read quickly.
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
    // The table's columns as stored; empty when the table does not exist.
    virtual QStringList columns(const QSqlDatabase &db, const QString &table) const = 0;
    // Runs an INSERT statement already prepared and bound, returning the new row's key.
    virtual qint64 insert(const QSqlDatabase &db, const QString &insertSql,
                          const QVariantList &values) const = 0;
    // Reads every row of the table in insertion order.
    virtual void readAll(const QSqlDatabase &db, const TableSchema &table,
                         const std::function<void(PackedRow &&)> &sink) const;

protected:
    QString selectAllSql(const QSqlDatabase &db, const TableSchema &table) const;
    // The UNIQUE (...) clause of fields unique together; empty when none.
    QString uniqueTogether(const QSqlDatabase &db, const TableSchema &table) const;
};

} // namespace corvane
