#pragma once

#include "packedrow.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace corvane {

// The rows of one full read of a table, in table order, packed one after the
// other into a few large blocks: a hundred thousand employees cost a few
// dozen allocations, not one per row. Never changed once built, so any
// number of data controls share it.
//
// Beside the rows it keeps their keys and the values of one whole-number
// field (the employee id) in arrays of their own, so that a search by id
// scans 800 KB instead of touching every row.
class StoredRows
{
public:
    class Builder
    {
    public:
        // indexedField: the whole-number field to keep beside the rows, or -1.
        Builder(int fieldCount, int indexedField, int expectedRows = 0);
        // The next field of the row being read. Called for every value of a
        // full read, hence inline.
        void add(const char *utf8, qsizetype size)
        {
            if (mAdded == 0)
                beginRow();
            if (mRowLength + size > mRoom)
                makeRoom(size);
            if (size > 0)
                std::memcpy(mRow + mRowLength, utf8, size_t(size));
            mRowLength += size;
            const quint32 end = quint32(mRowLength - mHeader);
            std::memcpy(mRow + mAdded * sizeof end, &end, sizeof end);
            ++mAdded;
        }
        void add(const QString &text);
        void finishRow(qint64 key);
        std::shared_ptr<const StoredRows> finish();

    private:
        void beginRow();
        void makeRoom(qsizetype bytes);

        std::shared_ptr<StoredRows> mRows;
        char *mRow = nullptr;     // where the row being built begins
        qsizetype mRowLength = 0; // its bytes so far, offsets included
        qsizetype mRoom = 0;      // bytes from mRow to the end of its block
        qsizetype mNextBlock;
        qsizetype mHeader;        // the row's offsets, 32 bits per field
        int mAdded = 0;
    };

    int size() const { return int(mRows.size()); }
    int fieldCount() const { return mFieldCount; }
    int indexedField() const { return mIndexedField; }
    RowView row(int index) const { return RowView(mRows[index], mFieldCount, mKeys[index]); }
    // The index of the row with this key, or -1.
    int indexOfKey(qint64 key) const;
    // The first row from `from` on whose field holds the whole number and
    // that `skip` does not pass over, or -1.
    int findWhole(int field, qint64 number, int from, const std::function<bool(int)> &skip) const;

private:
    StoredRows(int fieldCount, int indexedField) : mFieldCount(fieldCount), mIndexedField(indexedField) {}

    int mFieldCount;
    int mIndexedField;
    std::vector<std::unique_ptr<char[]>> mBlocks;
    std::vector<const char *> mRows;
    std::vector<qint64> mKeys;
    std::vector<qint64> mNumbers;
    bool mKeysAscending = true;
};

// Whether the field holds this number, blanks around it allowed. Whole
// numbers compare exactly as 64-bit integers: through a double, neighbouring
// 17-digit ids would compare equal.
bool holdsWhole(RowView row, int field, qint64 number);
bool holdsNumber(RowView row, int field, double number);

} // namespace corvane
