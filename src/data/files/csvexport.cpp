/*
 * Turns rows of text into CSV bytes gathered in one buffer and written to a device. The
 * constructor starts the buffer with the byte-order mark. Each writeRow adds its fields through
 * addField and ends the line with endRow, which writes the buffer out once it passes a mebibyte;
 * finish writes the rest. writeCsvFile wraps this in writeWholeFile and calls finish after the
 * caller's rows, so a failed write throws and leaves no file behind.
 */
#include "csvexport.h"

#include "failure.h"
#include "partialfile.h"

#include <QIODevice>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// 1 << 20 is one mebibyte: once the buffer reaches it at a row end, it goes to the device, so a
// large export is written in pieces of about that size.
constexpr qsizetype flushAt = 1 << 20;

// An optional minus, digits and optional decimals: a spreadsheet takes it as
// the number it is (a negative amount must stay a number for SUM).
bool isPlainNumber(QByteArrayView field)
{
    // Examples: "-12.5" and "34" pass; "-", "1.", ".5" and "1e3" do not, since each side of the
    // point must hold at least one digit and nothing else.
    if (field.startsWith('-'))
        field = field.sliced(1);
    const qsizetype point = field.indexOf('.');
    const QByteArrayView whole = point < 0 ? field : field.first(point);
    const QByteArrayView decimals = point < 0 ? QByteArrayView() : field.sliced(point + 1);
    auto digits = [](QByteArrayView part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return !whole.isEmpty() && digits(whole) && (point < 0 || (!decimals.isEmpty() && digits(decimals)));
}

bool looksLikeFormula(QByteArrayView field)
{
    // A negative number such as -40 stays bare and so stays a number; -x or =SUM(A1) gets the
    // apostrophe.
    if (field.isEmpty() || isPlainNumber(field))
        return false;
    switch (field.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

bool needsQuotes(QByteArrayView field)
{
    for (const char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

Failure notWritten(const QString &error)
{
    return Failure(error, Failure::Kind::Other,
                   u"The file could not be written (%1)."_s.arg(error));
}

} // namespace

CsvWriter::CsvWriter(QIODevice &out) : mOut(out)
{
    mBuffer.reserve(flushAt + 4096);
    mBuffer.append("\xEF\xBB\xBF");
}

void CsvWriter::addField(QByteArrayView utf8, bool first)
{
    if (!first)
        mBuffer.append(',');
    const bool quoted = needsQuotes(utf8);
    if (quoted)
        mBuffer.append('"');
    // The apostrophe goes inside the opening quote, so the field =a,b is written as "'=a,b".
    if (looksLikeFormula(utf8))
        mBuffer.append('\'');
    if (quoted) {
        for (const char c : utf8) {
            // A quote inside the field is doubled, so a"b is written as "a""b".
            if (c == '"')
                mBuffer.append('"');
            mBuffer.append(c);
        }
        mBuffer.append('"');
    } else {
        mBuffer.append(utf8);
    }
}

void CsvWriter::endRow()
{
    mBuffer.append("\r\n");
    // The size is checked only after a line end, so each write to the device ends on a whole row.
    if (mBuffer.size() >= flushAt)
        finish();
}

void CsvWriter::writeRow(const QStringList &fields)
{
    for (qsizetype index = 0; index < fields.size(); ++index)
        addField(fields.at(index).toUtf8(), index == 0);
    endRow();
}

void CsvWriter::writeRow(RowView row)
{
    for (int field = 0; field < row.fieldCount(); ++field)
        addField(row.utf8(field), field == 0);
    endRow();
}

void CsvWriter::finish()
{
    // A short write counts as a failure and carries the device's own error text.
    if (mOut.write(mBuffer) != mBuffer.size())
        throw notWritten(mOut.errorString());
    mBuffer.clear();
}

void writeCsvFile(const QString &path, const std::function<void(CsvWriter &)> &rows)
{
    writeWholeFile(path, [&](QIODevice &file) {
        CsvWriter csv(file);
        rows(csv);
        // Writes what is still buffered; without this call, an export under a mebibyte would never
        // reach the file.
        csv.finish();
    });
}

} // namespace corvane
