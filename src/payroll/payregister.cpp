#include "payregister.h"

#include "payarithmetic.h"
#include "schema.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The register in its own units: a line of text is about 3 mm high on A4.
constexpr double width = 960;
constexpr double headerHeight = 74;
constexpr double footerHeight = 26;
constexpr double lineHeight = 17;
constexpr double padding = 4;

double scaleFor(const QRectF &area)
{
    return area.width() / width;
}

} // namespace

PayRegister::PayRegister(PayslipHeader header, QString monthTitle, QList<QStringList> payments)
    : mHeader(std::move(header)), mMonthTitle(std::move(monthTitle)), mPayments(std::move(payments))
{
    for (const RegisterColumn &column : columns())
        mFields << Schema::payments().fieldIndex(column.field);
    for (int column = 0; column < mFields.size(); ++column) {
        if (!columns()[column].amount) {
            mTotals << QString();
            continue;
        }
        QStringList amounts;
        amounts.reserve(mPayments.size());
        for (const QStringList &payment : std::as_const(mPayments))
            amounts << payment.value(mFields.at(column));
        mTotals << Pay::writeSum(amounts);
    }
    mTotals[1] = u"Total: %1 %2"_s.arg(lineCount()).arg(lineCount() == 1 ? u"payment"_s
                                                                          : u"payments"_s);
}

std::span<const RegisterColumn> PayRegister::columns()
{
    static const RegisterColumn all[] = {
        {u"Id"_s, u"eid"_s, 50, false},
        {u"Name"_s, u"ename"_s, 165, false},
        {u"Designation"_s, u"edesignation"_s, 135, false},
        {u"Basic Pay"_s, u"basic pay"_s, 75, true},
        {u"Grade Pay"_s, u"grade pay"_s, 70, true},
        {u"DA"_s, u"da"_s, 70, true},
        {u"HRA"_s, u"hra"_s, 70, true},
        {u"Leaves"_s, u"leaves"_s, 50, true},
        {u"Leave Deduction"_s, u"leaves deduction"_s, 105, true},
        {u"PF"_s, u"pf"_s, 70, true},
        {u"Final Salary"_s, u"final salary"_s, 100, true},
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
    return mPayments.at(line).value(mFields.at(column));
}

int PayRegister::linesPerPage(const QRectF &area) const
{
    const double height = area.height() / scaleFor(area);
    return std::max(1, int((height - headerHeight - footerHeight) / lineHeight));
}

int PayRegister::pageCount(const QRectF &area) const
{
    return pageCount(lineCount(), linesPerPage(area));
}

void PayRegister::paintPage(QPainter &painter, const QRectF &area, int index) const
{
    const double scale = scaleFor(area);
    const double height = area.height() / scale;
    const int perPage = linesPerPage(area);
    const int pages = pageCount(lineCount(), perPage);
    const Page shown = page(lineCount(), perPage, index);

    painter.save();
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    painter.setPen(Qt::black);

    painter.setFont(pageFont(16, true));
    painter.drawText(QRectF(0, 0, width, 24), Qt::AlignLeft | Qt::AlignVCenter, mHeader.companyName);
    painter.drawText(QRectF(0, 0, width, 24), Qt::AlignRight | Qt::AlignVCenter,
                     u"Pay register for "_s + mMonthTitle);
    painter.setFont(pageFont(10));
    painter.drawText(QRectF(0, 24, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     mHeader.companyFullName);

    const QFont plain = pageFont(10);
    const QFontMetricsF metrics(plain);
    auto drawLine = [&](double top, auto textOf) {
        double left = 0;
        int column = 0;
        for (const RegisterColumn &spec : columns()) {
            const QRectF cell(left + padding, top, spec.width - 2 * padding, lineHeight);
            const Qt::Alignment align = (spec.amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            painter.drawText(cell, int(align) | Qt::TextDontClip | Qt::TextSingleLine,
                             metrics.elidedText(textOf(column++, spec), Qt::ElideRight, cell.width()));
            left += spec.width;
        }
    };
    auto rule = [&](double top) { painter.drawLine(QPointF(0, top), QPointF(width, top)); };

    double top = headerHeight - lineHeight - 4;
    painter.setFont(pageFont(10, true));
    drawLine(top, [](int, const RegisterColumn &spec) { return spec.caption; });
    top += lineHeight + 2;
    rule(top);
    top += 2;

    painter.setFont(plain);
    for (int line = shown.first; line < shown.first + shown.count; ++line) {
        drawLine(top, [&](int column, const RegisterColumn &) { return text(line, column); });
        top += lineHeight;
    }
    if (shown.totals) {
        rule(top);
        painter.setFont(pageFont(10, true));
        drawLine(top, [&](int column, const RegisterColumn &) { return mTotals.at(column); });
    }

    painter.setFont(plain);
    painter.drawText(QRectF(0, height - footerHeight + 6, width, footerHeight - 6),
                     Qt::AlignHCenter | Qt::AlignBottom,
                     u"Page %1 of %2"_s.arg(index + 1).arg(pages));
    painter.restore();
}

} // namespace corvane
