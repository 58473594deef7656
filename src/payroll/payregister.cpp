#include "payregister.h"

#include "arrears.h"
#include "payarithmetic.h"
#include "paymentstore.h"
#include "schema.h"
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

// The register in its own units: a line of text is about 3 mm high on A4.
constexpr double width = 960;
constexpr double titleHeight = 48;
constexpr double footerHeight = 26;
// The table's own units, the same as the page's unless it is shrunk to fit.
constexpr double fontSize = 10;
constexpr double lineHeight = 17;
constexpr double padding = 5;
constexpr double firstLineTop = lineHeight + 4;
// A name column gets at least this much before the font is made smaller.
constexpr double leastNameWidth = 110;

double scaleFor(const QRectF &area)
{
    return area.width() / width;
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
QString totalOf(const RegisterColumn &column, const QStringList &stored)
{
    switch (column.kind) {
    case Kind::Amount:
        return Pay::sumOf(stored).grouped();
    case Kind::Days:
        return Pay::sumOf(stored).text();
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
qsizetype columnOf(const QList<RegisterColumn> &columns, const QString &field)
{
    return std::find_if(columns.begin(), columns.end(),
                        [&field](const RegisterColumn &column) { return column.field == field; })
           - columns.begin();
}

// An arrears payment says so where a month's pay shows its leave, and names
// the months it pays for after the name.
void markArrears(const QList<RegisterColumn> &columns, const Payment &stored, QStringList &line)
{
    if (stored.leaveKind != QString::fromUtf16(PaymentStore::arrearsLeaveKind))
        return;
    line[columnOf(columns, u"ename"_s)] += u", arrears of "_s + Arrears::monthsTitle(stored.arrearsOf);
    line[columnOf(columns, u"leaves"_s)] = u"Arrears"_s;
}

// A final salary typed over: its adjustment has a column, and its reason
// follows the name.
void noteAdjustment(const QList<RegisterColumn> &columns, const Payment &stored, QStringList &line)
{
    if (!stored.adjustment.isEmpty())
        line[columnOf(columns, u"ename"_s)] += u", adjustment: "_s + stored.adjustmentReason;
}

bool anyAdjustment(const QList<QStringList> &payments)
{
    return std::any_of(payments.begin(), payments.end(), [](const QStringList &payment) {
        return !Payment::fromRow(payment).adjustment.isEmpty();
    });
}

} // namespace

PayRegister::PayRegister(PayslipHeader header, QString monthTitle, QList<QStringList> payments)
    : mHeader(std::move(header)), mMonthTitle(std::move(monthTitle))
{
    // A month without a final salary typed over has no adjustment column.
    const bool adjusted = anyAdjustment(payments);
    for (const RegisterColumn &column : everyColumn())
        if (adjusted || column.field != u"adjustment"_s)
            mColumns << column;
    const QList<RegisterColumn> &all = mColumns;
    QList<QStringList> stored(all.size());
    for (const QStringList &payment : std::as_const(payments)) {
        QStringList line;
        for (qsizetype column = 0; column < all.size(); ++column) {
            const QString text = payment.value(Schema::payments().fieldIndex(all[column].field));
            stored[column] << text;
            line << printed(all[column], text);
        }
        const Payment fields = Payment::fromRow(payment);
        markArrears(all, fields, line);
        noteAdjustment(all, fields, line);
        mLines << line;
    }
    for (qsizetype column = 0; column < all.size(); ++column)
        mTotals << totalOf(all[column], stored.at(column));
    mTotals[1] = u"Total: %1 %2"_s.arg(lineCount()).arg(lineCount() == 1 ? u"payment"_s
                                                                          : u"payments"_s);
}

std::span<const RegisterColumn> PayRegister::everyColumn()
{
    static const RegisterColumn all[] = {
        {u"Id"_s, u"eid"_s, Kind::Id},
        {u"Name"_s, u"ename"_s, Kind::Text},
        {u"Designation"_s, u"edesignation"_s, Kind::Text},
        {u"Basic Pay"_s, u"basic pay"_s, Kind::Amount},
        {u"Grade Pay"_s, u"grade pay"_s, Kind::Amount},
        {u"DA"_s, u"da"_s, Kind::Amount},
        {u"HRA"_s, u"hra"_s, Kind::Amount},
        {u"Leaves"_s, u"leaves"_s, Kind::Days},
        {u"Leave Deduction"_s, u"leaves deduction"_s, Kind::Amount},
        {u"PF"_s, u"pf"_s, Kind::Amount},
        {u"Adjustment"_s, u"adjustment"_s, Kind::Amount},
        {u"Final Salary"_s, u"final salary"_s, Kind::Amount},
    };
    return all;
}

QPageLayout PayRegister::pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

int PayRegister::pageCount(int lineCount, int linesPerPage)
{
    return (lineCount + 1 + linesPerPage - 1) / linesPerPage;
}

PayRegister::Page PayRegister::page(int lineCount, int linesPerPage, int index)
{
    const int first = index * linesPerPage;
    return {first, std::clamp(lineCount - first, 0, linesPerPage),
            index == pageCount(lineCount, linesPerPage) - 1};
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
        const double heading = widest(bold, {columns()[column].caption, mTotals.at(column)});
        needed << std::max(heading, widest(plain, cells)) + 2 * padding;
        least << (columns()[column].kind == Kind::Text
                      ? std::max(heading + 2 * padding, std::min(needed.last(), leastNameWidth))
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
    return pageCount(lineCount(), linesPerPage(device, area));
}

void PayRegister::paintPage(QPainter &painter, const QRectF &area, int index) const
{
    const double scale = scaleFor(area);
    const double height = area.height() / scale;
    const Fit &fit = fitOn(*painter.device());
    const int perPage = linesPerPage(fit, area);

    painter.save();
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    painter.setPen(Qt::black);

    painter.setFont(pageFont(16, true));
    const QRectF title(0, 0, width, 24);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, mHeader.companyName);
    painter.drawText(title, Qt::AlignRight | Qt::AlignVCenter,
                     u"Pay register for "_s + mMonthTitle);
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
                     u"Page %1 of %2"_s.arg(index + 1).arg(pageCount(lineCount(), perPage)));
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
    painter.setFont(pageFont(fontSize));
    for (int line = shown.first; line < shown.first + shown.count; ++line) {
        paintLine(painter, fit.widths, top, mLines.at(line));
        top += lineHeight;
    }
    if (shown.totals) {
        rule(top);
        painter.setFont(pageFont(fontSize, true));
        paintLine(painter, fit.widths, top, mTotals);
    }
}

// Names cut short to their column; figures always whole, their columns
// being made wide enough.
void PayRegister::paintLine(QPainter &painter, const QList<double> &widths, double top,
                            const QStringList &texts) const
{
    const QFont font = painter.font();
    double left = 0;
    for (int column = 0; column < texts.size(); ++column) {
        const Kind kind = columns()[column].kind;
        const QRectF cell(left + padding, top, widths.at(column) - 2 * padding, lineHeight);
        const bool atRight = kind == Kind::Amount || kind == Kind::Days;
        const Qt::Alignment alignment =
            (atRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        const QString &text = texts.at(column);
        painter.setFont(fontForText(font, text));
        const QFontMetricsF metrics(painter.font(), painter.device());
        painter.drawText(cell, int(alignment) | Qt::TextDontClip | Qt::TextSingleLine,
                         kind == Kind::Text ? metrics.elidedText(text, Qt::ElideRight, cell.width())
                                            : text);
        left += widths.at(column);
    }
    painter.setFont(font);
}

} // namespace corvane
