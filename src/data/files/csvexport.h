#pragma once

#include "packedrow.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <functional>

class QIODevice;

namespace corvane {

class Database;
struct TableSchema;

// Writes rows as CSV that spreadsheet programs read right (RFC 4180): UTF-8
// with a byte-order mark, CRLF line ends, a field quoted when it holds a
// comma, a quote or a line break. A field that a spreadsheet would run as a
// formula (it begins with =, +, -, @, a tab or a carriage return) is
// written with a leading apostrophe, so that it shows as the text it is.
class CsvWriter
{
public:
    explicit CsvWriter(QIODevice &out);

    void writeRow(const QStringList &fields);
    void writeRow(RowView row);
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

class DataControl;

// The rows of a control that a grid lists, in the grid's order, into a CSV
// file: a header of the table's field names as stored, then the stored values
// of the row on each line.
// fieldsShown: the table's first fields that the grid shows, when not all.
void writeListedRowsCsv(const QString &path, const DataControl &control, int lines,
                        const std::function<int(int line)> &storedRow, int fieldsShown = -1);

// A header line of the table's field names as stored, then every row in the
// order they were added. Returns the number of rows written.
qint64 writeTableCsv(const Database &database, const TableSchema &table, CsvWriter &csv);

} // namespace corvane
