#pragma once

#include "payarithmetic.h"

#include <QString>

#include <functional>

class QWidget;

namespace corvane {

class Messages;

// The six "Calculate" buttons of the salary calculator. Each reads the boxes
// it needs, works out one amount and writes it; a failure leaves its boxes
// as they were.
class PayButtons
{
public:
    // `rates` gives the rates in force for the month being paid.
    PayButtons(QWidget &screen, Messages &messages, std::function<Pay::Rates()> rates);

    // Takes a leave deduction back ("Paid Leave" chosen after it): the total
    // shown is the undeducted one again, and PF and the final salary, worked
    // out from the reduced total, are emptied to be worked out again.
    void takeBackLeaveDeduction();

private:
    Money pay(const char *box, const QString &field) const;
    Money basicPay() const;
    Money gradePay() const;
    Money undeductedTotal() const;
    Money amountIn(const char *box) const;
    void write(const char *box, Money amount) const;
    void run(const char *failureText, void (PayButtons::*steps)());

    void dearnessAllowance();
    void houseRentAllowance();
    void totalAmount();
    void leaveDeduction();
    void providentFund();
    void finalSalary();

    QWidget &mScreen;
    Messages &mMessages;
    std::function<Pay::Rates()> mRates;
};

} // namespace corvane
