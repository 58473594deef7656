#include "payregister.h"

#include "arrears.h"
#include "payarithmetic.h"
#include "textfont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Kind = RegisterColumn::Kind;
using Field = Payment::Field;

// The register in its own units: a line of text is about 3 mm high on A4.
constexpr double width = 960;
constexpr double titleHeight = 48;
constexpr double footerHeight = 26;
// The table's own units, the same as the page's unless it is shrunk to fit.
constexpr double fontSize = 10;
constexpr double lineHeight = 17;
constexpr double padding = 3;
constexpr double firstLineTop = lineHeight + 4;
// The name column gets at least this much before the font is made smaller.
constexpr double leastNameWidth = 90;

double scaleFor(const QRectF &area)
{
    return area.width() / width;
}

// What a line's column holds as stored; the gross earnings are the sum of
// the earnings, each as printed.
QString storedText(const RegisterColumn &column, const Payment &payment)
{
    if (column.field)
        return payment.text(*column.field);
    return Pay::writeSum({payment.text(Field::BasicPay), payment.text(Field::GradePay),
                          payment.text(Field::Da), payment.text(Field::Hra)});
}

QString printed(const RegisterColumn &column, const QString &stored)
{
    if (column.kind != Kind::Amount)
        return stored;
    const std::optional<Money> amount = Money::readStored(stored);
    return amount ? amount->grouped() : stored;
}

// Each stored amount counts as printed, rounded once to the paisa, so that
// the total is the sum of the column as it reads.
QString totalText(const RegisterColumn &column, Money sum)
{
    switch (column.kind) {
    case Kind::Amount:
        return sum.grouped();
    case Kind::Days:
        return sum.text();
    case Kind::Id:
    case Kind::Text:
        break;
    }
    return {};
}

double widest(const QFontMetricsF &metrics, const QStringList &texts)
{
    double widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest;
}

double sum(const QList<double> &widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

// The column of a field of the payments table among those printed.
qsizetype columnOf(const QList<RegisterColumn> &columns, Field field)
{
    return std::find_if(columns.begin(), columns.end(),
                        [&field](const RegisterColumn &column) { return column.field == field; })
           - columns.begin();
}

// An arrears payment says so where a month's pay shows its leave, and names
// the months it pays for after the name; one that takes back more than it
// pays (rates lowered) is a recovery.
void markArrears(const QList<RegisterColumn> &columns, const Payment &stored, QStringList &line)
{
    if (!stored.isArrears())
        return;
    const bool recovery = stored.finalSalary.value_or(Money()) < Money();
    line[columnOf(columns, Field::Name)] += (recovery ? u", recovery for "_s : u", arrears of "_s)
                                           + Arrears::monthsTitle(stored.arrearsOf);
    line[columnOf(columns, Field::Leaves)] = recovery ? u"Recovery"_s : u"Arrears"_s;
}

// A final salary typed over: its adjustment has a column, and its reason
// follows the name.
void noteAdjustment(const QList<RegisterColumn> &columns, const Payment &stored, QStringList &line)
{
    if (!stored.text(Field::Adjustment).isEmpty())
        line[columnOf(columns, Field::Name)] += u", adjustment: "_s + stored.adjustmentReason;
}

// The columns only a register whose payments hold them prints, so that a
// register without them reads as it always has.
constexpr Field heldOnly[] = {Field::Adjustment, Field::PfWages, Field::Esi,
                              Field::ProfessionalTax, Field::Tds};

bool anyHolds(const QList<Payment> &payments, Field field)
{
    return std::any_of(payments.begin(), payments.end(), [field](const Payment &payment) {
        return !payment.text(field).isEmpty();
    });
}

bool isPrinted(const RegisterColumn &column, const QList<Payment> &payments)
{
    const bool heldOnlyColumn = column.field
                                && std::find(std::begin(heldOnly), std::end(heldOnly),
                                             *column.field)
                                       != std::end(heldOnly);
    return !heldOnlyColumn || anyHolds(payments, *column.field);
}

// A column of a payment's field, under the caption the field has everywhere.
RegisterColumn fieldColumn(Field field, Kind kind)
{
    return {paymentField(field).captionText(), field, kind};
}

} // namespace

