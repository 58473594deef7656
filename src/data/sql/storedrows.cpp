/*
 * Builds StoredRows by packing rows into shared blocks. Each row starts with one 32-bit end offset
 * per field, measured from the end of those offsets, followed by the fields' UTF-8 bytes. When a
 * block fills, the Builder moves the partly built row into a new block. finishRow records the
 * row's start and key, and for the indexed field either its whole number or notWhole. finish hands
 * the result over as shared and immutable. Lookups use the side arrays: indexOfKey binary-searches
 * the keys while they stay strictly ascending, and findWhole compares the indexed numbers before
 * falling back to parsing text.
 */
#include "storedrows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace corvane {

namespace {

using Offset = quint32;

// Blocks grow from small (a table of three credentials) to this size.
constexpr qsizetype firstBlock = 4 * 1024;
constexpr qsizetype largestBlock = 1024 * 1024;

// Marks an indexed value that is not a plain whole number; such rows are
// compared the slow way.
constexpr qint64 notWhole = std::numeric_limits<qint64>::min();

// Only spaces are trimmed, not tabs. One leading plus sign is dropped because from_chars does not
// accept it: " +42 " gives "42".
QByteArrayView trimmedNumber(QByteArrayView text)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    if (begin < end && *begin == '+')
        ++begin;
    return QByteArrayView(begin, end - begin);
}

std::optional<qint64> wholeIn(QByteArrayView text)
{
    qint64 whole;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
    // The whole text must be consumed: "42x" or an empty text gives nothing, and so does a value
    // beyond the 64-bit range.
    if (error == std::errc() && end == text.data() + text.size())
        return whole;
    return std::nullopt;
}

// The whole text as a number; blanks around it are allowed.
std::optional<double> numberIn(QByteArrayView text)
{
    const QByteArrayView number = trimmedNumber(text);
    if (const std::optional<qint64> whole = wholeIn(number))
        return double(*whole);
    // Whole numbers are tried first so they are read exactly; anything else, such as "1.5" or
    // "1e3", is then tried as a double.
    double real;
    const char *end = number.data() + number.size();
    const auto [realEnd, error] = std::from_chars(number.data(), end, real);
    if (error == std::errc() && realEnd == end && !number.isEmpty())
        return real;
    return std::nullopt;
}

} // namespace

bool holdsNumber(RowView row, int field, double number)
{
    const std::optional<double> value = numberIn(row.utf8(field));
    return value && *value == number;
}

bool holdsWhole(RowView row, int field, qint64 number)
{
    if (const std::optional<qint64> whole = wholeIn(trimmedNumber(row.utf8(field))))
        return *whole == number;
    // A text like "42.0" or "1e3" is not whole to from_chars but may still equal the number as a
    // double. That match is trusted only below 2^53, where every whole number has a double of its
    // own, so neighbouring large ids never match each other.
    return holdsNumber(row, field, double(number)) && std::abs(double(number)) < 9007199254740992.0;
}

StoredRows::Builder::Builder(int fieldCount, int indexedField, int expectedRows)
    : mRows(new StoredRows(fieldCount, indexedField)), mNextBlock(firstBlock),
      mHeader(fieldCount * qsizetype(sizeof(Offset)))
{
    mRows->mRows.reserve(expectedRows);
    mRows->mKeys.reserve(expectedRows);
    if (indexedField >= 0)
        mRows->mNumbers.reserve(expectedRows);
}

// A row never straddles two blocks: when the block is full, what the row
// has so far moves to a new one.
void StoredRows::Builder::makeRoom(qsizetype bytes)
{
    // If the row so far plus the new bytes still fit in the current block, nothing moves.
    if (mRowLength + bytes <= mRoom)
        return;
    // A new block takes the growing size (4 KB, 8 KB, 16 KB and so on, up to 1 MB), or more when
    // one row alone needs it. The old block keeps its unused tail.
    const qsizetype size = std::max(mNextBlock, mRowLength + bytes);
    mNextBlock = std::min(mNextBlock * 2, largestBlock);
    std::unique_ptr<char[]> block = std::make_unique_for_overwrite<char[]>(size_t(size));
    if (mRowLength > 0)
        std::memcpy(block.get(), mRow, size_t(mRowLength));
    mRow = block.get();
    mRoom = size;
    mRows->mBlocks.push_back(std::move(block));
}

void StoredRows::Builder::beginRow()
{
    // The offsets are reserved first; add() fills one in as each field ends.
    makeRoom(mHeader);
    mRowLength = mHeader;
}

void StoredRows::Builder::add(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    add(utf8.constData(), utf8.size());
}

void StoredRows::Builder::finishRow(qint64 key)
{
    StoredRows &rows = *mRows;
    Q_ASSERT(mAdded == rows.mFieldCount);
    // A single key that is not above the one before it turns off the binary search in indexOfKey
    // for the life of these rows.
    if (!rows.mKeys.empty() && key <= rows.mKeys.back())
        rows.mKeysAscending = false;
    rows.mRows.push_back(mRow);
    rows.mKeys.push_back(key);
    if (rows.mIndexedField >= 0) {
        const RowView row(mRow, rows.mFieldCount, key);
        const std::optional<qint64> number = wholeIn(row.utf8(rows.mIndexedField));
        // A value that is not a plain whole number is stored as notWhole. So is the lowest qint64
        // itself. Either way the row is later checked by its text.
        rows.mNumbers.push_back(number ? *number : notWhole);
    }
    // The next row begins right after this one, in the same block.
    mRow += mRowLength;
    mRoom -= mRowLength;
    mRowLength = 0;
    mAdded = 0;
}

std::shared_ptr<const StoredRows> StoredRows::Builder::finish()
{
    Q_ASSERT(mAdded == 0);
    return std::move(mRows);
}

int StoredRows::indexOfKey(qint64 key) const
{
    if (!mKeysAscending) {
        const auto found = std::find(mKeys.begin(), mKeys.end(), key);
        return found == mKeys.end() ? -1 : int(found - mKeys.begin());
    }
    const auto found = std::lower_bound(mKeys.begin(), mKeys.end(), key);
    return found != mKeys.end() && *found == key ? int(found - mKeys.begin()) : -1;
}

int StoredRows::findWhole(int field, qint64 number, int from,
                          const std::function<bool(int)> &skip) const
{
    // A search for notWhole itself cannot use the index, because that value marks the rows that
    // must be checked by text.
    const bool indexed = field == mIndexedField && number != notWhole;
    for (int index = std::max(from, 0); index < size(); ++index) {
        // On the indexed field, an exact number decides at once; only rows marked notWhole are
        // parsed.
        const bool matches = indexed ? mNumbers[index] == number
                                           || (mNumbers[index] == notWhole
                                               && holdsWhole(row(index), field, number))
                                     : holdsWhole(row(index), field, number);
        if (matches && !skip(index))
            return index;
    }
    return -1;
}

} // namespace corvane
