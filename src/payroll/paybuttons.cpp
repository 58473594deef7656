#include "paybuttons.h"

#include "salarycalculation.h"
#include "screen.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Basic pay and grade pay as the employee's record gives them: one below 0
// (or no amount) is refused naming it, under the button's message. An empty
// one is no employee looked up, which the message says alone.
Money pay(const QString &text, const QString &field)
{
    return text.isEmpty() ? Money::read(text) : Pay::readPay(text, field);
}

} // namespace

// Each button, the message its failure shows, and its steps.
PayButtons::PayButtons(QWidget &screen, Messages &messages, SalaryCalculation &calculation,
                       std::function<MonthRules()> rules, std::function<void()> show)
    : mMessages(messages), mCalculation(calculation), mRules(std::move(rules)),
      mShow(std::move(show))
{
    const std::tuple<const char *, const char *, void (PayButtons::*)()> buttons[] = {
        {"btncalculateda", "Error while calculating DA %, refresh and retry",
         &PayButtons::dearnessAllowance},
        {"btncalculatehra", "Error while calculating HRA %, refresh and retry",
         &PayButtons::houseRentAllowance},
        {"btncalculateta", "Error while calculating total amount, refresh and retry",
         &PayButtons::totalAmount},
        {"btncalculateld", "Error while calculating leave deduction, refresh and retry",
         &PayButtons::leaveDeduction},
        {"btncalculatepf", "Error while calculating PF %, refresh and retry",
         &PayButtons::providentFund},
        {"btncalculatesalary", "Error while calculating salary, refresh and retry",
         &PayButtons::finalSalary},
    };
    for (const auto &[name, failureText, steps] : buttons)
        QObject::connect(screen.findChild<QPushButton *>(QString::fromLatin1(name)),
                         &QPushButton::clicked, &screen,
                         [this, failureText, steps] { run(failureText, steps); });
}

// Shown whether the steps worked or not: a failed leave deduction still
// locks the days it read.
void PayButtons::run(const char *failureText, void (PayButtons::*steps)())
{
    trap(mMessages, {QString::fromLatin1(failureText), {}}, [this, steps] { (this->*steps)(); });
    mShow();
}

Money PayButtons::basicPay() const
{
    return pay(mCalculation.employee.basicPay, u"Basic Pay"_s);
}

Money PayButtons::gradePay() const
{
    return pay(mCalculation.employee.gradePay, u"Grade Pay"_s);
}

void PayButtons::dearnessAllowance()
{
    const Money basicPay = this->basicPay();
    const Money gradePay = this->gradePay();
    mCalculation.da = Pay::dearnessAllowance(basicPay, gradePay, mRules().rates).text();
}

void PayButtons::houseRentAllowance()
{
    const Money basicPay = this->basicPay();
    const Money gradePay = this->gradePay();
    mCalculation.hra = Pay::houseRentAllowance(basicPay, gradePay, mRules().rates).text();
}

Money PayButtons::undeductedTotal() const
{
    const Money basicPay = this->basicPay();
    const Money gradePay = this->gradePay();
    const Money hra = Money::read(mCalculation.hra);
    const Money da = Money::read(mCalculation.da);
    return Pay::totalAmount(basicPay, gradePay, hra, da);
}

void PayButtons::totalAmount()
{
    mCalculation.total = undeductedTotal().text();
}

void PayButtons::takeBackLeaveDeduction()
{
    mCalculation.total = undeductedTotal().text();
    mCalculation.providentFund.clear();
    mCalculation.showShares({});
    mCalculation.finalSalary.clear();
    mCalculation.finalSalaryTyped = false;
}

// Every press deducts from the undeducted total, so pressing again gives the
// same amounts instead of deducting twice.
void PayButtons::leaveDeduction()
{
    if (mCalculation.leave != Pay::LeaveKind::Unpaid)
        return;
    mCalculation.leaveDaysOpen = false;
    const Money undeducted = undeductedTotal();
    const int days = Pay::readLeaveDays(mCalculation.leaveDays);
    const Pay::LeaveDeduction result = Pay::deductLeave(undeducted, days);
    mCalculation.total = result.total.text();
    mCalculation.leaveDeduction = result.deduction.text();
}

// PF of the total shown, or by the statutory rule; with it the statutory
// shares and the TDS the month's rules take of this employee's pay, which
// need the leave days read (a rule that takes none leaves PF the rate of
// the total).
void PayButtons::providentFund()
{
    const MonthRules rules = mRules();
    Money pf = Pay::providentFund(Money::read(mCalculation.total), rules.rates);
    Pay::Breakdown pay;
    const StatutoryRules &statutory = rules.statutory;
    const QString state = mCalculation.employee.workState.trimmed();
    if (statutory.statutoryPf || statutory.esi || rules.incomeTax
        || Statutory::hasTaxSlabs(statutory.taxSlabs, state, rules.payMonth)) {
        pay = mCalculation.workedOut(rules);
        if (statutory.statutoryPf)
            pf = pay.providentFund;
    }
    mCalculation.providentFund = pf.text();
    mCalculation.showShares(pay);
}

void PayButtons::finalSalary()
{
    Money deductions = Money::read(mCalculation.providentFund);
    for (const QString &other : {mCalculation.esi, mCalculation.professionalTax, mCalculation.tds})
        if (!other.isEmpty())
            deductions += Money::read(other);
    const Money total = Money::read(mCalculation.total);
    mCalculation.finalSalary = Pay::finalSalary(total, deductions).text();
    mCalculation.finalSalaryTyped = false;
}

} // namespace corvane
