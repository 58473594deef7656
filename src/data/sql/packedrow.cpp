/*
 * Stores a row as one buffer: a header of cumulative end offsets, one 32-bit value per field, then
 * every field's UTF-8 bytes back to back. Builder gathers the texts field by field and finish()
 * hands them to of(), which writes the header and copies the bytes. RowView::utf8 then slices a
 * field out between the previous field's end and its own.
 */
#include "packedrow.h"

#include <cstring>

namespace corvane {

namespace {
using Offset = quint32;

Offset offsetAt(const char *packed, int index)
{
    Offset value;
    // memcpy reads the offset without assuming the pointer is aligned for a quint32.
    std::memcpy(&value, packed + index * sizeof(Offset), sizeof(Offset));
    return value;
}
} // namespace

QByteArrayView RowView::utf8(int field) const
{
    Q_ASSERT(field >= 0 && field < mFieldCount);
    const qsizetype header = mFieldCount * sizeof(Offset);
    // Only ends are stored, so a field starts where the one before it ends: for "ab", "", "xyz"
    // the header is 2, 2, 5, so field 2 spans bytes 2 to 5 and field 1 is empty.
    const Offset begin = field == 0 ? 0 : offsetAt(mPacked, field - 1);
    const Offset end = offsetAt(mPacked, field);
    return QByteArrayView(mPacked + header + begin, end - begin);
}

QStringList RowView::texts() const
{
    QStringList result;
    result.reserve(mFieldCount);
    for (int field = 0; field < mFieldCount; ++field)
        result.append(text(field));
    return result;
}

PackedRow PackedRow::of(const Utf8Texts &texts, qint64 key)
{
    PackedRow row;
    row.mKey = key;
    row.mFieldCount = int(texts.size());
    const qsizetype header = texts.size() * sizeof(Offset);
    row.mData.resize(header + texts.bytes().size());
    char *data = row.mData.data();
    Offset end = 0;
    for (qsizetype field = 0; field < texts.size(); ++field) {
        end += Offset(texts.at(field).size());
        std::memcpy(data + field * sizeof(Offset), &end, sizeof(Offset));
    }
    if (!texts.bytes().isEmpty())
        std::memcpy(data + header, texts.bytes().data(), size_t(texts.bytes().size()));
    return row;
}

PackedRow::Builder::Builder(int fieldCount) : mFieldCount(fieldCount) {}

void PackedRow::Builder::add(const char *utf8, qsizetype size)
{
    Q_ASSERT(mTexts.size() < mFieldCount);
    mTexts.appendUtf8(QByteArrayView(utf8, size));
}

void PackedRow::Builder::add(const QString &text)
{
    Q_ASSERT(mTexts.size() < mFieldCount);
    mTexts.append(text);
}

PackedRow PackedRow::Builder::finish(qint64 key)
{
    Q_ASSERT(mTexts.size() == mFieldCount);
    return PackedRow::of(mTexts, key);
}

} // namespace corvane
