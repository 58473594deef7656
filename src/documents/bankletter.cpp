/*
 * Draws the covering letter for a salary transfer on a single A4 page. BankLetter::of gathers the
 * letter's facts: the office details, the payer from the settings, and the transfer's month, line
 * count and total. bankLetterDocument keeps its own copy of the letter in a PagedDocument. That
 * document translates and scales the painter so that 1000 units span the paint area's width.
 * paintLetter then writes the letter from the top down through LetterWriter. LetterWriter holds
 * the running top edge and moves it down by each paragraph's wrapped height plus a gap.
 */
#include "bankletter.h"

#include "paymonth.h"
#include "scriptfont.h"

#include <QCoreApplication>
#include <QFont>
#include <QLocale>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QString tr(const char *text)
{
    // Every caption is looked up under the one context "BankLetter", whichever function asks for
    // it.
    return QCoreApplication::translate("BankLetter", text);
}

// The page is drawn in units of a thousandth of its width, whatever the
// device's resolution.
constexpr double pageUnits = 1000;
constexpr double lineGap = 10;

QFont letterFont(bool bold = false)
{
    QFont font(u"sans-serif"_s);
    // The size is in page units, since the painter is already scaled, so the text keeps the same
    // share of the width on any device.
    font.setPixelSize(19);
    font.setBold(bold);
    return font;
}

// Writes paragraphs top to bottom, each wrapped to the width given.
class LetterWriter
{
public:
    explicit LetterWriter(QPainter &painter) : mPainter(painter) {}

    void paragraph(const QString &text, bool bold = false, double left = 0,
                   double width = pageUnits, Qt::Alignment alignment = Qt::AlignLeft)
    {
        mPainter.setFont(fontForText(letterFont(bold), text));
        const int flags = int(alignment) | Qt::TextWordWrap;
        // A height of 2000 units exceeds the whole page, about 1544 units for A4 less 25 mm
        // margins. Wrapping is therefore never cut short by the box, and the real height is
        // measured afterwards.
        const QRectF box(left, mTop, width, 2000);
        mPainter.drawText(box, flags, text);
        // The measured height of the wrapped text, not the box, moves the next paragraph down.
        mTop += mPainter.boundingRect(box, flags, text).height() + lineGap;
    }
    void space(double height) { mTop += height; }
    double top() const { return mTop; }
    void setTop(double top) { mTop = top; }

private:
    QPainter &mPainter;
    double mTop = 0;
};

// Two signatories side by side: a line to sign on, their name and
// designation to be written under it.
void signatures(QPainter &painter, LetterWriter &page)
{
    page.space(70);
    const double top = page.top();
    // There are two columns, 360 units wide, at 0 and 540, so the second one ends at 900 with a
    // 180-unit gap between them.
    for (const double left : {0.0, 540.0}) {
        painter.drawLine(QPointF(left, top), QPointF(left + 360, top));
        // Each signatory starts again just under the shared signing line, so both columns line up.
        // Afterwards the top is left below the second column.
        page.setTop(top + 6);
        page.paragraph(tr("Authorised signatory"), true, left, 360);
        page.paragraph(tr("Name:"), false, left, 360);
        page.paragraph(tr("Designation:"), false, left, 360);
    }
}

void paintLetter(QPainter &painter, const BankLetter &letter)
{
    LetterWriter page(painter);
    page.paragraph(letter.office.name, true);
    if (!letter.office.address.isEmpty())
        page.paragraph(letter.office.address);
    // The date always uses the fixed pattern dd/MM/yyyy, whatever the locale, and sits against the
    // right edge.
    page.paragraph(tr("Date: %1").arg(letter.date.toString(u"dd/MM/yyyy"_s)), false, 0,
                   pageUnits, Qt::AlignRight);
    page.space(20);
    page.paragraph(tr("To the Branch Manager,"));
    page.space(10);
    const QString month = PayMonth::title(letter.payMonth);
    page.paragraph(tr("Subject: Salary transfer for %1").arg(month), true);
    page.paragraph(tr("Dear Sir or Madam,"));
    page.paragraph(tr("Please debit our account %1 (IFSC %2, in the name of %3) with %4 (%5), "
                      "and credit the accounts listed in the enclosed file with the amounts "
                      "shown against each, as the salaries of %6.")
                       .arg(letter.payer.account, letter.payer.ifsc, letter.payer.name,
                            letter.total.grouped(), letter.total.inWords(), month));
    if (!letter.fileName.isEmpty())
        page.paragraph(tr("Enclosed file: %1").arg(letter.fileName));
    // The count is grouped by the default locale, for example 1,250 for 1250.
    page.paragraph(tr("Number of transfers: %1").arg(QLocale().toString(letter.count)));
    page.paragraph(tr("Total amount: Rs. %1").arg(letter.total.grouped()));
    page.paragraph(tr("In words: %1").arg(letter.total.inWords()));
    page.space(20);
    page.paragraph(tr("Yours faithfully,"));
    page.paragraph(tr("For %1").arg(letter.office.name));
    signatures(painter, page);
}

} // namespace

BankLetter BankLetter::of(const BankTransfer::Transfer &transfer, const QString &fileName,
                          const QDate &date)
{
    // The count is the number of lines in the transfer.
    return {officeDetails(), BankTransfer::payerFromSettings(), date, transfer.payMonth,
            transfer.lines.size(), transfer.total(), fileName};
}

PagedDocument bankLetterDocument(const BankLetter &letter)
{
    PagedDocument document;
    document.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(25, 25, 25, 25), QPageLayout::Millimeter);
    document.pageCount = [](const QPaintDevice &, const QRectF &) { return 1; };
    // The letter is captured by value, so the document can be painted after the caller's letter is
    // gone.
    document.paintPage = [letter](QPainter &painter, const QRectF &area, int) {
        painter.save();
        painter.translate(area.topLeft());
        // For example, a paint area 1890 pixels wide gives a scale of 1.89 pixels per unit.
        const double scale = area.width() / pageUnits;
        painter.scale(scale, scale);
        paintLetter(painter, letter);
        // The restore keeps the translation and scale from reaching the caller's painter.
        painter.restore();
    };
    document.title = tr("Salary transfer, %1, %2")
                         .arg(letter.office.name, PayMonth::title(letter.payMonth));
    return document;
}

} // namespace corvane
