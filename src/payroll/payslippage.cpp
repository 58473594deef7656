#include "payslippage.h"

#include "paymonth.h"
#include "schema.h"
#include "settings.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The payslip in its own units, about a screen's pixels.
constexpr double width = 520;
constexpr double margin = 28;
constexpr double rowHeight = 26;
constexpr double valueRight = width - margin - 36;

struct Caption
{
    const char16_t *caption;
    const char16_t *field;
};

// The rows of the payslip: those of the payslip screen, with the employee's
// id and designation beside the name.
constexpr Caption rows[] = {
    {u"Employee Id", u"eid"},
    {u"name", u"ename"},
    {u"Designation", u"edesignation"},
    {u"Basic Pay", u"basic pay"},
    {u"Grade Pay", u"grade pay"},
    {u"HRA %", u"hra"},
    {u"DA %", u"da"},
    {u"Leaves", u"leaves"},
    {u"Leave Deduction", u"leaves deduction"},
    {u"PF %", u"pf"},
    {u"Final Pay  =>", u"final salary"},
};

double height()
{
    return 250 + std::size(rows) * rowHeight;
}

} // namespace

QFont pageFont(double size, bool bold, const QString &family)
{
    QFont font(family.isEmpty() ? u"sans-serif"_s : family);
    font.setPixelSize(int(size));
    font.setBold(bold);
    return font;
}

PayslipHeader PayslipHeader::fromSettings()
{
    return {settingText(u"payslip/companyName"_s, u"Corvane"_s),
            settingText(u"payslip/companyFullName"_s, u"Corvane Staff Register and Payroll"_s),
            settingText(u"payslip/email"_s, u"E-mail: office@example.com"_s)};
}

Payslip payslipOf(const std::function<QString(const QString &field)> &field)
{
    Payslip payslip{PayMonth::title(field(u"pay month"_s)), field(u"date of payment"_s),
                    field(u"time of payment"_s), {}};
    for (const Caption &row : rows)
        payslip.lines.append({QString::fromUtf16(row.caption), field(QString::fromUtf16(row.field))});
    return payslip;
}

Payslip payslipOf(const QStringList &payment)
{
    return payslipOf([&payment](const QString &field) {
        return payment.value(Schema::payments().fieldIndex(field));
    });
}

QString payslipText(const Payslip &payslip)
{
    QStringList text{u"Payslip for "_s + payslip.payMonth, payslip.date + u' ' + payslip.time};
    for (const PayslipLine &line : payslip.lines)
        text << line.caption + u": "_s + line.value;
    return text.join(u'\n');
}

QSizeF payslipSize()
{
    return {width, height()};
}

void paintPayslip(QPainter &painter, const QRectF &area, const PayslipHeader &header,
                  const Payslip &payslip)
{
    const double scale = std::min(area.width() / width, area.height() / height());
    painter.save();
    painter.translate(area.left() + (area.width() - width * scale) / 2, area.top());
    painter.scale(scale, scale);
    painter.fillRect(QRectF(0, 0, width, height()), Qt::white);
    painter.setPen(Qt::black);

    double top = 20;
    auto centred = [&](const QString &text, const QFont &font, double lineHeight) {
        painter.setFont(font);
        painter.drawText(QRectF(margin, top, width - 2 * margin, lineHeight), Qt::AlignCenter, text);
        top += lineHeight;
    };
    QFont company = pageFont(34, true, u"serif"_s);
    company.setItalic(true);
    centred(header.companyName, company, 50);
    centred(header.companyFullName, pageFont(14), 22);
    centred(header.email, pageFont(14), 22);
    top += 14;
    centred(u"Payslip for "_s + payslip.payMonth, pageFont(17, true), 30);
    top += 8;

    painter.setFont(pageFont(14));
    const QRectF when(margin, top, width - 2 * margin, 24);
    painter.drawText(when, Qt::AlignLeft | Qt::AlignVCenter, payslip.date);
    painter.drawText(when, Qt::AlignRight | Qt::AlignVCenter, payslip.time);
    top += 36;

    auto rule = [&] { painter.drawLine(QPointF(margin, top), QPointF(width - margin, top)); };
    rule();
    for (const PayslipLine &line : payslip.lines) {
        const bool last = &line == &payslip.lines.last();
        painter.setFont(pageFont(15, last));
        const QRectF cell(margin + 6, top, valueRight - margin - 6, rowHeight);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, line.caption);
        painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, line.value);
        if (last)
            painter.drawText(QRectF(valueRight + 6, top, width - margin - valueRight - 6, rowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, u"Rs."_s);
        top += rowHeight;
        // The leave days and their deduction stand together.
        if (line.caption != u"Leaves")
            rule();
    }
    painter.restore();
}

} // namespace corvane
