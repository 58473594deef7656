#include "salarycalculation.h"

namespace corvane {

void SalaryCalculation::clearPay()
{
    leave = Pay::LeaveKind::Unrecorded;
    leaveDaysOpen = false;
    leaveDays.clear();
    hra.clear();
    da.clear();
    total.clear();
    leaveDeduction.clear();
    providentFund.clear();
    finalSalary.clear();
    finalSalaryTyped = false;
    adjustmentReason.clear();
}

Pay::ShownPayment SalaryCalculation::shown() const
{
    return {employee.basicPay, employee.gradePay, hra, da, total,
            leave == Pay::LeaveKind::Unpaid, leaveDays, leaveDeduction, providentFund,
            finalSalary, finalSalaryTyped};
}

} // namespace corvane
