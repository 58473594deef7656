/*
 * Keeps many texts in one reused UTF-8 buffer and records where each ends. clear() only resets the
 * counters, so later appends reuse the bytes already allocated.
 */
#include "utf8texts.h"

#include <QStringEncoder>

#include <cstring>

namespace corvane {

void Utf8Texts::clear()
{
    mUsed = 0;
    mEnds.clear();
}

char *Utf8Texts::room(qsizetype most)
{
    // The buffer at least doubles, so repeated appends cost few reallocations; mBytes may be
    // longer than mUsed.
    if (mBytes.size() < mUsed + most)
        mBytes.resize(std::max(mUsed + most, 2 * mBytes.size()));
    return mBytes.data() + mUsed;
}

void Utf8Texts::append(QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // requiredSpace is the most UTF-8 the text could take; only the bytes actually written are
    // counted.
    char *start = room(encoder.requiredSpace(text.size()));
    mUsed += encoder.appendToBuffer(start, text) - start;
    mEnds.append(mUsed);
}

void Utf8Texts::appendUtf8(QByteArrayView text)
{
    if (!text.isEmpty())
        std::memcpy(room(text.size()), text.data(), size_t(text.size()));
    mUsed += text.size();
    mEnds.append(mUsed);
}

QByteArrayView Utf8Texts::at(qsizetype index) const
{
    const qsizetype start = index == 0 ? 0 : mEnds.at(index - 1);
    return QByteArrayView(mBytes.constData() + start, mEnds.at(index) - start);
}

} // namespace corvane
