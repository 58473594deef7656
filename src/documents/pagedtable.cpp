#include "pagedtable.h"

#include "dates.h"
#include "failure.h"
#include "scriptfont.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr double twipsPerInch = 1440;
constexpr double fontPoints = 8.25;
constexpr double lineTwips = 435;  // one table line
constexpr double textTwips = 240;  // the text box within it
constexpr double textOffset = 30;  // from the rule down to the text
constexpr int titleLines = 2;      // title, then a gap
constexpr int footerLines = 1;

// A cell's text within its width: on one line if it fits, else broken
// between words onto a second line, which is cut short with "…" if it still
// does not fit. A word wider than the cell is cut short on one line.
QString cellLines(const QFontMetricsF &metrics, QString text, double width, bool twoLines)
{
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    if (!twoLines || metrics.horizontalAdvance(text) <= width)
        return metrics.elidedText(text, Qt::ElideRight, width);
    const QStringList words = text.split(u' ');
    QString first;
    qsizetype taken = 0;
    for (; taken < words.size(); ++taken) {
        const QString longer = taken == 0 ? words.at(0) : first + u' ' + words.at(taken);
        if (metrics.horizontalAdvance(longer) > width)
            break;
        first = longer;
    }
    if (taken == 0)
        return metrics.elidedText(text, Qt::ElideRight, width);
    return first + u'\n' + metrics.elidedText(words.mid(taken).join(u' '), Qt::ElideRight, width);
}

QPageLayout a4(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

} // namespace

// A box that reaches past the start of the next column ends there.
PagedTable::PagedTable(Content content) : mContent(std::move(content))
{
    QList<TableColumn> &columns = mContent.columns;
    for (int index = 0; index + 1 < columns.size(); ++index) {
        TableColumn &column = columns[index];
        const TableColumn &next = columns.at(index + 1);
        column.width = std::min(column.width, next.left - column.left);
        column.captionWidth = std::min(column.captionWidth, next.captionLeft - column.captionLeft);
    }
}

int PagedTable::naturalWidth() const
{
    int width = 1;
    for (const TableColumn &column : mContent.columns)
        width = std::max({width, column.left + column.width, column.captionLeft + column.captionWidth});
    return width;
}

QPageLayout PagedTable::pageLayout() const
{
    const QPageLayout portrait = a4(QPageLayout::Portrait);
    const double portraitTwips = portrait.paintRect(QPageLayout::Inch).width() * twipsPerInch;
    return naturalWidth() > portraitTwips ? a4(QPageLayout::Landscape) : portrait;
}

// The table fills the page's width; its text keeps its size unless the page
// is narrower than the table, which is then drawn smaller as a whole.
PagedTable::Geometry PagedTable::geometry(const QPaintDevice &device, const QRectF &area) const
{
    const double fullSize = device.logicalDpiY() / twipsPerInch;
    const double pixelsPerTwip = area.width() / naturalWidth();
    const double lineHeight = lineTwips * std::min(fullSize, pixelsPerTwip);
    // title band, the lines under the title, captions
    const double top = (titleLines + mContent.headerLines.size()) * lineHeight + lineHeight;
    const int rowsPerPage = std::max(1, int((area.height() - top - footerLines * lineHeight) / lineHeight));
    return {pixelsPerTwip, lineHeight, top, rowsPerPage};
}

QFont PagedTable::font(const QPaintDevice &device, const QRectF &area, bool heading) const
{
    const double fullSize = device.logicalDpiY() / twipsPerInch;
    const double scale = std::min(1.0, area.width() / naturalWidth() / fullSize);
    // A family named outright would be tried first for every script, Indian
    // ones too, which it cannot shape; the generic family lets fontconfig
    // pick DejaVu for Latin and the Lohit font of each Indian script.
    QFont font(u"sans-serif"_s);
    font.setPointSizeF(fontPoints * scale * (heading ? 1.5 : 1.0));
    font.setBold(heading);
    return font;
}

int PagedTable::pageCount(const QPaintDevice &device, const QRectF &area) const
{
    // The closing line takes the line after the last row.
    const int rowsPerPage = geometry(device, area).rowsPerPage;
    return std::max(1, (mContent.rowCount + 1 + rowsPerPage - 1) / rowsPerPage);
}

