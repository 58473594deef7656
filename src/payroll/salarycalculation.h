#pragma once

#include "payarithmetic.h"
#include "paymentof.h"
#include "statutorypay.h"

#include <QString>

#include <optional>

namespace corvane {

// What the salary calculator works on, apart from the boxes that show it:
// the employee looked up, the leave option and days, the amounts worked out,
// the final salary typed over and the reason for it, and the payment "Print
// Payslip" stored last. The amounts are kept as the boxes show them (what a
// button wrote, or what was typed over), so that a button reads exactly
// what the operator sees. A lookup or "Refresh" begins a new one.
struct SalaryCalculation
{
    // The employee's id as stored; empty before a lookup and after a
    // refused one, when nobody is paid.
    QString lookedUpId;
    // Their name, designation, basic and grade pay as looked up.
    PayEmployee employee;
    Pay::LeaveKind leave = Pay::LeaveKind::Unrecorded;
    // Leave days can be typed after "Unpaid Leave", until deducted.
    bool leaveDaysOpen = false;
    QString leaveDays;
    QString hra;
    QString da;
    QString total;
    QString leaveDeduction;
    QString providentFund;
    // With PF, where the month's rules take them: the employee's ESI and
    // professional tax (deducted), and the employer's contributions in all.
    QString esi;
    QString professionalTax;
    QString tds;
    QString employerShare;
    QString employerShareParts;
    QString finalSalary;
    // The final salary typed over rather than worked out.
    bool finalSalaryTyped = false;
    QString adjustmentReason;

    // The payment "Print Payslip" stored since the lookup: printing again
    // rewrites it.
    struct Stored
    {
        qint64 key = 0;
        Payment payment;
    };
    std::optional<Stored> stored;

    // Nothing worked out: the amounts, the leave and the reason as at start,
    // so that nothing of one employee's pay is carried into the next one's.
    void clearPay();
    // The amounts as shown, with the employee's basic and grade pay.
    Pay::ShownPayment shown() const;
    // The pay worked out from the employee's pay and the leave by the
    // month's rules, as the pay run works it out; throws Failure when the
    // pay or the leave days do not read.
    Pay::Breakdown workedOut(const MonthRules &rules) const;
    // Shows the statutory shares of the pay worked out (none: empty).
    void showShares(const Pay::Breakdown &pay);
};

} // namespace corvane
