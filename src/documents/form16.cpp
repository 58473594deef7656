#include "form16.h"

#include "failure.h"
#include "paymonth.h"
#include "scriptfont.h"

#include <QDir>
#include <QFont>
#include <QPageSize>
#include <QPainter>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace corvane::Returns {

namespace {

// The page is drawn in units of a thousandth of its width, whatever the
// device's resolution.
constexpr double pageUnits = 1000;
constexpr double lineHeight = 26;
constexpr double amountColumn = 640;
constexpr double amountWidth = 300;

QFont textFont(double size, bool bold = false)
{
    QFont font(u"sans-serif"_s);
    font.setPixelSize(int(size));
    font.setBold(bold);
    return font;
}

// Draws a page top to bottom, a line at a time.
class PageWriter
{
public:
    explicit PageWriter(QPainter &painter) : mPainter(painter) {}

    void centred(const QString &text, double size, bool bold = false)
    {
        put(QRectF(0, mTop, pageUnits, lineHeight), text, Qt::AlignHCenter, textFont(size, bold));
        mTop += lineHeight + size / 2;
    }
    // A caption and its value beside it, wrapped when long.
    void detail(const QString &caption, const QString &value)
    {
        put(QRectF(0, mTop, 260, lineHeight), caption, Qt::AlignLeft, textFont(14, true));
        const QFont font = fontForText(textFont(14), value);
        const QRectF box(270, mTop, pageUnits - 270, lineHeight * 3);
        mPainter.setFont(font);
        const QRectF used = mPainter.boundingRect(box, Qt::TextWordWrap, value);
        put(box, value, Qt::AlignLeft | Qt::TextWordWrap, font);
        mTop += std::max(lineHeight, used.height() + 4);
    }
    void amount(const QString &caption, Money money, bool bold = false)
    {
        amountText(caption, money.grouped(), bold);
    }
    void amountText(const QString &caption, const QString &value, bool bold = false)
    {
        put(QRectF(40, mTop, amountColumn - 40, lineHeight), caption, Qt::AlignLeft,
            textFont(14, bold));
        put(QRectF(amountColumn, mTop, amountWidth, lineHeight), value, Qt::AlignRight,
            textFont(14, bold));
        mTop += lineHeight;
    }
    void rule()
    {
        mPainter.drawLine(QPointF(0, mTop + 4), QPointF(pageUnits, mTop + 4));
        mTop += 12;
    }
    void gap(double height) { mTop += height; }

private:
    void put(const QRectF &box, const QString &text, int flags, const QFont &font)
    {
        mPainter.setFont(fontForText(font, text));
        mPainter.drawText(box, flags, text);
    }

    QPainter &mPainter;
    double mTop = 0;
};

// The years a page names, without the year's other employees.
struct Years
{
    QString financialYear;
    QString assessmentYear;
};

void paintForm16(QPainter &painter, const Years &year, const OfficeDetails &employer,
                 const TaxYearLine &line)
{
    PageWriter page(painter);
    page.centred(u"FORM No. 16"_s, 22, true);
    page.centred(u"PART B"_s, 17, true);
    page.centred(u"Details of salary paid and tax deducted at source"_s, 14);
    page.rule();
    page.detail(u"Employer"_s, employer.name);
    page.detail(u"Address"_s, employer.address);
    page.detail(u"Employee"_s, line.name);
    page.detail(u"Employee id"_s, line.employeeId);
    page.detail(u"PAN"_s, line.pan.isEmpty() ? u"Not given"_s : line.pan);
    page.detail(u"Designation"_s, line.designation);
    page.detail(u"Financial year"_s, year.financialYear);
    page.detail(u"Assessment year"_s, year.assessmentYear);
    page.rule();
    page.amountText(u"Particulars"_s, u"Amount (Rs.)"_s, true);
    page.amount(u"Gross salary"_s, line.gross);
    page.amount(u"Less: standard deduction"_s, line.standardDeduction);
    page.amount(u"Income from other sources declared"_s, line.otherIncome);
    page.amount(u"Taxable income"_s, line.tax.taxable, true);
    page.amount(u"Tax on total income"_s, line.tax.onSlabs);
    page.amount(u"Rebate under section 87A"_s, line.tax.rebate);
    page.amount(u"Marginal relief"_s, line.tax.relief);
    page.amount(u"Health and education cess"_s, line.tax.cess);
    page.amount(u"Tax payable"_s, line.tax.total, true);
    page.amount(u"Tax deducted by the previous employer (declared)"_s, line.previousEmployerTds);
    page.rule();
    page.amountText(u"Month"_s, u"Tax deducted (Rs.)"_s, true);
    const QStringList months = monthsOfFinancialYear(year.financialYear);
    for (int month = 0; month < int(months.size()); ++month)
        page.amount(PayMonth::title(months.at(month)), line.monthlyTds.value(month));
    page.amount(u"Total tax deducted"_s, line.tdsTotal, true);
}

void paintScaled(QPainter &painter, const QRectF &area, const std::function<void()> &paint)
{
    painter.save();
    painter.translate(area.topLeft());
    const double scale = area.width() / pageUnits;
    painter.scale(scale, scale);
    paint();
    painter.restore();
}

PagedDocument documentOf(const Years &year, const OfficeDetails &employer,
                         QList<TaxYearLine> lines)
{
    PagedDocument document;
    document.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    const qsizetype pages = lines.size();
    document.pageCount = [pages](const QPaintDevice &, const QRectF &) { return int(pages); };
    document.paintPage = [year, employer, lines = std::move(lines)](
                             QPainter &painter, const QRectF &area, int page) {
        paintScaled(painter, area, [&] { paintForm16(painter, year, employer, lines.at(page)); });
    };
    document.title = u"Form 16 Part B, %1, %2"_s.arg(employer.name, year.financialYear);
    return document;
}

} // namespace

PagedDocument form16Document(const TaxYear &year, const OfficeDetails &employer)
{
    return documentOf({year.financialYear, year.assessmentYear}, employer, year.lines);
}

QString form16FileName(const TaxYearLine &line, const QString &financialYear)
{
    // An id or PAN is the file's name only where it is safe as one.
    const auto safe = [](QString text) {
        for (QChar &c : text)
            if (!c.isLetterOrNumber() && c != u'-')
                c = u'_';
        return text;
    };
    return u"Form16_%1_%2_%3.pdf"_s.arg(safe(line.employeeId),
                                        line.pan.isEmpty() ? u"NOPAN"_s : safe(line.pan),
                                        financialYear);
}

QStringList writeForm16(const TaxYear &year, const OfficeDetails &employer, const QString &target,
                        bool oneFile, const Advance &advance)
{
    if (year.lines.isEmpty())
        throw Failure(u"no payment in the year"_s, Failure::Kind::Other,
                      u"No employee was paid in %1: there is no Form 16 to write."_s.arg(
                          year.financialYear));
    const int total = int(year.lines.size());
    if (oneFile) {
        savePdf(form16Document(year, employer), target, advance);
        return {target};
    }
    const QDir folder(target);
    if (!folder.exists())
        throw Failure(u"no folder"_s, Failure::Kind::Other,
                      u"The folder %1 does not exist."_s.arg(QDir::toNativeSeparators(target)));
    const Years years{year.financialYear, year.assessmentYear};
    QStringList written;
    for (int done = 0; done < total; ++done) {
        const TaxYearLine &line = year.lines.at(done);
        const QString path = folder.filePath(form16FileName(line, year.financialYear));
        savePdf(documentOf(years, employer, {line}), path);
        written << path;
        if (advance)
            advance(done + 1, total);
    }
    return written;
}

} // namespace corvane::Returns
