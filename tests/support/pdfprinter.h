#pragma once

#include "failure.h"
#include "printing.h"

#include <QPrinter>

#include <functional>

namespace corvane::testing {

// Prints through the program's own drawing into a PDF file instead of a
// printer; can also pretend that there is no printer.
class PdfPrinter : public Printer
{
public:
    QString path;
    bool noPrinter = false;
    int printed = 0;
    std::function<void()> whilePrinting;

    void print(const std::function<void(QPrinter &)> &draw) override
    {
        if (whilePrinting)
            whilePrinting();
        if (noPrinter)
            throw Failure(QStringLiteral("there is no default printer"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        draw(printer);
        ++printed;
    }

    // The operator "chooses" this PDF file as the printer.
    bool choose(QPrinter &printer, QWidget *) override
    {
        if (noPrinter)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    }
};

} // namespace corvane::testing
