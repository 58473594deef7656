/*
 * Gives each row store its own view of a table's rows over one shared, unchanging base read. Each
 * snapshot layers over the base a sorted list of base indices that are gone, its own replacement
 * rows keyed by base index, and rows added after the last. A row number maps to a base index by
 * skipping gone indices. Numbers at or past the count of live base rows fall into the added rows.
 * Every change takes a fresh version from a process-wide counter, so sameRowsAs() holds only
 * between unchanged copies. packed() folds the overlay into a new base once it grows.
 */
#include "snapshot.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace corvane {

namespace {
quint64 nextVersion()
{
    // The counter is atomic, so versions stay distinct across threads. Counting starts from 1, so
    // a default-built snapshot's version 0 never equals a counted one.
    static std::atomic<quint64> last = 0;
    return ++last;
}
} // namespace

Snapshot::Snapshot(std::shared_ptr<const StoredRows> rows)
    : mBase(std::move(rows)), mVersion(nextVersion())
{}

void Snapshot::changed()
{
    mVersion = nextVersion();
}

// The row-th of the base rows still here: row plus the number of gone rows
// before it. mGone[j] - j grows with j, so a binary search finds that number.
int Snapshot::baseIndex(int row) const
{
    // Traced: with mGone {2, 5} and row 3, middle 1 gives 5-1=4 > 3 and high becomes 1, then
    // middle 0 gives 2-0=2 <= 3 and low becomes 1, so the result is base index 4. The live base
    // rows are 0, 1, 3 and 4.
    int low = 0;
    int high = int(mGone.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        if (mGone.at(middle) - middle <= row)
            low = middle + 1;
        else
            high = middle;
    }
    return row + low;
}

int Snapshot::rowOfBaseIndex(int baseIndex) const
{
    // The inverse of baseIndex() for an index that is not itself gone. With mGone {2, 5}, base 4
    // has one gone index below it, so it is row 3.
    return baseIndex - int(std::lower_bound(mGone.begin(), mGone.end(), baseIndex) - mGone.begin());
}

RowView Snapshot::at(int row) const
{
    const int live = liveBaseRows();
    if (row >= live)
        return mAdded.at(row - live).view();
    const int index = baseIndex(row);
    // The emptiness check spares a hash lookup in the common case of a snapshot with no copies of
    // its own.
    if (!mOwn.isEmpty()) {
        const auto own = mOwn.constFind(index);
        if (own != mOwn.constEnd())
            return own->view();
    }
    return mBase->row(index);
}

void Snapshot::append(PackedRow row)
{
    mAdded.append(std::move(row));
    changed();
}

void Snapshot::replace(int index, PackedRow row)
{
    const int live = liveBaseRows();
    // A base row is never written; its replacement goes into mOwn, so the base stays shared with
    // every other snapshot over it.
    if (index >= live)
        mAdded[index - live] = std::move(row);
    else
        mOwn.insert(baseIndex(index), std::move(row));
    changed();
}

void Snapshot::removeAt(int index)
{
    const int live = liveBaseRows();
    if (index >= live) {
        mAdded.removeAt(index - live);
    } else {
        // The row's own copy, if any, is dropped, and its base index is inserted in order, keeping
        // mGone ascending for the binary searches.
        const int gone = baseIndex(index);
        mOwn.remove(gone);
        mGone.insert(std::lower_bound(mGone.begin(), mGone.end(), gone) - mGone.begin(), gone);
    }
    changed();
}

int Snapshot::indexOfKey(qint64 key) const
{
    const int index = mBase ? mBase->indexOfKey(key) : -1;
    // A key whose base row is gone may since have been appended again, so the search goes on into
    // the added rows, which are scanned one by one.
    if (index >= 0 && !std::binary_search(mGone.begin(), mGone.end(), index))
        return rowOfBaseIndex(index);
    for (int added = 0; added < mAdded.size(); ++added)
        if (mAdded.at(added).key() == key)
            return liveBaseRows() + added;
    return -1;
}

bool Snapshot::put(PackedRow row)
{
    const int index = indexOfKey(row.key());
    if (index >= 0) {
        replace(index, std::move(row));
        return true;
    }
    // Appending keeps the last row's key the highest. For example, with a last key of 40, key 41
    // is appended and key 35 is refused. An empty snapshot takes any key.
    if (!isEmpty() && at(size() - 1).key() >= row.key())
        return false;
    append(std::move(row));
    return true;
}

void Snapshot::removeKey(qint64 key)
{
    const int index = indexOfKey(key);
    if (index >= 0)
        removeAt(index);
}

int Snapshot::findNumber(int field, double number, int from) const
{
    // A whole number below 2^53 in magnitude is exact as a double, so it goes to the integer
    // search. Any other number is compared row by row.
    if (std::trunc(number) == number && std::abs(number) < 9007199254740992.0)
        return findWhole(field, qint64(number), from);
    for (int row = std::max(from, 0); row < size(); ++row)
        if (holdsNumber(at(row), field, number))
            return row;
    return -1;
}

// The base rows are scanned through their id array; rows this store
// replaced or removed are passed over there, and its own copies (a handful)
// are looked at one by one.
int Snapshot::findWhole(int field, qint64 number, int from) const
{
    from = std::max(from, 0);
    const int live = liveBaseRows();
    if (from < live) {
        const int start = baseIndex(from);
        // The base search starts at the base index of `from` and skips indices that this snapshot
        // replaced or removed; those replaced are checked next from mOwn.
        int found = mBase->findWhole(field, number, start, [this](int index) {
            return mOwn.contains(index) || std::binary_search(mGone.begin(), mGone.end(), index);
        });
        // An own copy wins when it lies at or after the start and before the base match. Its key
        // is a base index, and it is never gone, because removeAt() drops it from mOwn.
        for (auto own = mOwn.constBegin(); own != mOwn.constEnd(); ++own)
            if (own.key() >= start && (found < 0 || own.key() < found)
                && holdsWhole(own->view(), field, number))
                found = own.key();
        if (found >= 0)
            return rowOfBaseIndex(found);
    }
    // The added rows are searched only after no live base row matched, starting at the offset of
    // `from` among them.
    for (int added = std::max(from - live, 0); added < mAdded.size(); ++added)
        if (holdsWhole(mAdded.at(added).view(), field, number))
            return live + added;
    return -1;
}

Snapshot Snapshot::packed() const
{
    // With nothing to fold, the copy keeps its version, so sameRowsAs() still holds against it.
    if (changedRows() == 0 || !mBase)
        return *this;
    const int fieldCount = mBase->fieldCount();
    StoredRows::Builder rows(fieldCount, mBase->indexedField(), size());
    for (int row = 0; row < size(); ++row) {
        const RowView view = at(row);
        for (int field = 0; field < fieldCount; ++field) {
            const QByteArrayView text = view.utf8(field);
            rows.add(text.data(), text.size());
        }
        // Each row is rebuilt field by field from its UTF-8 bytes and keeps its key. The result is
        // a new base with a new version and an empty overlay.
        rows.finishRow(view.key());
    }
    return Snapshot(rows.finish());
}

} // namespace corvane