PayRegister::PayRegister(PayslipHeader header, QString monthTitle, const QList<Payment> &payments)
    : mHeader(std::move(header)), mMonthTitle(std::move(monthTitle)),
      mSummary(StatutorySummary::of(payments))
{
    for (const RegisterColumn &column : everyColumn())
        if (isPrinted(column, payments))
            mColumns << column;
    const QList<RegisterColumn> &all = mColumns;
    QList<Money> sums(all.size());
    for (const Payment &payment : payments) {
        QStringList line;
        for (qsizetype column = 0; column < all.size(); ++column) {
            const QString text = storedText(all[column], payment);
            sums[column] += Money::readStored(text).value_or(Money());
            line << printed(all[column], text);
        }
        markArrears(all, payment, line);
        noteAdjustment(all, payment, line);
        mLines << line;
        mRunningSums << sums;
    }
    for (qsizetype column = 0; column < all.size(); ++column)
        mTotals << totalText(all[column], sums.at(column));
    mTotals[1] = u"Total: %1 %2"_s.arg(lineCount()).arg(lineCount() == 1 ? u"payment"_s
                                                                          : u"payments"_s);
}

QStringList PayRegister::totalsBefore(int line) const
{
    QStringList texts;
    for (qsizetype column = 0; column < mColumns.size(); ++column)
        texts << totalText(mColumns[column],
                           line > 0 ? mRunningSums.at(line - 1).at(column) : Money());
    return texts;
}

void PayRegister::setPfAdminMinimum(Money minimum)
{
    if (mSummary)
        mSummary->pfAdminMinimum = minimum;
}

QString PayRegister::title() const
{
    return u"Pay register, %1, %2"_s.arg(mHeader.companyName, mMonthTitle);
}

std::span<const RegisterColumn> PayRegister::everyColumn()
{
    static const RegisterColumn all[] = {
        // A narrow column: the id alone.
        {u"Id"_s, Field::EmployeeId, Kind::Id},
        fieldColumn(Field::Name, Kind::Text),
        fieldColumn(Field::Designation, Kind::Text),
        fieldColumn(Field::BasicPay, Kind::Amount),
        fieldColumn(Field::GradePay, Kind::Amount),
        fieldColumn(Field::Da, Kind::Amount),
        fieldColumn(Field::Hra, Kind::Amount),
        {u"Gross Earnings"_s, std::nullopt, Kind::Amount},
        fieldColumn(Field::Leaves, Kind::Days),
        fieldColumn(Field::LeaveDeduction, Kind::Amount),
        fieldColumn(Field::PfWages, Kind::Amount),
        fieldColumn(Field::ProvidentFund, Kind::Amount),
        fieldColumn(Field::Esi, Kind::Amount),
        fieldColumn(Field::ProfessionalTax, Kind::Amount),
        fieldColumn(Field::Tds, Kind::Amount),
        fieldColumn(Field::Adjustment, Kind::Amount),
        fieldColumn(Field::FinalSalary, Kind::Amount),
    };
    return all;
}

void beginRegisterPage(QPainter &painter, const QRectF &area, const QString &companyName,
                       const QString &title)
{
    const double scale = scaleFor(area);
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    painter.setPen(Qt::black);
    painter.setFont(pageFont(16, true));
    const QRectF line(0, 0, width, 24);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, companyName);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, title);
}

QPageLayout PayRegister::pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

namespace {

// The pages one after another: a page after the first opens with the totals
// brought forward; one that cannot hold the rest and the closing lines
// carries its totals forward in its last line.
template<typename Visit>
void walkPages(int lineCount, int linesPerPage, Visit visit)
{
    linesPerPage = std::max(linesPerPage, PayRegister::closingLines + 2);
    int first = 0;
    for (int index = 0;; ++index) {
        const bool broughtForward = index > 0;
        const int room = linesPerPage - (broughtForward ? 1 : 0);
        const int rest = lineCount - first;
        if (rest + PayRegister::closingLines <= room) {
            visit(PayRegister::Page{first, rest, true, broughtForward, false});
            return;
        }
        const int count = std::min(rest, room - 1);
        if (!visit(PayRegister::Page{first, count, false, broughtForward, true}))
            return;
        first += count;
    }
}

} // namespace

