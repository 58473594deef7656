#pragma once

#include "pagedocument.h"

#include <QString>

#include <functional>

class QPrinter;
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
