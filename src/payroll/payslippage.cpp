/*
 * Turns a stored Payment into a payslip, which is a list of captioned lines of a kind: details,
 * groups of amounts with their totals, the net pay in figures and in words, then a closing line.
 * That payslip is given out as plain text or painted. PayslipDrawing walks the lines down the page
 * moving its top edge; without a painter it only measures. payslipSize measures that way, and
 * paintPayslip uses the measured height to scale the page so that it fits its area. All drawing is
 * in the page's own units, 520 wide, and is scaled onto the device.
 */
#include "payslippage.h"

#include "arrears.h"
#include "incometaxrules.h"
#include "payarithmetic.h"
#include "paymonth.h"
#include "settings.h"
#include "textfont.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The payslip in its own units, about a screen's pixels.
constexpr double width = 520;
// Text runs between left and right, 34 and 486, which is 6 inside the margins where the rules end.
constexpr double margin = 28;
constexpr double left = margin + 6;
constexpr double right = width - margin - 6;
constexpr double detailCaptionWidth = 120;
constexpr double rowHeight = 24;
constexpr double bottomMargin = 20;

using Kind = PayslipLine::Kind;
using Field = Payment::Field;

// Detail lines start the payslip, in this order.
constexpr Field details[] = {Field::EmployeeId, Field::Name, Field::Designation};
constexpr Field earnings[] = {Field::BasicPay, Field::GradePay, Field::Da, Field::Hra};

// The payslip names the employee's name in lower case, as it always has.
QString detailCaption(Field field)
{
    return field == Field::Name ? u"name"_s : paymentField(field).captionText();
}

QString shownAmount(const QString &stored)
{
    // Text that reads as money is grouped; any other text is shown exactly as stored.
    const std::optional<Money> amount = Money::readStored(stored);
    return amount ? amount->grouped() : stored;
}

// Nothing to show when not one of the amounts reads as one.
QString shownTotal(const QStringList &stored)
{
    // A group whose amounts are all empty or unreadable gets an empty total rather than a zero.
    const bool anyAmount = std::any_of(stored.begin(), stored.end(), [](const QString &text) {
        return Money::readStored(text).has_value();
    });
    return anyAmount ? Pay::sumOf(stored).grouped() : QString();
}

// The days of the month paid and not, where the payment counts them; an
// arrears payment or one whose days do not read has none.
void appendDays(QList<PayslipLine> &lines, const QString &storedDays)
{
    bool isNumber = false;
    // Stored days of " 3 " give Days Paid of Pay::daysInMonth minus 3 and Unpaid Days of 3; text
    // such as "x", a negative number or more than Pay::daysInMonth adds no line at all.
    const int unpaid = storedDays.trimmed().toInt(&isNumber);
    if (!isNumber || unpaid < 0 || unpaid > Pay::daysInMonth)
        return;
    lines.append({u"Days Paid"_s, QString::number(Pay::daysInMonth - unpaid), Kind::Detail});
    lines.append({u"Unpaid Days"_s, QString::number(unpaid), Kind::Detail});
}

// Of a payment with statutory shares: the employee's numbers that are
// known, the PF wages, and the days paid and not as the returns count them.
void appendStatutoryDetails(QList<PayslipLine> &lines, const Payment &payment,
                            const StatutoryIds &ids)
{
    const std::pair<QString, QString> numbers[] = {
        {QCoreApplication::translate("Payslip", "UAN"), ids.uan},
        {QCoreApplication::translate("Payslip", "PAN"), ids.pan},
        {QCoreApplication::translate("Payslip", "ESI Number"), ids.esiNumber}};
    // Only the numbers that are not blank are shown, and they are shown trimmed.
    for (const auto &[caption, number] : numbers)
        if (!number.trimmed().isEmpty())
            lines.append({caption, number.trimmed(), Kind::Detail});
    if (payment.pfWages)
        lines.append({paymentField(Field::PfWages).captionText(), payment.pfWages->grouped(),
                      Kind::Detail});
    // Of these days a payment has either these or the ones from appendDays, never both: payslipOf
    // calls appendDays only when ncpDays is absent.
    if (payment.ncpDays && !payment.isArrears()) {
        lines.append({u"Days Paid"_s, QString::number(Pay::daysInMonth - *payment.ncpDays),
                      Kind::Detail});
        lines.append({paymentField(Field::NcpDays).captionText(),
                      QString::number(*payment.ncpDays), Kind::Detail});
    }
}

