/*
 * Implements SqlDialect for PostgreSQL, using identity columns as the order key, ILIKE for
 * caseless search and numeric casts for amounts. In place of a data version, a changemark table
 * holds each write transaction's id. beginChange locks that table's rows so that stores follow one
 * another, and endChange writes the new id. The dialect reports that its connection may be lost,
 * so the reconnecting code reopens it.
 */
#pragma once

#include "sqldialect.h"

namespace corvane {

// The PostgreSQL engine: a server's database shared by several
// workstations, opened by Qt's QPSQL driver. Its SQL is in
// postgresdialect.cpp; opening and vetting the database, its failures, the
// copy into a backup file and adding rows in postgresconnection.cpp.
//
// PostgreSQL keeps a hidden identity column as the insertion-order key.
class PostgresDialect : public SqlDialect
{
public:
    QString beginWrite() const override;
    QString orderKey() const override;
    QString createTable(const QSqlDatabase &db, const TableSchema &table) const override;
    QStringList addOrderKey(const QSqlDatabase &db, const TableSchema &table) const override;
    // SHARE ROW EXCLUSIVE lets others read but conflicts with any writer, and with itself.
    QStringList lockAgainstWriters(const QSqlDatabase &db, const TableSchema &table) const override;
    QStringList columns(const QSqlDatabase &db, const QString &table) const override;
    qint64 insert(const QSqlDatabase &db, const QString &insertSql,
                  const QVariantList &values) const override;
    bool hasIndex(const QSqlDatabase &db, const QString &name) const override;
    // Backslash, % and _ in the part are escaped so they match literally: "5_%" becomes %5\_\%%.
    std::pair<QString, QVariant> containsCaseless(const QString &column,
                                                  const QString &part) const override;
    QString plainAmountInPaise(const QString &amount, QChar decimalPoint) const override;
    QString foldedAmounts(const QString &amount, QChar decimalPoint) const override;
    QString textsAsJson(const QString &text) const override;
    QString computedOnce() const override;
    QByteArray changeMark(const QSqlDatabase &db) const override;
    QByteArray beginChange(const QSqlDatabase &db) const override;
    QByteArray endChange(const QSqlDatabase &db) const override;
    qint64 rowsChanged(const QSqlDatabase &db) const override;
    // Binds up to 4000 values per statement: ten fields give 400 rows per statement, and flush()
    // sends the rest.
    std::unique_ptr<InsertRows> insertRows(const QSqlDatabase &db, const QString &table,
                                           const QStringList &fields) const override;

    QString driverName() const override;
    DatabaseLocation::Kind kind() const override;
    QString displayName(const DatabaseLocation &location) const override;
    void setUp(QSqlDatabase &db, const DatabaseLocation &location, int lockWaitMs) const override;
    QString notOpened(const QString &error) const override;
    void vetOpened(const QSqlDatabase &db, bool made) const override;
    QString heldByAnother() const override;
    Failure failure(const QSqlDatabase &db, const QSqlError &error) const override;
    bool mayLoseConnection() const override { return true; }

    QList<TableCount> copyInto(const DatabaseLocation &source, const QString &copy) const override;
    QString homeFolder(const DatabaseLocation &location) const override;
    // A database pay on host db1 at port 5433 gives "pay@db1-5433"; any character other than a
    // word character, @, . or - becomes _.
    QString backupName(const DatabaseLocation &location) const override;

protected:
    QStringList orderKeyInIndexes() const override;

private:
    QString selectMarkSql(const QSqlDatabase &db) const;
};

} // namespace corvane
