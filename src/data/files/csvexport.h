#pragma once

#include "rowexport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <functional>

class QIODevice;

namespace corvane {

// Writes rows as CSV that spreadsheet programs read right (RFC 4180): UTF-8
// with a byte-order mark, CRLF line ends, a field quoted when it holds a
// comma, a quote or a line break. A field that a spreadsheet would run as a
// formula (it begins with =, +, -, @, a tab or a carriage return) is
// written with a leading apostrophe, so that it shows as the text it is.
class CsvWriter : public RowSink
{
public:
    explicit CsvWriter(QIODevice &out);

    void writeRow(const QStringList &fields) override;
    void writeRow(RowView row) override;
    // Writes what is still buffered; throws Failure when the device fails.
    void finish();

private:
    void addField(QByteArrayView utf8, bool first);
    void endRow();

    QIODevice &mOut;
    QByteArray mBuffer;
};

// Writes a CSV file through the writer given to `rows`; the file appears
// under its name only once it is complete. Throws Failure.
void writeCsvFile(const QString &path, const std::function<void(CsvWriter &)> &rows);

} // namespace corvane
