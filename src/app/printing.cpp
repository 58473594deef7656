#include "printing.h"

#include "failure.h"
#include "filedialog.h"
#include "pagedtable.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace corvane {

void DefaultPrinter::print(QWidget &panel)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw Failure(u"there is no default printer"_s);
    QPrinter printer(info, QPrinter::HighResolution);
    printPanel(printer, panel);
}

bool DefaultPrinter::choose(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void printPanel(QPrinter &printer, QWidget &panel)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw Failure(u"the printer %1 cannot be used"_s.arg(printer.printerName()));
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize size = panel.size();
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    painter.translate((page.width() - size.width() * scale) / 2, 0);
    painter.scale(scale, scale);
    panel.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    if (!painter.end())
        throw Failure(u"printing failed"_s);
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