// The rates the payment was worked out with; payments stored before rates
// were kept have none.
void appendRates(QList<PayslipLine> &lines, const QString &daRate, const QString &hraRate)
{
    // The line is kept when only one of the two rates is known; the other one then shows empty.
    if (daRate.isEmpty() && hraRate.isEmpty())
        return;
    lines.append({u"Rates Applied"_s, u"DA %1 %, HRA %2 %"_s.arg(daRate, hraRate), Kind::Detail});
}

QString leaveDeductionCaption(const QString &storedDays)
{
    const QString days = storedDays.trimmed();
    const QString caption = paymentField(Field::LeaveDeduction).captionText();
    if (days.isEmpty())
        return caption;
    // Only the exact text "1" is singular: "1" gives "(1 day)" and "2" gives "(2 days)".
    return u"%1 (%2 %3)"_s.arg(caption, days, days == u"1" ? u"day"_s : u"days"_s);
}

// A final salary typed over: the difference with its reason, among the
// earnings when it adds, among the deductions when it takes away, so that
// the totals still give the net pay.
void appendAdjustment(QList<PayslipLine> &earned, QList<PayslipLine> &deducted,
                      const Payment &payment)
{
    const std::optional<Money> &adjustment = payment.adjustment;
    // An adjustment that is absent or zero adds no line.
    if (!adjustment || *adjustment == Money())
        return;
    const QString caption = u"%1 (%2)"_s.arg(paymentField(Field::Adjustment).captionText(),
                                             payment.adjustmentReason);
    // An adjustment of -250 is shown as 250 among the deductions, so both totals stay positive and
    // their difference still gives the net pay.
    if (*adjustment > Money())
        earned.append({caption, adjustment->text()});
    else
        deducted.append({caption, (Money() - *adjustment).text()});
}

// The amounts of the fields the payment holds, under their captions.
QList<PayslipLine> heldAmounts(const Payment &payment, std::initializer_list<Field> fields)
{
    QList<PayslipLine> held;
    // Fields with empty text are left out, so a group can end up empty.
    for (const Field field : fields)
        if (!payment.text(field).isEmpty())
            held.append({paymentField(field).captionText(), payment.text(field)});
    return held;
}

// A group of amounts under its heading, with their total.
void appendGroup(QList<PayslipLine> &lines, const QString &heading,
                 const QList<PayslipLine> &amounts, const QString &totalCaption)
{
    // A heading carries no value; when drawn it gets the "Amount (Rs.)" caption on the right.
    lines.append({heading, {}, Kind::Heading});
    QStringList stored;
    for (const PayslipLine &amount : amounts) {
        lines.append({amount.caption, shownAmount(amount.value), Kind::Amount});
        // The total is taken from the stored texts, not from the grouped ones shown.
        stored << amount.value;
    }
    lines.append({totalCaption, shownTotal(stored), Kind::Total});
}

// What the financial year paid so far: amounts of their own, not a group
// that adds up.
void appendYearToDate(QList<PayslipLine> &lines, const QString &payMonth,
                      const PaymentStore::YearToDate &year)
{
    // The heading names the financial year of the pay month; its amounts get no total line.
    lines.append({QCoreApplication::translate("Payslip", "Year to Date (%1)")
                      .arg(financialYearOf(payMonth)),
                  {}, Kind::Heading});
    const std::pair<QString, Money> amounts[] = {
        {QCoreApplication::translate("Payslip", "Gross Pay"), year.gross},
        {paymentField(Field::Tds).captionText(), year.tds},
        {paymentField(Field::ProvidentFund).captionText(), year.providentFund}};
    for (const auto &[caption, amount] : amounts)
        lines.append({caption, amount.grouped(), Kind::Amount});
}

