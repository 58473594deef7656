/*
 * Builds the stored payment of a worked-out month as Payment::of does, and also copies across the
 * statutory shares. setStatutoryPart and statutoryPartOf move those shares field by field between
 * a payment and a breakdown's StatutoryPart, so the two must name the same fields.
 * PaymentMoment::at stamps the date and time a payment is stored.
 */
#include "paymentof.h"

#include "currenttime.h"
#include "dates.h"

namespace corvane {

PaymentMoment PaymentMoment::at(const QString &payMonth, const QDateTime &now)
{
    // Date and time come from one QDateTime, so both describe the same instant.
    return {payMonth, shortDate(now.date()), Clock::timeText(now)};
}

void setStatutoryPart(Payment &payment, const Pay::StatutoryPart &part)
{
    payment.pfWages = part.pfWages;
    payment.eps = part.eps;
    payment.epfEmployer = part.epfEmployer;
    payment.edli = part.edli;
    payment.pfAdmin = part.pfAdmin;
    payment.esi = part.esi;
    payment.esiEmployer = part.esiEmployer;
    payment.professionalTax = part.professionalTax;
    payment.ncpDays = part.ncpDays;
    payment.gross = part.gross;
    payment.tds = part.tds;
}

Pay::StatutoryPart statutoryPartOf(const Payment &payment)
{
    // The values are taken in the order StatutoryPart declares its members; reordering those
    // members means reordering this list.
    return {payment.pfWages, payment.eps,         payment.epfEmployer,    payment.edli,
            payment.pfAdmin, payment.esi,         payment.esiEmployer,    payment.professionalTax,
            payment.ncpDays, payment.gross,       payment.tds};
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
    // Without a leave kind, the leave days and the deduction stay empty.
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
    // Set last, from the breakdown's shares; a share the month took none of stays empty.
    setStatutoryPart(payment, pay.statutory);
    return payment;
}

} // namespace corvane
