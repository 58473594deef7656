#pragma once

#include "payarithmetic.h"
#include "statutorypay.h"

#include <QString>

#include <functional>

class QWidget;

namespace corvane {

class Messages;
struct SalaryCalculation;

// The six "Calculate" buttons of the salary calculator. Each reads the
// amounts it needs from the calculation, works out one amount and writes it
// there, then has the calculation shown; a failure leaves the calculation
// as it was.
class PayButtons
{
public:
    // `rules` gives the rules in force for the month being paid; `show`
    // shows the calculation after each press.
    PayButtons(QWidget &screen, Messages &messages, SalaryCalculation &calculation,
               std::function<MonthRules()> rules, std::function<void()> show);

    // Takes a leave deduction back ("Paid Leave" chosen after it): the total
    // is the undeducted one again, and PF (with the statutory shares) and
    // the final salary, worked out from the reduced total, are emptied to be
    // worked out again.
    void takeBackLeaveDeduction();

private:
    Money basicPay() const;
    Money gradePay() const;
    Money undeductedTotal() const;
    void run(const char *failureText, void (PayButtons::*steps)());

    void dearnessAllowance();
    void houseRentAllowance();
    void totalAmount();
    void leaveDeduction();
    void providentFund();
    void finalSalary();

    Messages &mMessages;
    SalaryCalculation &mCalculation;
    std::function<MonthRules()> mRules;
    std::function<void()> mShow;
};

} // namespace corvane