int PayRegister::pageCount(int lineCount, int linesPerPage)
{
    int pages = 0;
    walkPages(lineCount, linesPerPage, [&pages](const Page &) { return ++pages > 0; });
    return pages;
}

PayRegister::Page PayRegister::page(int lineCount, int linesPerPage, int index)
{
    Page found{0, 0, true};
    int at = 0;
    walkPages(lineCount, linesPerPage, [&](const Page &page) {
        found = page;
        return at++ < index;
    });
    return found;
}

QString PayRegister::text(int line, int column) const
{
    return mLines.at(line).at(column);
}

const PayRegister::Fit &PayRegister::fitOn(const QPaintDevice &device) const
{
    if (!mFitted || mFitted->dotsPerInch != device.logicalDpiY())
        mFitted = Fitted{device.logicalDpiY(), fitColumns(device)};
    return mFitted->fit;
}

// Every column as wide as its widest text, caption and total included; a
// name column may be cut short down to a least width, a figure never.
PayRegister::Fit PayRegister::fitColumns(const QPaintDevice &device) const
{
    const QFontMetricsF plain(pageFont(fontSize), &device);
    const QFontMetricsF bold(pageFont(fontSize, true), &device);
    QList<double> needed;
    QList<double> least;
    for (int column = 0; column < int(columns().size()); ++column) {
        QStringList cells;
        for (const QStringList &line : mLines)
            cells << line.at(column);
        // The totals take the lines' weight: bold figures would need room
        // the page does not have for a register's eleven amounts.
        const double heading = std::max(widest(bold, {columns()[column].caption}),
                                        widest(plain, {mTotals.at(column)}));
        needed << std::max(heading, widest(plain, cells)) + 2 * padding;
        // The name keeps room to be known by; the designation gives way first.
        const double leastCut = columns()[column].field == Field::Name ? leastNameWidth : 0;
        least << (columns()[column].kind == Kind::Text
                      ? std::max(heading + 2 * padding, std::min(needed.last(), leastCut))
                      : needed.last());
    }
    return fitAcross(needed, least);
}

// Spare room is spread over all columns; short of room, the names share what
// the figures leave by how much more than their least they need; should even
// their least not fit, the whole table is drawn smaller.
PayRegister::Fit PayRegister::fitAcross(QList<double> needed, QList<double> least)
{
    if (sum(least) > width)
        return {least, width / sum(least)};
    const double spare = width - sum(needed);
    if (spare >= 0) {
        for (double &columnWidth : needed)
            columnWidth += spare / needed.size();
        return {needed, 1};
    }
    const double over = sum(needed) - sum(least);
    const double room = width - sum(least);
    for (int column = 0; column < needed.size(); ++column)
        least[column] += (needed.at(column) - least.at(column)) * room / over;
    return {least, 1};
}

int PayRegister::linesPerPage(const QPaintDevice &device, const QRectF &area) const
{
    return linesPerPage(fitOn(device), area);
}

int PayRegister::linesPerPage(const Fit &fit, const QRectF &area) const
{
    const double tableHeight = (area.height() / scaleFor(area) - titleHeight - footerHeight)
                               / fit.scale;
    return std::max(1, int((tableHeight - firstLineTop) / lineHeight));
}

int PayRegister::pageCount(const QPaintDevice &device, const QRectF &area) const
{
    return pageCount(lineCount(), linesPerPage(device, area)) + (mSummary ? 1 : 0);
}

