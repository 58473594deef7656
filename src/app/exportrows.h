#pragma once

#include "rowexport.h"

#include <QList>
#include <QString>

#include <functional>

class QPushButton;
class QWidget;

namespace corvane {

struct AppContext;
class LongWork;

// What a window's Export… writes: the rows it lists, as an Excel workbook
// (for opening in a spreadsheet) or as CSV (for other programs and for
// reading back in), whichever the operator picks in the file dialog.
struct ExportedRows
{
    // The file dialog's caption, and the name it suggests without its
    // extension: "Export the employees", "employees".
    QString caption;
    QString baseName;
    // What the progress dialog says: "Exporting the employees…".
    QString progress;
    // What the rows are, counted in the message afterwards.
    QString one;
    QString many;
    QList<CellKind> kinds;
    // Writes the header and the rows, advancing the work as it goes (which
    // throws when the operator cancels); returns how many rows it wrote.
    std::function<qint64(RowSink &sink, LongWork &work)> write;
};

// A window's "Export…" button (btnexport), for the rows it lists: "the
// payments".
QPushButton *newExportButton(QWidget *parent, const QString &rows);

// The file dialog's filters for an export, the workbook first.
QString exportFilters();

// Asks where to export, writes the rows there behind a progress dialog with
// Cancel and says how many were exported. A cancel leaves no file (an
// earlier one of that name as it was) and says nothing. Throws Failure.
void exportRows(QWidget *parent, AppContext &context, const ExportedRows &rows);

} // namespace corvane
