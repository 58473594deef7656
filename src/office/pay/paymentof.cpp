#include "paymentof.h"

#include "currenttime.h"
#include "dates.h"

namespace corvane {

PaymentMoment PaymentMoment::at(const QString &payMonth, const QDateTime &now)
{
    return {payMonth, shortDate(now.date()), Clock::timeText(now)};
}

Payment paymentOf(const PayEmployee &employee, const Pay::Breakdown &pay,
                  const PaymentMoment &moment, const Pay::Rates &rates,
                  const QString &adjustmentReason)
{
    Payment payment;
    payment.employeeId = QString::number(employee.id);
    payment.name = employee.name;
    payment.designation = employee.designation;
    payment.basicPay = pay.basicPay;
    payment.gradePay = pay.gradePay;
    payment.hra = pay.hra;
    payment.da = pay.da;
    if (pay.leaveKind != Pay::LeaveKind::Unrecorded) {
        payment.leaves = pay.leaveDays;
        payment.leaveDeduction = pay.leaveDeduction;
    }
    payment.providentFund = pay.providentFund;
    payment.finalSalary = pay.finalSalary;
    payment.date = moment.date;
    payment.time = moment.time;
    payment.payMonth = moment.payMonth;
    payment.daRate = rates.da;
    payment.hraRate = rates.hra;
    payment.pfRate = rates.pf;
    payment.leaveKind = Pay::leaveKindText(pay.leaveKind);
    if (pay.adjustment != Money()) {
        payment.adjustment = pay.adjustment;
        payment.adjustmentReason = adjustmentReason;
    }
    return payment;
}

} // namespace corvane
