#pragma once

#include "packedrow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace corvane {

class RowStore;
class Database;
struct TableSchema;

// Where exported rows go, one at a time: a CSV file or a workbook. The first
// row is the header.
class RowSink
{
public:
    virtual ~RowSink() = default;
    virtual void writeRow(const QStringList &fields) = 0;
    virtual void writeRow(RowView row) = 0;
};

// What the stored texts of a column are, and so the cell a workbook gives
// them; a text that does not read as its kind stays text. CSV writes every
// text as it is stored.
enum class CellKind {
    // Ids, phone numbers, names, paths, months: text, leading zeros and all.
    Text,
    // A date as the program stores dates (shortDate: dd/MM/yyyy, or an
    // earlier version's locale form).
    Date,
    // A moment as the change history stores it: ISO 8601, UTC.
    Moment,
    // An amount of rupees as stored (Money::readStored).
    Amount,
    // A count or a rate written plainly: 34, 2, 12.5.
    Number,
};

// The kind of each field of a table, in the table's order.
QList<CellKind> cellKindsOf(const TableSchema &table);

// A header of the table's field names as stored, then every row in the
// order they were added. Returns the number of rows written.
qint64 writeTableRows(const Database &database, const TableSchema &table, RowSink &sink);

// The rows of a store that a grid lists, in the grid's order: a header of
// the table's field names as stored, then the stored values of each row.
// fieldsShown: the table's first fields that the grid shows, when not all.
void writeListedRows(RowSink &sink, const RowStore &store, int lines,
                     const std::function<int(int line)> &storedRow, int fieldsShown = -1);

// The files rows are exported as: an Excel workbook (.xlsx), for opening in
// a spreadsheet, or CSV, for other programs and for reading back in.
enum class ExportFormat { Csv, Xlsx };

// A name ending in .xlsx (in any case) is a workbook; anything else CSV.
ExportFormat exportFormatOf(const QString &path);

// Writes what `rows` gives into the file, in the format its name says, with
// a column of each kind given (workbooks only). The file appears under its
// name only once it is complete; nothing is left when `rows` throws.
// Throws Failure.
void writeExportFile(const QString &path, const QList<CellKind> &kinds,
                     const std::function<void(RowSink &)> &rows);

} // namespace corvane
