/*
 * Keeps the salary calculator's state in step with the pay rules. It clears the state between
 * employees, packs the shown texts as a Pay::ShownPayment, works out a breakdown from the
 * looked-up employee and the leave, and writes a breakdown's statutory shares back as text.
 */
#include "salarycalculation.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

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
    esi.clear();
    professionalTax.clear();
    tds.clear();
    employerShare.clear();
    employerShareParts.clear();
    finalSalary.clear();
    finalSalaryTyped = false;
    adjustmentReason.clear();
}

Pay::ShownPayment SalaryCalculation::shown() const
{
    return {employee.basicPay, employee.gradePay, hra, da, total,
            leave == Pay::LeaveKind::Unpaid, leaveDays, leaveDeduction, providentFund,
            finalSalary, finalSalaryTyped, esi, professionalTax, tds};
}

Pay::Breakdown SalaryCalculation::workedOut(const MonthRules &rules) const
{
    // Leave days count only under unpaid leave. For paid or unrecorded leave the days box is never
    // read, so its text cannot throw there.
    const int days = leave == Pay::LeaveKind::Unpaid ? Pay::readLeaveDays(leaveDays) : 0;
    return workOutPay(employee, Pay::readPay(employee.basicPay, u"Basic Pay"_s),
                      Pay::readPay(employee.gradePay, u"Grade Pay"_s), leave, days, rules);
}

void SalaryCalculation::showShares(const Pay::Breakdown &pay)
{
    const Pay::StatutoryPart &shares = pay.statutory;
    const auto text = [](const std::optional<Money> &amount) {
        return amount ? amount->text() : QString();
    };
    esi = text(shares.esi);
    professionalTax = text(shares.professionalTax);
    tds = text(shares.tds);
    // The sum stays empty unless at least one employer share exists, so no shares gives an empty
    // total rather than zero; EPF 1800 and EPS 1250 alone give 3050.
    std::optional<Money> sum;
    for (const std::optional<Money> &share :
         {shares.epfEmployer, shares.eps, shares.edli, shares.pfAdmin, shares.esiEmployer})
        if (share)
            sum = sum.value_or(Money()) + *share;
    employerShare = text(sum);
    const auto part = [&text](const std::optional<Money> &amount) {
        // A missing share shows as a dash in the breakdown, although it is empty in its own box.
        return amount ? text(amount) : u"–"_s;
    };
    employerShareParts =
        sum ? QCoreApplication::translate("SalaryCalculation",
                                          "EPF %1, EPS %2, EDLI %3, PF administration %4, ESI %5")
                  .arg(part(shares.epfEmployer), part(shares.eps), part(shares.edli),
                       part(shares.pfAdmin), part(shares.esiEmployer))
            : QString();
}

} // namespace corvane
