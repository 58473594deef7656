#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace corvane {

// One row of a snapshot, kept as a single UTF-8 buffer: the end offsets of
// the fields followed by their bytes. A hundred thousand employees of 21
// fields each fit in a few tens of megabytes this way, where a QString per
// value would take several times that.
class PackedRow
{
public:
    PackedRow() = default;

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
        int mAdded = 0;
        QByteArray mData;
    };

    qint64 key() const { return mKey; }
    int fieldCount() const { return mFieldCount; }
    QByteArrayView utf8(int field) const;
    QString text(int field) const { return QString::fromUtf8(utf8(field)); }
    QStringList texts() const;

private:
    qint64 mKey = 0;
    int mFieldCount = 0;
    QByteArray mData;
};

} // namespace corvane
