#pragma once

class QPrinter;
class QString;
class QWidget;

namespace corvane {

// Prints one page: the picture of a panel of a screen. The program prints on
// the default printer; tests print to a PDF file through the same drawing.
class Printer
{
public:
    virtual ~Printer() = default;
    // Throws Failure when there is nothing to print on.
    virtual void print(QWidget &panel) = 0;
    // Lets the operator choose a printer and its settings for a document;
    // false when cancelled.
    virtual bool choose(QPrinter &printer, QWidget *parent) = 0;
};

class DefaultPrinter : public Printer
{
public:
    void print(QWidget &panel) override;
    bool choose(QPrinter &printer, QWidget *parent) override;
};

// Draws the panel on the printer's page, scaled to fit it, at its top.
void printPanel(QPrinter &printer, QWidget &panel);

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
