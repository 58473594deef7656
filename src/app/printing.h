#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QPaintDevice;
class QPainter;
class QPrinter;
class QRectF;
class QWidget;

namespace corvane {

// The printers of the program. Tests print to a PDF file through the same
// drawing.
class Printer
{
public:
    virtual ~Printer() = default;
    // Prints on the default printer what `draw` draws on it; throws Failure
    // when there is no default printer.
    virtual void print(const std::function<void(QPrinter &)> &draw) = 0;
    // Lets the operator choose a printer and its settings for a document;
    // false when cancelled.
    virtual bool choose(QPrinter &printer, QWidget *parent) = 0;
};

class DefaultPrinter : public Printer
{
public:
    void print(const std::function<void(QPrinter &)> &draw) override;
    bool choose(QPrinter &printer, QWidget *parent) override;
};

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

// Writes every page into a PDF file, which appears under its name only once
// it is complete; `advance` as for printPages. Throws Failure.
void savePdf(const PagedDocument &document, const QString &path,
             const std::function<void(int done, int total)> &advance = {});

class FileDialog;

// The operator's two commands for a document, each with progress and
// Cancel. A cancel, of the dialog or of the work, returns quietly and leaves
// no file behind; a failure throws Failure for the caller's trap.
void printOnChosenPrinter(QWidget &parent, Printer &printer, const QString &workLabel,
                          const PagedDocument &document);
void saveAsPdf(QWidget &parent, FileDialog &files, const QString &caption,
               const QString &suggestedName, const QString &workLabel,
               const PagedDocument &document);

} // namespace corvane
