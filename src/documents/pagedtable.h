#pragma once

#include "pagedocument.h"

#include <QDateTime>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QFont;
class QImage;
class QPaintDevice;
class QPainter;
class QPrinter;

namespace corvane {

// One column of a printed table: its caption and its cells, each at a place
// and width in twips (1440 to the inch) of the table at its natural size.
struct TableColumn
{
    QString caption;
    int captionLeft;
    int captionWidth;
    int left;
    int width;
    // Figures stand at the right of their column, whole, on one line.
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A piece of text placed on a page, inside its box.
struct PlacedText
{
    QRectF box;
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool heading = false;
    // A total's row: the table's font in bold.
    bool bold = false;
    // Smaller than the font of its kind, so that a title is never cut.
    double fontScale = 1;
};

// A table laid out in printed pages, as an office files it: a title (made
// smaller where it is long, never cut) and the time of printing ("Printed"
// with the short date and hh:mm) at the top of every page, lines under it
// (the firm's name and address), then the column captions, one
// line per row under a rule, "Page x of y" at the foot of every page, and a
// closing line (a count, totals) after the last row. A cell's text wider than
// its column goes on to a second line within its row; what still does not
// fit, and any other text wider than its place, is cut short with "…", so
// nothing ever runs into the next column or row.
// The table is spread over the page's width; landscape is chosen when its
// natural width does not fit a portrait page.
class PagedTable
{
public:
    using CellText = std::function<QString(int row, int column)>;

    struct Content
    {
        QString title;
        QStringList headerLines;
        QDateTime printedAt;
        QList<TableColumn> columns;
        int rowCount = 0;
        CellText cellText;
        QString closingLine;
        // Rows of totals, printed in bold; none when not given.
        std::function<bool(int row)> isTotal;
        // The PDF file's title, the table's own when empty.
        QString documentTitle;
    };

    explicit PagedTable(Content content);

    // A4 with 10 mm margins, in the orientation the table needs.
    QPageLayout pageLayout() const;
    // The pages for a printer or a PDF file; the table must outlive it.
    PagedDocument document() const;

    int pageCount(const QPaintDevice &device, const QRectF &area) const;
    // Every text of one page, where it is drawn.
    QList<PlacedText> layoutPage(const QPaintDevice &device, const QRectF &area, int page) const;
    // The font a placed text is drawn with on this device.
    QFont font(const QPaintDevice &device, const QRectF &area, bool heading) const;
    void paintPage(QPainter &painter, const QRectF &area, int page) const;

    // One page as a picture of the paper, for a viewer.
    QImage pageImage(int page, double dotsPerInch) const;
    int pageCountOnPaper() const;

private:
    struct Geometry
    {
        double pixelsPerTwip;
        double lineHeight;
        double top;
        int rowsPerPage;
    };
    Geometry geometry(const QPaintDevice &device, const QRectF &area) const;
    int naturalWidth() const;

    Content mContent;
};

} // namespace corvane