void PayRegister::paintPage(QPainter &painter, const QRectF &area, int index) const
{
    const double scale = scaleFor(area);
    const double height = area.height() / scale;
    const Fit &fit = fitOn(*painter.device());
    const int perPage = linesPerPage(fit, area);
    const int tablePages = pageCount(lineCount(), perPage);
    if (index >= tablePages && mSummary) {
        paintStatutorySummary(painter, area, mHeader, mMonthTitle, *mSummary);
        return;
    }

    beginRegisterPage(painter, area, mHeader.companyName, u"Pay register for "_s + mMonthTitle);
    painter.setFont(pageFont(10));
    painter.drawText(QRectF(0, 24, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     mHeader.companyFullName);

    painter.save();
    painter.translate(0, titleHeight);
    painter.scale(fit.scale, fit.scale);
    paintTable(painter, fit, page(lineCount(), perPage, index));
    painter.restore();

    painter.setFont(pageFont(10));
    painter.drawText(QRectF(0, height - footerHeight + 6, width, footerHeight - 6),
                     Qt::AlignHCenter | Qt::AlignBottom,
                     u"Page %1 of %2"_s.arg(index + 1).arg(tablePages + (mSummary ? 1 : 0)));
    painter.restore();
}

void PayRegister::paintTable(QPainter &painter, const Fit &fit, const Page &shown) const
{
    const double tableWidth = sum(fit.widths);
    auto rule = [&](double top) { painter.drawLine(QPointF(0, top), QPointF(tableWidth, top)); };
    QStringList captions;
    for (const RegisterColumn &column : columns())
        captions << column.caption;
    painter.setFont(pageFont(fontSize, true));
    paintLine(painter, fit.widths, 0, captions);
    rule(lineHeight + 2);

    double top = firstLineTop;
    auto forward = [&](const QString &caption, int beforeLine) {
        QStringList texts = totalsBefore(beforeLine);
        texts[1] = caption;
        painter.setFont(pageFont(fontSize));
        paintLine(painter, fit.widths, top, texts);
        top += lineHeight;
    };
    if (shown.broughtForward) {
        forward(u"Brought forward"_s, shown.first);
        rule(top);
    }
    painter.setFont(pageFont(fontSize));
    for (int line = shown.first; line < shown.first + shown.count; ++line) {
        paintLine(painter, fit.widths, top, mLines.at(line));
        top += lineHeight;
    }
    if (shown.carriedForward) {
        rule(top);
        forward(u"Carried forward"_s, shown.first + shown.count);
    }
    if (shown.totals) {
        rule(top);
        painter.setFont(pageFont(fontSize));
        paintLine(painter, fit.widths, top, mTotals);
        rule(top + lineHeight);
        rule(top + lineHeight + 2);
        if (mHistoryHead)
            painter.drawText(QRectF(padding, top + 2 * lineHeight, tableWidth, lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             u"Change history at printing: change %1, chain hash %2"_s.arg(
                                 mHistoryHead->number).arg(mHistoryHead->hash.left(16)));
        paintSignatures(painter, tableWidth, top + 4 * lineHeight);
    }
}

// Three lines to sign on, side by side, at the foot of the closing lines.
void PayRegister::paintSignatures(QPainter &painter, double tableWidth, double top) const
{
    painter.setFont(pageFont(fontSize));
    const double third = tableWidth / 3;
    const QStringList captions{u"Prepared by"_s, u"Checked by"_s, u"Approved by"_s};
    for (int at = 0; at < captions.size(); ++at) {
        const double left = at * third + padding;
        const double right = (at + 1) * third - 4 * padding;
        painter.drawLine(QPointF(left, top), QPointF(right, top));
        painter.drawText(QRectF(left, top, right - left, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, captions.at(at));
    }
}

// Names cut short to their column, in the font of their script; figures
// always whole, their columns being made wide enough, in the line's font
// (a long register draws a great many: nothing is measured for them).
void PayRegister::paintLine(QPainter &painter, const QList<double> &widths, double top,
                            const QStringList &texts) const
{
    const QFont font = painter.font();
    double left = 0;
    for (int column = 0; column < texts.size(); ++column) {
        const Kind kind = columns()[column].kind;
        const QRectF cell(left + padding, top, widths.at(column) - 2 * padding, lineHeight);
        left += widths.at(column);
        const QString &text = texts.at(column);
        if (text.isEmpty())
            continue;
        const int flags = Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;
        if (kind != Kind::Text) {
            const bool atRight = kind == Kind::Amount || kind == Kind::Days;
            painter.drawText(cell, flags | (atRight ? Qt::AlignRight : Qt::AlignLeft), text);
            continue;
        }
        painter.setFont(fontForText(font, text));
        const QFontMetricsF metrics(painter.font(), painter.device());
        painter.drawText(cell, flags | Qt::AlignLeft,
                         metrics.elidedText(text, Qt::ElideRight, cell.width()));
        painter.setFont(font);
    }
}

} // namespace corvane
