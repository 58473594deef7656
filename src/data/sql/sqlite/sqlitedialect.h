#pragma once

#include "sqldialect.h"

namespace corvane {

// The SQLite engine: a database in one file, opened by Qt's QSQLITE driver
// and, where that is slow or lacks something, through SQLite's own interface
// on the same handle (sqliteapi.h). Its SQL is in sqlitedialect.cpp; opening
// and vetting the file, the checkpoint after a large write and the online
// backup in sqliteconnection.cpp; adding rows in sqliteinsert.cpp.
//
// SQLite keeps rows in rowid order. Tables this program creates declare the
// key as INTEGER PRIMARY KEY AUTOINCREMENT, so rowid aliases it and survives
// VACUUM; an older table without it still has a rowid in insertion order.
class SqliteDialect : public SqlDialect
{
public:
    QString beginWrite() const override;
    QString orderKey() const override;
    QString createTable(const QSqlDatabase &db, const TableSchema &table) const override;
    QStringList addOrderKey(const QSqlDatabase &, const TableSchema &) const override;
    QStringList columns(const QSqlDatabase &db, const QString &table) const override;
    qint64 insert(const QSqlDatabase &db, const QString &insertSql,
                  const QVariantList &values) const override;
    void readAll(const QSqlDatabase &db, const TableSchema &table, StoredRows::Builder &rows,
                 TableRows which) const override;
    bool hasIndex(const QSqlDatabase &db, const QString &name) const override;
    std::pair<QString, QVariant> containsCaseless(const QString &column,
                                                  const QString &part) const override;
    QString plainAmountInPaise(const QString &amount, QChar decimalPoint) const override;
    QString textsAsJson(const QString &text) const override;
    QByteArray changeMark(const QSqlDatabase &db) const override;
    QByteArray beginChange(const QSqlDatabase &db) const override;
    QByteArray endChange(const QSqlDatabase &db) const override;
    qint64 rowsChanged(const QSqlDatabase &db) const override;
    std::unique_ptr<InsertRows> insertRows(const QSqlDatabase &db, const QString &table,
                                           const QStringList &fields) const override;
    std::optional<qint64> highestKeyGiven(const QSqlDatabase &db,
                                          const QString &table) const override;

    QString driverName() const override;
    DatabaseLocation::Kind kind() const override;
    QString displayName(const DatabaseLocation &location) const override;
    bool makeReady(const DatabaseLocation &location) const override;
    void removeMade(const DatabaseLocation &location) const override;
    void setUp(QSqlDatabase &db, const DatabaseLocation &location, int lockWaitMs) const override;
    void vetOpened(const QSqlDatabase &db, bool made) const override;
    void settle(const QSqlDatabase &db) const override;
    QString heldByAnother() const override;
    Failure failure(const QSqlDatabase &db, const QSqlError &error) const override;
    std::future<void> writeLarge(const QSqlDatabase &db,
                                 const std::function<void()> &write) const override;

    bool missing(const DatabaseLocation &location) const override;
    bool isDatabaseFile(const DatabaseLocation &location, const QString &path) const override;
    QList<TableCount> copyInto(const DatabaseLocation &source, const QString &copy) const override;
    QString homeFolder(const DatabaseLocation &location) const override;
    QString backupName(const DatabaseLocation &location) const override;
    QString earlierBackupName(const DatabaseLocation &location) const override;

protected:
    QStringList orderKeyInIndexes() const override;

private:
    // The program's own SQL functions, which every connection needs before
    // the program's queries run on it.
    void addFunctions(const QSqlDatabase &db) const;
};

} // namespace corvane
