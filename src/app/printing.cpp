/*
 * Prints a paged document on a printer the operator picks, or saves it as a PDF, each behind a
 * LongWork progress dialog whose Cancel throws Cancelled out of the page loop; that is caught
 * here, and any other exception goes on to the caller. DefaultPrinter implements Printer with the
 * platform's default printer and print dialog.
 */
#include "printing.h"

#include "failure.h"
#include "filedialog.h"
#include "longwork.h"
#include "partialfile.h"

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace corvane {

void DefaultPrinter::print(const std::function<void(QPrinter &)> &draw)
{
    // defaultPrinter gives a null info when none is set.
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

void printOnChosenPrinter(QWidget &parent, Printer &printers, const QString &workLabel,
                          const PagedDocument &document)
{
    QPrinter printer(QPrinter::HighResolution);
    // The layout is set before the print dialog so the dialog starts from the document's page
    // layout.
    printer.setPageLayout(document.layout);
    if (!printers.choose(printer, &parent))
        return;
    // The progress dialog is made only after a printer is chosen.
    LongWork work(&parent, workLabel);
    try {
        printPages(printer, document, [&work](int done, int total) { work.advance(done, total); });
    } catch (const LongWork::Cancelled &) {
        // A PDF file chosen as the printer is not left half written.
        if (printer.outputFormat() == QPrinter::PdfFormat)
            QFile::remove(printer.outputFileName());
    }
}

void saveAsPdf(QWidget &parent, FileDialog &files, const QString &caption,
               const QString &suggestedName, const QString &workLabel,
               const PagedDocument &document)
{
    const std::optional<QString> path = files.saveFile(&parent, caption, suggestedName,
                                                       u"PDF files (*.pdf)"_s);
    if (!path)
        return;
    LongWork work(&parent, workLabel);
    try {
        // advance throws Cancelled from within savePdf when the operator presses Cancel.
        savePdf(document, *path, [&work](int done, int total) { work.advance(done, total); });
    } catch (const LongWork::Cancelled &) {
        // Nothing was put in place: an earlier file of that name stays.
    }
}

} // namespace corvane
