#pragma once

#include "dates.h"
#include "rowexport.h"

#include <QByteArray>
#include <QDate>
#include <QList>

#include <functional>
#include <string>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace corvane {

// Writes rows into one sheet of an Excel workbook (.xlsx), each cell typed
// so that a spreadsheet shows what is stored rather than its guess: text
// stays text (leading zeros, 18-digit ids, a leading = kept, nothing added),
// dates and moments are date cells (dd/mm/yyyy), amounts exact numbers with
// two decimals. The header row is bold and stays in view, the columns are
// as wide as their texts and carry a filter.
class XlsxWriter : public RowSink
{
public:
    // What a sheet holds at most: rows, the header among them, and
    // characters in one cell (UTF-16 units). A longer text is cut there,
    // ending in "…".
    static constexpr qint64 mostRows = 1'048'576;
    static constexpr int mostCellCharacters = 32'767;

    // The workbook is written to `path` by finish(), nothing before; a
    // column not in `kinds` is text. Its first sheet is named `sheet`
    // ("Sheet1" when empty). Throws Failure.
    XlsxWriter(const QString &path, QList<CellKind> kinds, const QString &sheet = {});
    // Frees what was gathered; writes nothing unless finished.
    ~XlsxWriter() override;

    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // Throws Failure past mostRows.
    void writeRow(const QStringList &fields) override;
    void writeRow(RowView row) override;
    // Ends the sheet written so far and begins another of that name, whose
    // rows (a header first) follow. Throws Failure.
    void beginSheet(const QString &name, QList<CellKind> kinds);
    // Sizes the columns, sets the filter and writes the file. Throws Failure.
    void finish();

private:
    void addSheet(const QString &name);
    // Sizes the sheet's columns, freezes its header and sets its filter.
    void endSheet();
    void startRow();
    void writeCell(int column, QByteArrayView utf8);
    void writeText(int column, QByteArrayView utf8);
    bool writeAmount(int column, QByteArrayView utf8);
    bool writeNumber(int column, QByteArrayView utf8);
    bool writeDate(int column, QByteArrayView utf8);
    bool writeMoment(int column, QByteArrayView utf8);
    void fit(int column, int characters);
    void check(int error) const;

    lxw_workbook *mBook = nullptr;
    lxw_worksheet *mSheet = nullptr;
    lxw_format *mHeader = nullptr;
    lxw_format *mDate = nullptr;
    lxw_format *mMoment = nullptr;
    lxw_format *mAmount = nullptr;
    QList<CellKind> mKinds;
    // The widest text of each column so far, in characters.
    QList<int> mWidths;
    // The row being written; -1 before the header.
    qint64 mRow = -1;
    std::string mCell;
    // Stored dates, read without the locale's slow general parser.
    StoredDates mStoredDates;
};

// Writes a workbook through the writer given to `rows`; the file appears
// under its name only once it is complete, and nothing is left when `rows`
// throws. Throws Failure.
void writeXlsxFile(const QString &path, const QList<CellKind> &kinds,
                   const std::function<void(XlsxWriter &)> &rows);
// The same, its first sheet named `sheet`; `rows` may begin others.
void writeXlsxFile(const QString &path, const QString &sheet, const QList<CellKind> &kinds,
                   const std::function<void(XlsxWriter &)> &rows);

} // namespace corvane
