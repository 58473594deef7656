#pragma once

class QPrinter;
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

} // namespace corvane
