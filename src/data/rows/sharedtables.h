#pragma once

#include "database.h"
#include "packedrow.h"
#include "snapshot.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace corvane {

struct TableSchema;
struct WriteMarks;

// The latest rows of one table (or its last row alone) as this connection
// read them, shared by every row store on it, with the database's change mark at the time. A refresh
// while the mark has not moved takes these rows as they are; otherwise it
// reads the table again.
class SharedTable
{
public:
    SharedTable(const Database &database, const TableSchema &table, TableRows rows);

    // The table as stored now.
    Snapshot current();

private:
    friend class SharedTables;

    // A row stored through this connection, in the shared rows; false when
    // it has no place there.
    bool take(qint64 key, const std::optional<PackedRow> &row);
    void forget();

    const Database &mDatabase;
    const TableSchema &mTable;
    const TableRows mRows;
    std::optional<Snapshot> mLatest;
    QByteArray mMark;
    int mLastRowCount = -1;
};

// One connection's shared tables. A table is kept while a row store uses it.
//
// A store through this connection moves the database's change mark without
// anyone else's change in between: then the shared rows take the stored row
// in place and stay current, so that the other stores' next refresh costs
// nothing. This holds only when the rows the store says it changed are all the
// rows its transaction changed; a transaction that wrote more, or that nobody
// describes, leaves every shared table behind the mark, and each is read
// again at its next refresh.
class SharedTables : public Database::Companion
{
public:
    explicit SharedTables(const Database &database) : mDatabase(database) {}

    // The tables as this connection last read them, shared by its row stores.
    static SharedTables &of(const Database &database);

    std::shared_ptr<SharedTable> table(const TableSchema &table, TableRows rows = TableRows::All);

    // A row write after its transaction committed: `rowsChanged` rows of
    // `table` with the key `key` changed, and that key now holds `row`
    // (nothing: no row has it). `rowsElsewhere` rows of other tables were
    // written beside it (its history): those tables are read again.
    void written(const WriteMarks &marks, const TableSchema &table, qint64 key,
                 const std::optional<PackedRow> &row, qint64 rowsChanged, qint64 rowsElsewhere = 0);
    // Every table is read again at its next refresh.
    void forgetAll();
    void connectionReopened() override { forgetAll(); }

private:
    const Database &mDatabase;
    std::map<std::pair<QString, TableRows>, std::weak_ptr<SharedTable>> mTables;
};

} // namespace corvane
