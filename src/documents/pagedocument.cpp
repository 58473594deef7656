/*
 * Paints a PagedDocument's pages on a printer, as a PDF into an open device, into a file that
 * appears only once complete, or into memory. Every path goes through paintEvery. It asks the
 * document for its page count once, for the device's paint area, and then paints each page in
 * turn, calling advance after each one. The function that began the painter also ends it,
 * including when painting throws.
 */
#include "pagedocument.h"

#include "failure.h"
#include "partialfile.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Paints every page on a device the painter has begun, a page after another,
// into the paint area of its pages at the device's resolution.
void paintEvery(QPainter &painter, QPagedPaintDevice &device, int resolution,
                const PagedDocument &document,
                const std::function<void(int done, int total)> &advance)
{
    // The area starts at 0,0 and has the size of the page's paint rectangle at the given
    // resolution, so pages draw relative to it.
    const QRectF area(QPointF(0, 0), device.pageLayout().paintRectPixels(resolution).size());
    const int pages = document.pageCount(device, area);
    for (int page = 0; page < pages; ++page) {
        // The first page exists once the painter has begun, so only later pages need newPage.
        if (page > 0 && !device.newPage())
            throw Failure(u"the device took no further page"_s);
        document.paintPage(painter, area, page);
        // With 3 pages, advance receives (1,3), (2,3) and (3,3). A throw there stops the loop.
        if (advance)
            advance(page + 1, pages);
    }
}

} // namespace

void printPages(QPrinter &printer, const PagedDocument &document,
                const std::function<void(int done, int total)> &advance)
{
    if (!document.title.isEmpty())
        printer.setDocName(document.title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Failure(u"the printer %1 cannot be used"_s.arg(printer.printerName()));
    try {
        paintEvery(painter, printer, printer.resolution(), document, advance);
    } catch (...) {
        // The job is aborted before the painter ends, so a stopped print produces no partial
        // output.
        printer.abort();
        painter.end();
        throw;
    }
    if (!painter.end())
        throw Failure(u"printing failed"_s);
}

void writePdf(const PagedDocument &document, QIODevice &device,
              const std::function<void(int done, int total)> &advance)
{
    // As a printer at its high resolution writes a PDF file.
    QPdfWriter writer(&device);
    // The area paintEvery computes follows this resolution, so pages are measured in 1200-per-inch
    // pixels.
    writer.setResolution(1200);
    writer.setPageLayout(document.layout);
    writer.setTitle(document.title);
    QPainter painter;
    if (!painter.begin(&writer))
        throw Failure(u"no PDF could be begun"_s);
    try {
        paintEvery(painter, writer, writer.resolution(), document, advance);
    } catch (...) {
        painter.end();
        throw;
    }
    if (!painter.end())
        throw Failure(u"the PDF could not be finished"_s);
}

void savePdf(const PagedDocument &document, const QString &path,
             const std::function<void(int done, int total)> &advance)
{
    // writeWholeFile receives the writing as a callback, so the PDF is produced inside it.
    writeWholeFile(path, [&](QIODevice &file) { writePdf(document, file, advance); });
}

QByteArray pdfBytes(const PagedDocument &document)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    writePdf(document, buffer);
    return pdf;
}

} // namespace corvane