// A text broken into lines no wider than its cell, between words where it
// can, laid out for the device it is drawn on.
class WrappedText
{
public:
    // Laid out against the device it is drawn on, so that the measured height matches what is
    // painted there.
    WrappedText(const QString &text, const QFont &font, double cellWidth,
                const QPaintDevice *device)
        : mLayout(text, font, device)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        mLayout.setTextOption(option);
        mLayout.beginLayout();
        // Each line gets the cell's width and is placed directly below the one before it; the
        // height is their sum.
        for (QTextLine line = mLayout.createLine(); line.isValid(); line = mLayout.createLine()) {
            line.setLineWidth(cellWidth);
            line.setPosition(QPointF(0, mHeight));
            mHeight += line.height();
        }
        mLayout.endLayout();
    }

    double height() const { return mHeight; }
    void draw(QPainter &painter, const QPointF &topLeft) const { mLayout.draw(&painter, topLeft); }

private:
    QTextLayout mLayout;
    double mHeight = 0;
};

// Goes down the payslip, drawing each part when it has a painter and
// measuring it either way, so that the height measured is the height drawn.
class PayslipDrawing
{
public:
    // With a null painter every step only measures, and the same top edge moves exactly as it
    // would when drawing.
    PayslipDrawing(const QPaintDevice *device, QPainter *painter)
        : mDevice(device), mPainter(painter)
    {}

    double draw(const PayslipHeader &header, const Payslip &payslip)
    {
        drawHeading(header, payslip);
        for (const PayslipLine &line : payslip.lines)
            drawLine(line);
        rule();
        // The height is the last top edge plus the bottom margin, the drawing having begun 20
        // down.
        return mTop + bottomMargin;
    }

private:
    void drawHeading(const PayslipHeader &header, const Payslip &payslip)
    {
        // The heading always takes the same height, whatever its text: 20 + 50 + 22 + 22 + 14 + 30
        // + 8 + 24 + 12 ends with the top at 202.
        QFont company = pageFont(34, true, u"serif"_s);
        company.setItalic(true);
        centred(header.companyName, company, 50);
        centred(header.companyFullName, pageFont(14), 22);
        centred(header.email, pageFont(14), 22);
        mTop += 14;
        centred(u"Payslip for "_s + payslip.payMonth, pageFont(17, true), 30);
        mTop += 8;
        if (mPainter) {
            mPainter->setFont(pageFont(14));
            const QRectF when(margin, mTop, width - 2 * margin, rowHeight);
            // Date and time share one row, the date on the left and the time on the right.
            mPainter->drawText(when, Qt::AlignLeft | Qt::AlignVCenter, payslip.date);
            mPainter->drawText(when, Qt::AlignRight | Qt::AlignVCenter, payslip.time);
        }
        mTop += rowHeight + 12;
    }

    void drawLine(const PayslipLine &line)
    {
        switch (line.kind) {
        case Kind::Detail:
            drawDetail(line);
            return;
        case Kind::Heading:
            // Headings and the net pay begin below a rule; the rule takes no height of its own.
            rule();
            drawAmount(line.caption, u"Amount (Rs.)"_s, pageFont(14, true));
            return;
        case Kind::Amount:
            drawAmount(line.caption, line.value, pageFont(14));
            return;
        case Kind::Total:
            drawAmount(line.caption, line.value, pageFont(14, true));
            return;
        case Kind::NetPay:
            rule();
            // The net pay row is 30 high, 6 more than a row.
            drawAmount(line.caption, line.value, pageFont(16, true), rowHeight + 6);
            return;
        case Kind::InWords:
            drawWords(line.value);
            return;
        case Kind::Closing:
            rule();
            mTop += 6;
            centred(line.value, pageFont(12), rowHeight);
            return;
        }
    }

    // The value in its own cell beside the caption, wrapped there, so that
    // however long it never covers the caption.
    void drawDetail(const PayslipLine &line)
    {
        const QFont font = pageFont(14);
        const double padding = paddingOf(font);
        // The caption keeps a fixed 120-wide cell; the value wraps within 486 − 154 = 332.
        const double valueLeft = left + detailCaptionWidth;
        const WrappedText value(line.value, fontForText(font, line.value), right - valueLeft,
                                mDevice);
        if (mPainter) {
            mPainter->setFont(font);
            mPainter->drawText(QRectF(left, mTop, detailCaptionWidth, rowHeight),
                               Qt::AlignLeft | Qt::AlignVCenter, line.caption);
            value.draw(*mPainter, QPointF(valueLeft, mTop + padding));
        }
        // A row is never below 24 high, and it grows when the value wraps to more lines.
        mTop += std::max(rowHeight, value.height() + 2 * padding);
    }

