/*
 * Asks for a file name, proposing the base name with ".xlsx" and the workbook and CSV filters. It
 * then writes the rows through writeExportFile, using the caller's write function under a
 * LongWork, and reports how many rows went to which file.
 */
#include "exportrows.h"

#include "appcontext.h"
#include "filedialog.h"
#include "longwork.h"
#include "messages.h"

#include <QDir>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace corvane {

QPushButton *newExportButton(QWidget *parent, const QString &rows)
{
    auto *button = new QPushButton(u"Export…"_s, parent);
    button->setObjectName(u"btnexport"_s);
    button->setAccessibleName(u"Export %1 as a workbook or CSV"_s.arg(rows));
    return button;
}

QString exportFilters()
{
    return u"Excel workbook (*.xlsx);;CSV file (*.csv)"_s;
}

void exportRows(QWidget *parent, AppContext &context, const ExportedRows &rows)
{
    const std::optional<QString> path = context.files->saveFile(
        parent, rows.caption, rows.baseName + u".xlsx"_s, exportFilters());
    // An empty result from the dialog means nothing was chosen, and nothing is written.
    if (!path)
        return;
    qint64 written = 0;
    try {
        LongWork work(parent, rows.progress);
        writeExportFile(*path, rows.kinds, [&](RowSink &sink) { written = rows.write(sink, work); });
    } catch (const LongWork::Cancelled &) {
        return;
    }
    // Example: 1 row gives "1 <one> was exported to <path>.", and 3 rows give "3 <many> were
    // exported to <path>.", with the path in the platform's separators.
    context.messages->show(u"%1 exported to %2."_s.arg(
                               written == 1 ? u"1 %1 was"_s.arg(rows.one)
                                            : u"%1 %2 were"_s.arg(written).arg(rows.many),
                               QDir::toNativeSeparators(*path)),
                           u"Export"_s);
}

} // namespace corvane
