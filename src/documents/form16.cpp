#include "form16.h"

#include "failure.h"
#include "partialfile.h"
#include "paymonth.h"
#include "pdfpages.h"
#include "scriptfont.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QPageSize>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>
#include <functional>
#include <memory>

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
    // A PDF file takes the glyphs' outlines: hinting them for the device's
    // pixels is work thrown away, and most of the time thousands of pages take.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A font and its glyphs, for text that needs no shaping.
struct Face
{
    explicit Face(const QFont &font) : font(font), raw(QRawFont::fromFont(font)) {}

    QFont font;
    QRawFont raw;
};

// What every page is drawn with, made once for the document: thousands of
// pages would otherwise make their fonts and read the settings' grouping
// again for every line.
struct PageStyle
{
    Face title{textFont(22, true)};
    Face heading{textFont(17, true)};
    Face plain{textFont(14)};
    Face bold{textFont(14, true)};
    QLocale grouping = documentLocale();
};

// Draws a page top to bottom, a line at a time.
class PageWriter
{
public:
    PageWriter(QPainter &painter, const PageStyle &style) : mPainter(painter), mStyle(style) {}

    void centred(const QString &text, const Face &face)
    {
        put(face, text, QRectF(0, mTop, pageUnits, lineHeight), Qt::AlignHCenter);
        mTop += lineHeight + face.font.pixelSize() / 2.0;
    }
    // A caption and the value beside it, in the font for its script, wrapped
    // when long.
    void detail(const QString &caption, const QString &value)
    {
        put(mStyle.bold, caption, QRectF(0, mTop, valueLeft - 10, lineHeight), Qt::AlignLeft);
        const double height =
            put(mStyle.plain, value, QRectF(valueLeft, mTop, pageUnits - valueLeft, lineHeight * 3),
                Qt::AlignLeft);
        mTop += std::max(lineHeight, height);
    }
    void amount(const QString &caption, Money money, bool bold = false)
    {
        amountText(caption, money.grouped(mStyle.grouping), bold);
    }
    void amountText(const QString &caption, const QString &value, bool bold = false)
    {
        const Face &face = bold ? mStyle.bold : mStyle.plain;
        put(face, caption, QRectF(40, mTop, amountColumn - 40, lineHeight), Qt::AlignLeft);
        put(face, value, QRectF(amountColumn, mTop, amountWidth, lineHeight), Qt::AlignRight);
        mTop += lineHeight;
    }
    void rule()
    {
        mPainter.drawLine(QPointF(0, mTop + 4), QPointF(pageUnits, mTop + 4));
        mTop += 12;
    }

private:
    static constexpr double valueLeft = 270;

    // Draws the text at the top of its box; returns the height it took.
    double put(const Face &face, const QString &text, const QRectF &box, Qt::Alignment alignment)
    {
        if (putUnshaped(face, text, box, alignment))
            return lineHeight;
        mPainter.setFont(fontForText(face.font, text));
        const int flags = int(alignment) | Qt::TextWordWrap;
        mPainter.drawText(box, flags, text);
        return mPainter.boundingRect(box, flags, text).height() + 4;
    }

    // Most of a page's texts are Latin letters, figures and signs that one
    // line holds: their glyphs are placed one after another, without the
    // shaping that most of the drawing would otherwise take.
    bool putUnshaped(const Face &face, const QString &text, const QRectF &box,
                     Qt::Alignment alignment)
    {
        for (const QChar c : text)
            if (c.unicode() >= 0x300)
                return false;
        const QList<quint32> glyphs = face.raw.glyphIndexesForString(text);
        if (glyphs.contains(0u))
            return false;
        const QList<QPointF> advances = face.raw.advancesForGlyphIndexes(glyphs);
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        double x = 0;
        for (const QPointF &advance : advances) {
            positions.append(QPointF(x, face.raw.ascent()));
            x += advance.x();
        }
        if (x > box.width())
            return false;
        double left = box.left();
        if (alignment & Qt::AlignRight)
            left = box.right() - x;
        else if (alignment & Qt::AlignHCenter)
            left = box.left() + (box.width() - x) / 2;
        QGlyphRun run;
        run.setRawFont(face.raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        mPainter.drawGlyphRun(QPointF(left, box.top()), run);
        return true;
    }

    QPainter &mPainter;
    const PageStyle &mStyle;
    double mTop = 0;
};

// The years a page names, without the year's other employees, and the
// months of the year's TDS ("April 2025").
struct Years
{
    QString financialYear;
    QString assessmentYear;
    QStringList months;

