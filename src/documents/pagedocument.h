#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QIODevice;
class QPaintDevice;
class QPainter;
class QPrinter;
class QRectF;

namespace corvane {

// Pages for a printer or a PDF file.
struct PagedDocument
{
    QPageLayout layout;
    // How many pages fit the paint area (in the device's pixels).
    std::function<int(const QPaintDevice &device, const QRectF &area)> pageCount;
    std::function<void(QPainter &painter, const QRectF &area, int page)> paintPage;
    // What the document is, whose and of when ("Pay register, Firm, March
    // 2027"): the PDF file's title and the print job's name.
    QString title = {};
};

// Paints every page; `advance(done, total)` runs after each page and may
// throw to stop, which aborts the print job.
void printPages(QPrinter &printer, const PagedDocument &document,
                const std::function<void(int done, int total)> &advance = {});

// Writes every page as a PDF file into the device, open for writing;
// `advance` as for printPages. Throws Failure.
void writePdf(const PagedDocument &document, QIODevice &device,
              const std::function<void(int done, int total)> &advance = {});

// Writes every page into a PDF file, which appears under its name only once
// it is complete; `advance` as for printPages. Throws Failure.
void savePdf(const PagedDocument &document, const QString &path,
             const std::function<void(int done, int total)> &advance = {});

// Every page as a PDF file held in memory (one to be sent rather than kept).
QByteArray pdfBytes(const PagedDocument &document);

} // namespace corvane
