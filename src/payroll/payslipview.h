#pragma once

#include "payslippage.h"

#include <QWidget>

class QDateEdit;

namespace corvane {

// A payslip on screen, drawn as it prints.
class PayslipView : public QWidget
{
    Q_OBJECT

public:
    explicit PayslipView(QWidget *parent = nullptr);

    void setPayslip(const Payslip &payslip);
    const Payslip &payslip() const { return mPayslip; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PayslipHeader mHeader;
    Payslip mPayslip;
};

// The pay month box (month and year: "March 2027"), named `dtpaymonth`.
QDateEdit *createPayMonthPicker(QWidget *parent);
void setPayMonth(QDateEdit *picker, const QDate &anyDayOfTheMonth);
// The month chosen, as payments store it (YYYY-MM).
QString chosenPayMonth(const QDateEdit *picker);

} // namespace corvane
