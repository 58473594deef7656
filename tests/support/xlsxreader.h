#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane::testing {

// A sheet of a workbook as a spreadsheet program reads it: through
// Python's openpyxl, not through the program's own code. Each cell is
// "text VALUE", "number VALUE" or "date YYYY-MM-DD[ HH:MM:SS]", followed by
// " as FORMAT" where its number format is not General; an empty cell is "".
// Texts read as a spreadsheet shows them (_xHHHH_ is the character HHHH).
struct XlsxSheet
{
    QList<QStringList> rows;
    // The rows (from 1) that hold a bold cell.
    QList<int> boldRows;
    // The first cell below and right of the frozen panes ("A2"), the
    // filter's range ("A1:U3"), and each column's width in characters.
    QString frozenAt;
    QString filter;
    QList<double> widths;
    // The names of all the workbook's sheets, in order.
    QStringList sheetNames;
};

// The sheet of that name, the first when none is given. Nothing when the
// file is no workbook openpyxl reads, or has no such sheet.
std::optional<XlsxSheet> readXlsx(const QString &path, const QString &sheetName = {});

} // namespace corvane::testing
