#pragma once

#include "utf8texts.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace corvane {

// One row laid out as the end offsets of its fields (32 bits each) followed
// by their UTF-8 bytes. A view does not own the bytes: it is valid while the
// snapshot or the PackedRow it came from lives.
class RowView
{
public:
    RowView() = default;
    RowView(const char *packed, int fieldCount, qint64 key)
        : mPacked(packed), mFieldCount(fieldCount), mKey(key)
    {}

    qint64 key() const { return mKey; }
    int fieldCount() const { return mFieldCount; }
    QByteArrayView utf8(int field) const;
    QString text(int field) const { return QString::fromUtf8(utf8(field)); }
    QStringList texts() const;

private:
    const char *mPacked = nullptr;
    int mFieldCount = 0;
    qint64 mKey = 0;
};

// One row in a buffer of its own, laid out as a RowView reads it: a row read
// back after a store, which a data control keeps beside the shared rows.
class PackedRow
{
public:
    PackedRow() = default;
    // The texts as a row of their own, in one allocation.
    static PackedRow of(const Utf8Texts &texts, qint64 key = 0);

    // Builds a row field by field: call add() once per field, in order.
    class Builder
    {
    public:
        explicit Builder(int fieldCount);
        void add(const char *utf8, qsizetype size);
        void add(const QString &text);
        PackedRow finish(qint64 key);

    private:
        int mFieldCount;
        Utf8Texts mTexts;
    };

    RowView view() const { return RowView(mData.constData(), mFieldCount, mKey); }
    qint64 key() const { return mKey; }
    int fieldCount() const { return mFieldCount; }
    QByteArrayView utf8(int field) const { return view().utf8(field); }
    QString text(int field) const { return view().text(field); }
    QStringList texts() const { return view().texts(); }

private:
    qint64 mKey = 0;
    int mFieldCount = 0;
    QByteArray mData;
};

} // namespace corvane
