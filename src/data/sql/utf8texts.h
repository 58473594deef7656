#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringView>

namespace corvane {

// Texts in UTF-8, one after the other in one buffer that is used again for
// the next set: once it is large enough, converting a row's values costs no
// allocation at all, where QString::toUtf8 costs one per value. A view from
// at() stays valid until the next clear() or append().
class Utf8Texts
{
public:
    void clear();
    void append(QStringView text);
    // Bytes that are UTF-8 already.
    void appendUtf8(QByteArrayView text);

    qsizetype size() const { return mEnds.size(); }
    QByteArrayView at(qsizetype index) const;
    // All the texts one after the other.
    QByteArrayView bytes() const { return QByteArrayView(mBytes.constData(), mUsed); }

private:
    char *room(qsizetype most);

    QByteArray mBytes;
    qsizetype mUsed = 0;
    QList<qsizetype> mEnds;
};

} // namespace corvane
