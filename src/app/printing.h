#pragma once

#include <functional>

class QPrinter;
class QString;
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

class PagedTable;

// Prints a table of many pages with a progress window that can stop it; a
// PDF file stopped half-way is removed. False when stopped.
bool printTable(const PagedTable &table, QPrinter &printer, QWidget *parent);

class FileDialog;

// Prints the table on a printer the operator chooses.
void printOnChosenPrinter(const PagedTable &table, Printer &printers, QWidget *parent);
// Saves the table into a PDF file the operator names.
void saveAsPdf(const PagedTable &table, FileDialog &files, QWidget *parent, const QString &caption,
               const QString &suggestedName);

} // namespace corvane
