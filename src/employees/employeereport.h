#pragma once

#include <QString>

#include <functional>
#include <span>

class QPainter;
class QPrinter;
class QImage;
class QRectF;
class QPageLayout;

namespace corvane {

// One column of the employee report; places and widths in twips
// (1440 to the inch).
struct ReportColumn
{
    QString caption;
    QString field;
    int labelLeft;
    int labelWidth;
    int boxLeft;
    int boxWidth;
};

// The nine-column list of all employees, laid out in pages: the column
// captions at the top of every page, then one line per employee under a
// rule. A page narrower than the report is drawn scaled down to fit.
class EmployeeReport
{
public:
    using RowText = std::function<QString(int row, int column)>;

    EmployeeReport(int rowCount, RowText rowText);

    static std::span<const ReportColumn> columns();
    // A4 with 10 mm margins: the paper of the viewer and of saved PDF files.
    static QPageLayout a4Layout();

    // Pages for a paint area of this size, in pixels at this resolution.
    int pageCount(const QRectF &area, double dotsPerInch) const;
    void paintPage(QPainter &painter, const QRectF &area, double dotsPerInch, int page) const;
    // Every page on the printer (or into its PDF file).
    void print(QPrinter &printer) const;
    // One page as a picture, on A4 paper, for the viewer.
    QImage pageImage(int page, double dotsPerInch) const;
    int pageCountOnA4() const;

private:
    struct Geometry
    {
        double pixelsPerTwip;
        int rowsPerPage;
    };
    Geometry geometry(const QRectF &area, double dotsPerInch) const;

    int mRowCount;
    RowText mRowText;
};

} // namespace corvane
