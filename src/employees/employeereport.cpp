#include "employeereport.h"

#include "failure.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr int reportWidth = 11715;
constexpr int pageHeaderHeight = 375;
constexpr int detailHeight = 435;
constexpr int boxHeight = 240;
constexpr int ruleEnd = 11660;
constexpr double twipsPerInch = 1440;
constexpr double fontPoints = 8.25;

} // namespace

EmployeeReport::EmployeeReport(int rowCount, RowText rowText)
    : mRowCount(rowCount), mRowText(std::move(rowText))
{}

QPageLayout EmployeeReport::a4Layout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

std::span<const ReportColumn> EmployeeReport::columns()
{
    static const ReportColumn all[] = {
        {u"id:"_s, u"id"_s, 0, 555, 0, 570},
        {u"Full Name:"_s, u"Full Name"_s, 567, 1134, 567, 1140},
        {u"Age:"_s, u"Age"_s, 1700, 570, 1700, 570},
        {u"Designation:"_s, u"Designation"_s, 2267, 1140, 2267, 1125},
        {u"Pay Band:"_s, u"Pay Band"_s, 3969, 1290, 3969, 1440},
        {u"Salary (Basic Pay):"_s, u"Salary (Basic Pay)"_s, 5669, 1290, 5669, 1440},
        {u"Grade Pay:"_s, u"Grade Pay"_s, 7370, 1290, 7370, 1440},
        {u"Contact Number:"_s, u"Contact Number"_s, 9071, 1350, 9071, 1350},
        {u"Date of Joining:"_s, u"Date of Joining"_s, 10572, 1125, 10572, 1125},
    };
    return all;
}

EmployeeReport::Geometry EmployeeReport::geometry(const QRectF &area, double dotsPerInch) const
{
    const double fullSize = dotsPerInch / twipsPerInch;
    const double pixelsPerTwip = std::min(fullSize, area.width() / reportWidth);
    const double heightInTwips = area.height() / pixelsPerTwip;
    const int rowsPerPage = std::max(1, int((heightInTwips - pageHeaderHeight) / detailHeight));
    return {pixelsPerTwip, rowsPerPage};
}

int EmployeeReport::pageCount(const QRectF &area, double dotsPerInch) const
{
    const int rowsPerPage = geometry(area, dotsPerInch).rowsPerPage;
    return std::max(1, (mRowCount + rowsPerPage - 1) / rowsPerPage);
}

void EmployeeReport::paintPage(QPainter &painter, const QRectF &area, double dotsPerInch,
                               int page) const
{
    const Geometry layout = geometry(area, dotsPerInch);
    const double unit = layout.pixelsPerTwip;
    auto box = [&](int left, int top, int width) {
        return QRectF(area.left() + left * unit, area.top() + top * unit, width * unit,
                      boxHeight * unit);
    };
    QFont font(u"Arial"_s);
    font.setPointSizeF(fontPoints * unit * twipsPerInch / dotsPerInch);
    painter.setFont(font);
    painter.setPen(Qt::black);

    for (const ReportColumn &column : columns())
        painter.drawText(box(column.labelLeft, 0, column.labelWidth),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, column.caption);

    const int first = page * layout.rowsPerPage;
    const int last = std::min(mRowCount, first + layout.rowsPerPage);
    for (int row = first; row < last; ++row) {
        const int top = pageHeaderHeight + (row - first) * detailHeight;
        painter.drawLine(QPointF(area.left(), area.top() + top * unit),
                         QPointF(area.left() + ruleEnd * unit, area.top() + top * unit));
        int index = 0;
        for (const ReportColumn &column : columns()) {
            const QRectF cell = box(column.boxLeft, top + 30, column.boxWidth);
            painter.save();
            painter.setClipRect(cell);
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             mRowText(row, index++));
            painter.restore();
        }
    }
}

void EmployeeReport::print(QPrinter &printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw Failure(u"the printer %1 cannot be used"_s.arg(printer.printerName()));
    const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const int pages = pageCount(area, printer.resolution());
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !printer.newPage())
            throw Failure(u"the printer took no further page"_s);
        paintPage(painter, area, printer.resolution(), page);
    }
    if (!painter.end())
        throw Failure(u"printing failed"_s);
}

int EmployeeReport::pageCountOnA4() const
{
    const QPageLayout layout = a4Layout();
    return pageCount(layout.paintRectPixels(96), 96);
}

QImage EmployeeReport::pageImage(int page, double dotsPerInch) const
{
    const QPageLayout layout = a4Layout();
    const int resolution = int(dotsPerInch);
    QImage image(layout.fullRectPixels(resolution).size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dotsPerInch / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dotsPerInch / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPage(painter, layout.paintRectPixels(resolution), dotsPerInch, page);
    return image;
}

} // namespace corvane
