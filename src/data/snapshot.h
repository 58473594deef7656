#pragma once

#include "packedrow.h"

#include <QList>

namespace corvane {

// The rows a data control has read, in table order. Beside them it keeps the
// values of one whole-number field (the employee id) in an array of their
// own, so that a search by id scans 800 KB instead of touching every row of a
// hundred thousand.
class Snapshot
{
public:
    // indexedField: the whole-number field to keep beside the rows, or -1.
    explicit Snapshot(int indexedField = -1) : mIndexedField(indexedField) {}

    int size() const { return int(mRows.size()); }
    bool isEmpty() const { return mRows.isEmpty(); }
    const PackedRow &at(int row) const { return mRows.at(row); }

    void append(PackedRow row);
    void replace(int index, PackedRow row);
    void removeAt(int index);

    // The first row from `from` on whose field equals the number, or -1.
    int findNumber(int field, double number, int from) const;
    // The same for a whole number, compared exactly as a 64-bit integer.
    int findWhole(int field, qint64 number, int from) const;

private:
    qint64 indexedNumber(const PackedRow &row) const;

    int mIndexedField;
    QList<PackedRow> mRows;
    QList<qint64> mNumbers;
};

} // namespace corvane
