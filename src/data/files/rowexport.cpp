/*
 * Feeds database tables and grid listings, row by row, to a RowSink, and picks the file type an
 * export is written as. cellKindsOf says which columns a workbook treats as amounts, dates,
 * moments or numbers. writeTableRows and writeListedRows each send a header of field names and
 * then the rows. writeExportFile chooses between the workbook and CSV writers by the file's suffix
 * and hands the chosen one to the caller's rows as a RowSink.
 */
#include "rowexport.h"

#include "csvexport.h"
#include "rowstore.h"
#include "storedrows.h"
#include "xlsxexport.h"

#include "database.h"
#include "payment.h"
#include "schema.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The fields whose texts are not plain text, by table; every other field is.
struct TypedField
{
    // Called to get the table; cellKindsOf tells tables apart by comparing the address it returns
    // with the table it was asked about.
    const TableSchema &(*table)();
    const char16_t *field;
    CellKind kind;
};

const TypedField typedFields[] = {
    {Schema::employees, u"Salary (Basic Pay)", CellKind::Amount},
    {Schema::employees, u"Grade Pay", CellKind::Amount},
    {Schema::employees, u"Date of Birth", CellKind::Date},
    {Schema::employees, u"Date of Joining", CellKind::Date},
    {Schema::employees, u"Date of Leaving", CellKind::Date},
    {Schema::employees, u"Age", CellKind::Number},
    {Schema::employees, u"Attendance", CellKind::Number},
    {Schema::changeHistory, u"time", CellKind::Moment},
};

// A payment's field as its kind says.
CellKind cellKindOf(Payment::Kind kind)
{
    // Amounts stay amounts, days and rates become numbers, and dates stay dates; text, times and
    // months fall through to Text.
    switch (kind) {
    case Payment::Kind::Amount: return CellKind::Amount;
    case Payment::Kind::Days:
    case Payment::Kind::Rate: return CellKind::Number;
    case Payment::Kind::Date: return CellKind::Date;
    case Payment::Kind::Text:
    case Payment::Kind::Time:
    case Payment::Kind::Month: break;
    }
    return CellKind::Text;
}

} // namespace

QList<CellKind> cellKindsOf(const TableSchema &table)
{
    // Every column starts as Text. The payments table then takes each payment field's kind at the
    // index that field names, and typedFields sets the remaining kinds by field name.
    QList<CellKind> kinds(table.fields.size(), CellKind::Text);
    if (&table == &Schema::payments())
        for (const PaymentField &field : paymentFields())
            kinds[qsizetype(field.field)] = cellKindOf(field.kind);
    for (const TypedField &typed : typedFields)
        if (&typed.table() == &table)
            kinds[table.fieldIndex(QString::fromUtf16(typed.field))] = typed.kind;
    return kinds;
}

qint64 writeTableRows(const Database &database, const TableSchema &table, RowSink &sink)
{
    sink.writeRow(table.fields);
    StoredRows::Builder read(int(table.fields.size()), -1);
    // Not repeated after a reconnect, which would write the rows twice.
    database.dialect().readAll(database.connection(), table, read);
    const std::shared_ptr<const StoredRows> stored = read.finish();
    qint64 rows = 0;
    // Rows go to the sink only after the whole table has been read; the count returned leaves out
    // the header.
    for (; rows < stored->size(); ++rows)
        sink.writeRow(stored->row(int(rows)));
    return rows;
}

void writeListedRows(RowSink &sink, const RowStore &store, int lines,
                     const std::function<int(int line)> &storedRow, int fieldsShown)
{
    // With fieldsShown at -1, mid takes every field; with 4 of 10 it takes the first 4, and each
    // row then gives just those four values.
    const QStringList fields = store.table().fields.mid(0, fieldsShown);
    sink.writeRow(fields);
    // One list is refilled for every row. storedRow maps a grid line to the store's row, so rows
    // come out in the grid's order rather than the store's.
    QStringList values(fields.size());
    for (int line = 0; line < lines; ++line) {
        const int row = storedRow(line);
        for (int field = 0; field < fields.size(); ++field)
            values[field] = store.storedText(row, field);
        sink.writeRow(values);
    }
}

ExportFormat exportFormatOf(const QString &path)
{
    // Report.XLSX is a workbook; report.xls, report.csv or a name with no suffix is written as
    // CSV.
    return QFileInfo(path).suffix().compare(u"xlsx"_s, Qt::CaseInsensitive) == 0
               ? ExportFormat::Xlsx
               : ExportFormat::Csv;
}

void writeExportFile(const QString &path, const QList<CellKind> &kinds,
                     const std::function<void(RowSink &)> &rows)
{
    // Only the workbook uses kinds; the CSV writer writes each text as stored.
    if (exportFormatOf(path) == ExportFormat::Xlsx)
        writeXlsxFile(path, kinds, [&](XlsxWriter &xlsx) { rows(xlsx); });
    else
        writeCsvFile(path, [&](CsvWriter &csv) { rows(csv); });
}

} // namespace corvane
