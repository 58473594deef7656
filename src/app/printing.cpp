#include "printing.h"

#include "failure.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace corvane {

void DefaultPrinter::print(QWidget &panel)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw Failure(u"there is no default printer"_s);
    QPrinter printer(info, QPrinter::HighResolution);
    printPanel(printer, panel);
}

bool DefaultPrinter::choose(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void printPanel(QPrinter &printer, QWidget &panel)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw Failure(u"the printer %1 cannot be used"_s.arg(printer.printerName()));
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize size = panel.size();
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    painter.translate((page.width() - size.width() * scale) / 2, 0);
    painter.scale(scale, scale);
    panel.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    if (!painter.end())
        throw Failure(u"printing failed"_s);
}

} // namespace corvane