    // The amount whole at the right; the caption gives way should the two
    // ever meet.
    void drawAmount(const QString &caption, const QString &amount, const QFont &font,
                    double height = rowHeight)
    {
        if (mPainter) {
            const QFontMetricsF metrics(font, mDevice);
            // Room for the caption is the width between left and right, 452, less the amount's
            // width and a gap of 12; when that is negative the caption's cell has no width.
            const double captionRoom = right - left - metrics.horizontalAdvance(amount) - 12;
            mPainter->setFont(font);
            mPainter->drawText(QRectF(left, mTop, right - left, height),
                               int(Qt::AlignRight | Qt::AlignVCenter) | Qt::TextDontClip, amount);
            mPainter->drawText(QRectF(left, mTop, std::max(0.0, captionRoom), height),
                               Qt::AlignLeft | Qt::AlignVCenter,
                               metrics.elidedText(caption, Qt::ElideRight, captionRoom));
        }
        // The row height is added whether or not anything is drawn.
        mTop += height;
    }

    void drawWords(const QString &words)
    {
        QFont font = pageFont(14);
        font.setItalic(true);
        const double padding = paddingOf(font);
        const WrappedText text(words, font, right - left, mDevice);
        if (mPainter) {
            mPainter->setFont(font);
            text.draw(*mPainter, QPointF(left, mTop + padding));
        }
        mTop += std::max(rowHeight, text.height() + 2 * padding);
    }

    void centred(const QString &text, const QFont &font, double height)
    {
        if (mPainter) {
            // The font is chosen for the text it has to show.
            mPainter->setFont(fontForText(font, text));
            mPainter->drawText(QRectF(margin, mTop, width - 2 * margin, height), Qt::AlignCenter,
                               text);
        }
        mTop += height;
    }

    void rule()
    {
        if (mPainter)
            mPainter->drawLine(QPointF(margin, mTop), QPointF(width - margin, mTop));
    }

    // Above and below a line of text, to centre it in a row.
    double paddingOf(const QFont &font) const
    {
        // A font 16 high gives (24 − 16) / 2 = 4 above and below; the padding is never less than
        // 2.
        return std::max(2.0, (rowHeight - QFontMetricsF(font, mDevice).height()) / 2);
    }

    const QPaintDevice *mDevice;
    QPainter *mPainter;
    double mTop = 20;
};

} // namespace

QFont pageFont(double size, bool bold, const QString &family)
{
    // An empty family gives sans-serif; the size is cut to whole pixels, so 14.7 becomes 14.
    QFont font(family.isEmpty() ? u"sans-serif"_s : family);
    font.setPixelSize(int(size));
    font.setBold(bold);
    return font;
}

PayslipHeader PayslipHeader::fromSettings()
{
    // Each setting falls back to the text given beside it.
    return {settingText(u"payslip/companyName"_s, u"Corvane"_s),
            settingText(u"payslip/companyFullName"_s, u"Corvane Staff Register and Payroll"_s),
            settingText(u"payslip/email"_s, u"E-mail: office@example.com"_s)};
}

