/*
 * Keeps the rows beside an array of one field's whole numbers, one per row in the same order;
 * append, replace and removeAt change both lists together, so a row index serves both. findNumber
 * passes whole numbers to findWhole, which scans that array for the indexed field and parses a
 * row's text only where the array holds notWhole. Every other search parses each row's text.
 */
#include "snapshot.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace corvane {

namespace {

// Marks an indexed value that is not a plain whole number; such rows are
// compared the slow way.
constexpr qint64 notWhole = std::numeric_limits<qint64>::min();

// The whole text as a number; blanks around it are allowed.
std::optional<double> numberIn(QByteArrayView text)
{
    // Spaces at both ends and one leading plus sign are dropped, so " +42 " reads as 42.
    const char *begin = text.data();
    const char *end = begin + text.size();
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    if (begin < end && *begin == '+')
        ++begin;
    qint64 whole;
    auto [wholeEnd, wholeError] = std::from_chars(begin, end, whole);
    // The integer parse must use up the whole text: "1.5e3" stops at the point, falls to the
    // double parse and gives 1500.
    if (wholeError == std::errc() && wholeEnd == end)
        return double(whole);
    double real;
    auto [realEnd, realError] = std::from_chars(begin, end, real);
    if (realError == std::errc() && realEnd == end && begin < end)
        return real;
    return std::nullopt;
}

bool fieldEquals(const PackedRow &row, int field, double number)
{
    const std::optional<double> value = numberIn(row.utf8(field));
    return value && *value == number;
}

// A whole number is compared as a 64-bit integer wherever the stored text is
// one: through a double, neighbouring 17-digit ids would compare equal.
bool fieldEqualsWhole(const PackedRow &row, int field, qint64 number)
{
    const QByteArrayView text = row.utf8(field);
    const char *begin = text.data();
    const char *end = begin + text.size();
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    if (begin < end && *begin == '+')
        ++begin;
    qint64 whole;
    auto [wholeEnd, wholeError] = std::from_chars(begin, end, whole);
    if (wholeError == std::errc() && wholeEnd == end)
        return whole == number;
    // Text that is not a plain integer, such as "1e3" or "1000.0", is still compared through
    // fieldEquals as a double, but only for numbers within the bound on this line.
    return fieldEquals(row, field, double(number)) && std::abs(double(number)) < 9007199254740992.0;
}

} // namespace

// Unlike numberIn, this allows no blanks and no plus sign. The integer equal to notWhole is stored
// as notWhole too, so such rows are always compared through their text.
qint64 Snapshot::indexedNumber(const PackedRow &row) const
{
    const QByteArrayView text = row.utf8(mIndexedField);
    qint64 value;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value != notWhole
               ? value
               : notWhole;
}

void Snapshot::append(PackedRow row)
{
    // The number is read before `row` is moved into mRows.
    if (mIndexedField >= 0)
        mNumbers.append(indexedNumber(row));
    mRows.append(std::move(row));
}

void Snapshot::replace(int index, PackedRow row)
{
    if (mIndexedField >= 0)
        mNumbers[index] = indexedNumber(row);
    mRows[index] = std::move(row);
}

void Snapshot::removeAt(int index)
{
    if (mIndexedField >= 0)
        mNumbers.removeAt(index);
    mRows.removeAt(index);
}

int Snapshot::findNumber(int field, double number, int from) const
{
    // 3.0 goes to findWhole as 3; 3.5, or a whole number past the bound, is compared row by row as
    // a double.
    if (std::trunc(number) == number && std::abs(number) < 9007199254740992.0)
        return findWhole(field, qint64(number), from);
    for (int row = from; row < size(); ++row)
        if (fieldEquals(mRows.at(row), field, number))
            return row;
    return -1;
}

int Snapshot::findWhole(int field, qint64 number, int from) const
{
    // When the number sought equals notWhole, the array cannot tell a match from a marker, so
    // every row's text is compared instead.
    if (field == mIndexedField && number != notWhole) {
        for (int row = from; row < size(); ++row) {
            const qint64 value = mNumbers.at(row);
            // A row holding any other whole value cannot match, since its text is exactly that
            // integer; only marked rows are parsed.
            if (value == number
                || (value == notWhole && fieldEqualsWhole(mRows.at(row), field, number)))
                return row;
        }
        return -1;
    }
    for (int row = from; row < size(); ++row)
        if (fieldEqualsWhole(mRows.at(row), field, number))
            return row;
    return -1;
}

} // namespace corvane
