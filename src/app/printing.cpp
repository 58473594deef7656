#include "printing.h"

#include "failure.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace corvane {

void DefaultPrinter::print(const std::function<void(QPrinter &)> &draw)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw Failure(u"there is no default printer"_s);
    QPrinter printer(info, QPrinter::HighResolution);
    draw(printer);
}

bool DefaultPrinter::choose(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace corvane
