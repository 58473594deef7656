#pragma once

#include "payslippage.h"

#include <QPageLayout>

#include <functional>

class QPainter;
class QPrinter;
class QRectF;
class QWidget;

namespace corvane {

class FileDialog;
class PayRegister;
class Printer;

// Pages for a printer or a PDF file.
struct PagedDocument
{
    QPageLayout layout;
    // How many pages fit the paint area (in the printer's pixels).
    std::function<int(const QRectF &area)> pageCount;
    std::function<void(QPainter &painter, const QRectF &area, int page)> paintPage;
};

// One payslip a page, in the order given (rows of the payments table).
PagedDocument payslipsDocument(const PayslipHeader &header, const QList<QStringList> &payments);
PagedDocument registerDocument(const PayRegister &payRegister);

// Paints every page; `advance(done, total)` runs after each page and may
// throw to stop, which aborts the print job.
void printPages(QPrinter &printer, const PagedDocument &document,
                const std::function<void(int done, int total)> &advance = {});

// The operator's two commands for a document, each with progress and
// Cancel. A cancel, of the dialog or of the work, returns quietly and leaves
// no file behind; a failure throws Failure for the caller's trap.
void printOnChosenPrinter(QWidget &parent, Printer &printer, const QString &workLabel,
                          const PagedDocument &document);
void saveAsPdf(QWidget &parent, FileDialog &files, const QString &caption,
               const QString &suggestedName, const QString &workLabel,
               const PagedDocument &document);

} // namespace corvane