Payslip payslipOf(const Payment &payment, const StatutoryIds &ids,
                  const std::optional<PaymentStore::YearToDate> &yearToDate)
{
    const auto stored = [&payment](Field field) { return payment.text(field); };
    Payslip payslip{PayMonth::title(payment.payMonth), payment.date, payment.time, {}};
    QList<PayslipLine> &lines = payslip.lines;
    for (const Field detail : details)
        lines.append({detailCaption(detail), stored(detail), Kind::Detail});
    // The statutory details are shown when the payment holds a gross pay or PF wages.
    const bool statutory = payment.gross.has_value() || payment.pfWages.has_value();
    if (statutory)
        appendStatutoryDetails(lines, payment, ids);
    if (payment.isArrears())
        lines.append({u"Arrears of"_s, Arrears::monthsTitle(payment.arrearsOf), Kind::Detail});
    else if (!payment.ncpDays)
        appendDays(lines, stored(Field::Leaves));
    appendRates(lines, stored(Field::DaRate), stored(Field::HraRate));
    QList<PayslipLine> earned;
    // The four earnings are always listed, even when their stored text is empty.
    for (const Field earning : earnings)
        earned.append({paymentField(earning).captionText(), stored(earning)});
    // Leave deduction and provident fund always appear; ESI, professional tax and TDS appear only
    // when the payment holds them.
    QList<PayslipLine> deducted{
        {leaveDeductionCaption(stored(Field::Leaves)), stored(Field::LeaveDeduction)},
        {paymentField(Field::ProvidentFund).captionText(), stored(Field::ProvidentFund)}};
    deducted << heldAmounts(payment, {Field::Esi, Field::ProfessionalTax, Field::Tds});
    appendAdjustment(earned, deducted, payment);
    appendGroup(lines, u"Earnings"_s, earned, u"Total Earnings"_s);
    appendGroup(lines, u"Deductions"_s, deducted, u"Total Deductions"_s);
    const std::optional<Money> &netPay = payment.finalSalary;
    // A negative final salary is shown as a recovery of its size, both in figures and in words.
    if (netPay && *netPay < Money()) {
        const Money recovered = Money() - *netPay;
        lines.append({u"Recovery"_s, recovered.grouped(), Kind::NetPay});
        lines.append({u"Recovery in words"_s, recovered.inWords(), Kind::InWords});
    } else {
        lines.append({u"Net Pay"_s, shownAmount(stored(Field::FinalSalary)), Kind::NetPay});
        // The figures show the stored text, while the words need a final salary that reads as
        // money; otherwise the words are empty.
        lines.append({u"Net Pay in words"_s, netPay ? netPay->inWords() : QString(), Kind::InWords});
    }
    const QList<PayslipLine> employer =
        heldAmounts(payment, {Field::EpfEmployer, Field::Eps, Field::Edli, Field::EsiEmployer});
    // The employer's group appears only when the payment holds at least one of its four amounts.
    if (!employer.isEmpty())
        appendGroup(lines, QCoreApplication::translate("Payslip", "Employer's Contributions"),
                    employer, QCoreApplication::translate("Payslip", "Total Contributions"));
    if (yearToDate)
        appendYearToDate(lines, payment.payMonth, *yearToDate);
    lines.append({{}, u"This is a computer-generated payslip and needs no signature."_s, Kind::Closing});
    return payslip;
}

QString payslipsTitle(const PayslipHeader &header, const QList<Payment> &payments)
{
    // An empty list gives a default payment through value(0), so the title still builds, with
    // empty fields.
    const Payment first = payments.value(0);
    const QString month = PayMonth::title(first.payMonth);
    if (payments.size() == 1)
        return u"Payslip of %1, %2, %3"_s.arg(first.name, header.companyName, month);
    return u"Payslips, %1, %2"_s.arg(header.companyName, month);
}

QString payslipText(const Payslip &payslip)
{
    QStringList text{u"Payslip for "_s + payslip.payMonth, payslip.date + u' ' + payslip.time};
    for (const PayslipLine &line : payslip.lines) {
        // Headings give only their caption and the closing line only its text; every other kind
        // reads "caption: value".
        if (line.kind == Kind::Heading)
            text << line.caption;
        else if (line.kind == Kind::Closing)
            text << line.value;
        else
            text << line.caption + u": "_s + line.value;
    }
    return text.join(u'\n');
}

QSizeF payslipSize(const Payslip &payslip, const QPaintDevice *device)
{
    // The heading's rows have fixed heights, so measuring with an empty header gives the same
    // height as the real one.
    return {width, PayslipDrawing(device, nullptr).draw({}, payslip)};
}

void paintPayslip(QPainter &painter, const QRectF &area, const PayslipHeader &header,
                  const Payslip &payslip)
{
    const double height = payslipSize(payslip, painter.device()).height();
    // The page is scaled by the smaller of the two fits: an area 260 wide and tall enough gives a
    // scale of 0.5.
    const double scale = std::min(area.width() / width, area.height() / height);
    painter.save();
    // The page is centred across the area and set against its top.
    painter.translate(area.left() + (area.width() - width * scale) / 2, area.top());
    painter.scale(scale, scale);
    painter.fillRect(QRectF(0, 0, width, height), Qt::white);
    painter.setPen(Qt::black);
    // Drawn on the same device it was measured on, so the scaled page fills exactly the height
    // worked out above.
    PayslipDrawing(painter.device(), &painter).draw(header, payslip);
    painter.restore();
}

} // namespace corvane