QList<PlacedText> PagedTable::layoutPage(const QPaintDevice &device, const QRectF &area, int page) const
{
    const Geometry layout = geometry(device, area);
    const QFontMetricsF metrics(font(device, area, false), &device);
    const QFontMetricsF headingMetrics(font(device, area, true), &device);
    const double textHeight = layout.lineHeight * textTwips / lineTwips;
    const double offset = layout.lineHeight * textOffset / lineTwips;
    QList<PlacedText> texts;
    // A row has room for a second line of text below the first.
    const bool rowsTakeTwoLines = offset + 2 * metrics.lineSpacing() <= layout.lineHeight;
    auto place = [&](double left, double top, double width, const QString &text,
                     Qt::Alignment alignment = Qt::AlignLeft) {
        const QRectF box(area.left() + left, area.top() + top, width, textHeight);
        texts.append({box, metrics.elidedText(text, Qt::ElideRight, width), alignment});
    };
    auto placeCell = [&](double left, double top, double width, const QString &text,
                         Qt::Alignment alignment, bool bold) {
        if (alignment & Qt::AlignRight) {
            texts.append({QRectF(area.left() + left, area.top() + top, width, textHeight), text,
                          alignment, false, bold});
            return;
        }
        const QString lines = cellLines(metrics, text, width, rowsTakeTwoLines);
        const double height = lines.contains(u'\n') ? 2 * metrics.lineSpacing() : textHeight;
        texts.append({QRectF(area.left() + left, area.top() + top, width, height), lines,
                      Qt::AlignLeft, false, bold});
    };

    const QString printed = u"Printed "_s + shortDate(mContent.printedAt.date()) + u" "_s
                            + mContent.printedAt.time().toString(u"HH:mm"_s);
    const double printedWidth = metrics.horizontalAdvance(printed) + layout.lineHeight;
    const double titleRoom = area.width() - printedWidth;
    const double titleWidth = headingMetrics.horizontalAdvance(mContent.title);
    texts.append({QRectF(area.left(), area.top(), titleRoom, layout.lineHeight * 1.4),
                  mContent.title, Qt::AlignLeft, true, false,
                  titleWidth > titleRoom ? titleRoom / titleWidth : 1.0});
    place(titleRoom, 0, printedWidth, printed, Qt::AlignRight);
    for (int line = 0; line < mContent.headerLines.size(); ++line)
        place(0, (1.4 + line) * layout.lineHeight, area.width(), mContent.headerLines.at(line));

    const double unit = layout.pixelsPerTwip;
    const double captionTop = (titleLines + mContent.headerLines.size()) * layout.lineHeight;
    for (const TableColumn &column : mContent.columns)
        place(column.captionLeft * unit, captionTop, column.captionWidth * unit, column.caption,
              column.alignment);

    const int first = page * layout.rowsPerPage;
    const int last = std::min(mContent.rowCount, first + layout.rowsPerPage);
    for (int row = first; row < last; ++row) {
        const double top = layout.top + (row - first) * layout.lineHeight + offset;
        const bool bold = mContent.isTotal && mContent.isTotal(row);
        for (int index = 0; index < mContent.columns.size(); ++index) {
            const TableColumn &column = mContent.columns.at(index);
            placeCell(column.left * unit, top, column.width * unit, mContent.cellText(row, index),
                      column.alignment, bold);
        }
    }
    const int pages = pageCount(device, area);
    if (page == pages - 1)
        place(0, layout.top + (last - first) * layout.lineHeight + offset, area.width(),
              mContent.closingLine);
    place(0, area.height() - layout.lineHeight + offset, area.width(),
          u"Page %1 of %2"_s.arg(page + 1).arg(pages), Qt::AlignHCenter);
    return texts;
}

void PagedTable::paintPage(QPainter &painter, const QRectF &area, int page) const
{
    const QPaintDevice &device = *painter.device();
    const Geometry layout = geometry(device, area);
    painter.setPen(Qt::black);
    const int first = page * layout.rowsPerPage;
    const int rows = std::min(mContent.rowCount - first, layout.rowsPerPage);
    for (int line = 0; line < rows; ++line) {
        const double y = area.top() + layout.top + line * layout.lineHeight;
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    const QFont plain = font(device, area, false);
    const QFont heading = font(device, area, true);
    for (const PlacedText &text : layoutPage(device, area, page)) {
        QFont font = text.heading ? heading : plain;
        font.setBold(font.bold() || text.bold);
        if (text.fontScale < 1)
            font.setPointSizeF(font.pointSizeF() * text.fontScale);
        painter.setFont(fontForText(font, text.text));
        // A script taller than the Latin line (Tamil, Telugu) reaches below
        // its box into the room left above the next rule; clipped, it would
        // lose its lower half.
        painter.drawText(text.box, int(text.alignment) | Qt::AlignTop | Qt::TextDontClip, text.text);
    }
}

PagedDocument PagedTable::document() const
{
    return {pageLayout(),
            [this](const QPaintDevice &device, const QRectF &area) { return pageCount(device, area); },
            [this](QPainter &painter, const QRectF &area, int page) { paintPage(painter, area, page); },
            mContent.documentTitle.isEmpty() ? mContent.title : mContent.documentTitle};
}

namespace {

QImage paper(const QPageLayout &layout, double dotsPerInch)
{
    QImage image(layout.fullRectPixels(int(dotsPerInch)).size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dotsPerInch / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dotsPerInch / 0.0254)));
    image.fill(Qt::white);
    return image;
}

} // namespace

int PagedTable::pageCountOnPaper() const
{
    const QPageLayout layout = pageLayout();
    const QImage probe = paper(layout, 96);
    return pageCount(probe, layout.paintRectPixels(96));
}

QImage PagedTable::pageImage(int page, double dotsPerInch) const
{
    const QPageLayout layout = pageLayout();
    QImage image = paper(layout, dotsPerInch);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(layout.paintRectPixels(int(dotsPerInch)).topLeft());
    paintPage(painter, QRectF(QPointF(0, 0), layout.paintRectPixels(int(dotsPerInch)).size()), page);
    return image;
}

} // namespace corvane
