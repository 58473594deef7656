/*
 * Holds one payslip and the office's company lines, and draws them with the same layout as paper
 * and PDF. It also has the month-and-year picker that gives a pay month as payments store it.
 * Setting a payslip updates its accessible text, then its size hint, then its drawing, so a screen
 * reader, the layout and the screen all show the same payslip.
 */
#include "payslipview.h"

#include "paymonth.h"

#include <QDateEdit>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace corvane {

PayslipView::PayslipView(QWidget *parent)
    : QWidget(parent), mHeader(PayslipHeader::fromSettings())
{
    setAccessibleName(u"Payslip"_s);
    // Half the size of a payslip with every line, still readable.
    setMinimumSize(payslipSize(payslipOf(Payment())).toSize() / 2);
    setPayslip({});
}

void PayslipView::setPayslip(const Payslip &payslip)
{
    mPayslip = payslip;
    setAccessibleDescription(payslipText(payslip));
    updateGeometry();
    update();
}

QSize PayslipView::sizeHint() const
{
    return payslipSize(mPayslip, this).toSize();
}

void PayslipView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPayslip(painter, rect(), mHeader, mPayslip);
}

QDateEdit *createPayMonthPicker(QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(u"dtpaymonth"_s);
    picker->setAccessibleName(u"Pay month"_s);
    picker->setDisplayFormat(u"MMMM yyyy"_s);
    picker->setCurrentSection(QDateTimeEdit::MonthSection);
    return picker;
}

void setPayMonth(QDateEdit *picker, const QDate &anyDayOfTheMonth)
{
    // The day is always set to the first, whatever day is given, so only the month and year carry
    // meaning.
    picker->setDate(QDate(anyDayOfTheMonth.year(), anyDayOfTheMonth.month(), 1));
}

QString chosenPayMonth(const QDateEdit *picker)
{
    return PayMonth::of(picker->date());
}

} // namespace corvane
