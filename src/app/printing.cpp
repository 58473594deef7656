#include "printing.h"

#include "failure.h"
#include "filedialog.h"
#include "pagedtable.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace corvane {

void DefaultPrinter::print(const std::function<void(QPrinter &)> &draw)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw Failure(u"there is no default printer"_s);
    QPrinter printer(info, QPrinter::HighResolution);
    draw(printer);
}

bool DefaultPrinter::choose(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool printTable(const PagedTable &table, QPrinter &printer, QWidget *parent)
{
    QProgressDialog progress(u"Printing…"_s, u"Cancel"_s, 0, 1, parent);
    progress.setWindowTitle(u"Print"_s);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const bool done = table.print(printer, [&progress](int pagesDone, int pages) {
        progress.setMaximum(pages);
        progress.setValue(pagesDone);
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    if (!done && printer.outputFormat() == QPrinter::PdfFormat)
        QFile::remove(printer.outputFileName());
    return done;
}

void printOnChosenPrinter(const PagedTable &table, Printer &printers, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    table.setPaper(printer);
    if (printers.choose(printer, parent))
        printTable(table, printer, parent);
}

void saveAsPdf(const PagedTable &table, FileDialog &files, QWidget *parent, const QString &caption,
               const QString &suggestedName)
{
    const std::optional<QString> path = files.saveFile(parent, caption, suggestedName,
                                                       u"PDF files (*.pdf)"_s);
    if (!path)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*path);
    printer.setPageLayout(table.pageLayout());
    printTable(table, printer, parent);
}

} // namespace corvane
