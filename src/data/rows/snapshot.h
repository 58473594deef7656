#pragma once

#include "packedrow.h"
#include "storedrows.h"

#include <QHash>
#include <QList>

#include <memory>

namespace corvane {

// The rows a row store sees, in table order: the rows of a full read,
// shared with every other store on the same table, and over them what this
// store has changed since (copy on write, row by row): rows replaced by its
// own copy, rows gone, rows added after the last. Copying a snapshot costs
// next to nothing; so does comparing whether two are still the same.
class Snapshot
{
public:
    Snapshot() = default;
    explicit Snapshot(std::shared_ptr<const StoredRows> rows);

    int size() const { return liveBaseRows() + int(mAdded.size()); }
    bool isEmpty() const { return size() == 0; }
    RowView at(int row) const;

    void append(PackedRow row);
    void replace(int index, PackedRow row);
    void removeAt(int index);

    // By key, for a row stored through this connection: takes the row in
    // place of the one with its key, or as a new last row. Returns false when
    // it cannot: a new row whose key is not the highest.
    bool put(PackedRow row);
    void removeKey(qint64 key);

    // The first row from `from` on whose field equals the number, or -1.
    int findNumber(int field, double number, int from) const;
    // The same for a whole number, compared exactly as a 64-bit integer.
    int findWhole(int field, qint64 number, int from) const;

    // Whether the two hold the same rows because one is a copy of the other.
    bool sameRowsAs(const Snapshot &other) const { return mVersion == other.mVersion; }
    // How many rows differ from the full read beneath.
    int changedRows() const { return int(mGone.size() + mOwn.size() + mAdded.size()); }
    // The same rows packed into blocks of their own, as a full read would.
    Snapshot packed() const;

private:
    int baseRows() const { return mBase ? mBase->size() : 0; }
    int liveBaseRows() const { return baseRows() - int(mGone.size()); }
    int baseIndex(int row) const;
    int rowOfBaseIndex(int baseIndex) const;
    int indexOfKey(qint64 key) const;
    void changed();

    std::shared_ptr<const StoredRows> mBase;
    // Indices into mBase, ascending.
    QList<int> mGone;
    // This store's copies, by index into mBase.
    QHash<int, PackedRow> mOwn;
    QList<PackedRow> mAdded;
    quint64 mVersion = 0;
};

} // namespace corvane