    explicit Years(const TaxYear &year)
        : financialYear(year.financialYear), assessmentYear(year.assessmentYear)
    {
        for (const QString &month : monthsOfFinancialYear(financialYear))
            months << PayMonth::title(month);
    }
};

void paintForm16(PageWriter &page, const PageStyle &style, const Years &year,
                 const OfficeDetails &employer, const TaxYearLine &line)
{
    page.centred(u"FORM No. 16"_s, style.title);
    page.centred(u"PART B"_s, style.heading);
    page.centred(u"Details of salary paid and tax deducted at source"_s, style.plain);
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
    for (int month = 0; month < int(year.months.size()); ++month)
        page.amount(year.months.at(month), line.monthlyTds.value(month));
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
    const auto style = std::make_shared<const PageStyle>();
    const qsizetype pages = lines.size();
    document.pageCount = [pages](const QPaintDevice &, const QRectF &) { return int(pages); };
    document.paintPage = [year, employer, style, lines = std::move(lines)](
                             QPainter &painter, const QRectF &area, int page) {
        paintScaled(painter, area, [&] {
            PageWriter writer(painter, *style);
            paintForm16(writer, *style, year, employer, lines.at(page));
        });
    };
    document.title = u"Form 16 Part B, %1, %2"_s.arg(employer.name, year.financialYear);
    return document;
}

// Every page drawn into a temporary PDF file, to be parted.
PdfPages drawnPages(const PagedDocument &document, const Advance &advance)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw Failure(scratch.errorString(), Failure::Kind::Other,
                      u"No temporary folder could be made (%1)."_s.arg(scratch.errorString()));
    const QString whole = scratch.filePath(u"pages.pdf"_s);
    savePdf(document, whole, advance);
    QFile drawn(whole);
    if (!drawn.open(QIODevice::ReadOnly))
        throw Failure(drawn.errorString(), Failure::Kind::Other,
                      u"The pages drawn could not be read (%1)."_s.arg(drawn.errorString()));
    return PdfPages(drawn.readAll());
}

// Writes the files whole, several at once: each waits for the disk to hold
// it before it takes its name, and the disk takes many together in the time
// of one. `advance` runs on this thread with the files done; what it throws
// (a cancel) stops the others, the files already complete staying.
void writeAtOnce(const QStringList &paths, const std::function<void(int, QIODevice &)> &write,
                 const std::function<void(int done)> &advance)
{
    constexpr int writers = 8;
    const int total = int(paths.size());
    std::atomic<int> next = 0;
    std::atomic<int> done = 0;
    std::atomic<bool> stop = false;
    std::mutex failed;
    std::exception_ptr failure;
    const auto writeSome = [&] {
        for (int index = next++; index < total && !stop; index = next++) {
            try {
                writeWholeFile(paths.at(index), [&](QIODevice &file) { write(index, file); });
                ++done;
            } catch (...) {
                const std::lock_guard lock(failed);
                failure = failure ? failure : std::current_exception();
                stop = true;
            }
        }
    };
    {
        std::vector<std::jthread> threads;
        for (int writer = 0; writer < std::min(writers, total); ++writer)
            threads.emplace_back(writeSome);
        try {
            while (done < total && !stop) {
                advance(done);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (...) {
            stop = true;
            throw;
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    advance(total);
}

} // namespace

PagedDocument form16Document(const TaxYear &year, const OfficeDetails &employer)
{
    return documentOf(Years(year), employer, year.lines);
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
    if (oneFile) {
        savePdf(form16Document(year, employer), target, advance);
        return {target};
    }
    const QDir folder(target);
    if (!folder.exists())
        throw Failure(u"no folder"_s, Failure::Kind::Other,
                      u"The folder %1 does not exist."_s.arg(QDir::toNativeSeparators(target)));
    QStringList paths;
    for (const TaxYearLine &line : year.lines)
        paths << folder.filePath(form16FileName(line, year.financialYear));
    // Drawn into one file and parted into a file per page: a file drawn for
    // each employee would embed its fonts again, most of the time it takes.
    const int total = int(paths.size());
    const auto step = [&](int done) {
        if (advance)
            advance(done, 2 * total);
    };
    const PdfPages pages = drawnPages(form16Document(year, employer),
                                      [&](int done, int) { step(done); });
    if (pages.count() != total)
        throw Failure(u"the pages drawn could not be parted"_s, Failure::Kind::Other,
                      u"%1 pages were drawn for %2 employees."_s.arg(pages.count()).arg(total));
    writeAtOnce(
        paths,
        [&](int index, QIODevice &file) {
            const QByteArray page = pages.page(index);
            if (file.write(page) != page.size())
                throw Failure(file.errorString(), Failure::Kind::Other,
                              u"The file could not be written (%1)."_s.arg(file.errorString()));
        },
        [&](int done) { step(total + done); });
    return paths;
}

} // namespace corvane::Returns
