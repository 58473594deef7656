#include "pagedocument.h"

#include "failure.h"
#include "partialfile.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace corvane {

void printPages(QPrinter &printer, const PagedDocument &document,
                const std::function<void(int done, int total)> &advance)
{
    if (!document.title.isEmpty())
        printer.setDocName(document.title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Failure(u"the printer %1 cannot be used"_s.arg(printer.printerName()));
    const QRectF area(QPointF(0, 0),
                      printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const int pages = document.pageCount(printer, area);
    try {
        for (int page = 0; page < pages; ++page) {
            if (page > 0 && !printer.newPage())
                throw Failure(u"the printer took no further page"_s);
            document.paintPage(painter, area, page);
            if (advance)
                advance(page + 1, pages);
        }
    } catch (...) {
        printer.abort();
        painter.end();
        throw;
    }
    if (!painter.end())
        throw Failure(u"printing failed"_s);
}

void savePdf(const PagedDocument &document, const QString &path,
             const std::function<void(int done, int total)> &advance)
{
    PartialFile pdf(path);
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf.path());
        printer.setPageLayout(document.layout);
        printPages(printer, document, advance);
    }
    pdf.putInPlace();
}

} // namespace corvane
