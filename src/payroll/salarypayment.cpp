// The salary calculator's payment: checked to add up, worked out by the one
// breakdown the pay run uses, and stored or corrected through the payment
// store.

#include "salarycalculatorscreen.h"

#include "clock.h"
#include "failure.h"
#include "paymentstore.h"
#include "paymonth.h"
#include "payslipview.h"
#include "ratesinforce.h"
#include "screennames.h"
#include "screenregistry.h"

#include <QDateEdit>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace corvane {

void SalaryCalculatorScreen::showStoredPayment()
{
    const Payment payment = mCalculation.stored ? mCalculation.stored->payment : Payment();
    for (const auto &[box, field] : std::as_const(mPaymentBoxes))
        box->setText(payment.text(field));
}

// A lookup or "Refresh" begins a payment of its own: "Print Payslip" never
// rewrites the payment of an earlier one.
void SalaryCalculatorScreen::beginNewPayment()
{
    mCalculation.stored.reset();
    showStoredPayment();
}

// Names the first amount shown that does not follow from those before it,
// so that a stored payment always adds up; empty when all do.
QString SalaryCalculatorScreen::amountOutOfStep(const MonthRules &rules) const
{
    // PF, ESI, professional tax and TDS as the month's rules take them,
    // where they take any; a pay or leave days that do not read leave the check
    // to name the amount they make wrong.
    std::optional<Pay::Breakdown> shares;
    try {
        shares = mCalculation.workedOut(rules);
        if (!rules.statutory.statutoryPf && !rules.incomeTax && !shares->statutory.gross)
            shares.reset();
    } catch (const Failure &) {
    }
    switch (Pay::firstAmountOutOfStep(mCalculation.shown(), rules.rates, QLocale(),
                                      shares ? &*shares : nullptr)) {
    case Pay::Amount::Hra: return u"HRA"_s;
    case Pay::Amount::Da: return u"DA"_s;
    case Pay::Amount::Total: return u"the total amount"_s;
    case Pay::Amount::LeaveDeduction: return u"the leave deduction"_s;
    case Pay::Amount::ProvidentFund: return u"PF"_s;
    case Pay::Amount::FinalSalary: return u"the final salary"_s;
    case Pay::Amount::None: break;
    }
    return {};
}

void SalaryCalculatorScreen::storePayment()
{
    trap({u"Error while Printing payslip, refresh and retry"_s, {}}, [this] {
        // Nothing to pay: no employee looked up since "Refresh", or no salary worked out.
        if (mCalculation.lookedUpId.isEmpty() || mCalculation.finalSalary.isEmpty())
            throw Failure(u"no employee or no final salary to store"_s);
        const MonthRules rules = rulesOfChosenMonth();
        if (const QString stale = amountOutOfStep(rules); !stale.isEmpty()) {
            mContext.messages->show(u"The amounts do not add up: calculate %1 again, and every "
                                    "amount after it, before printing the payslip."_s.arg(stale));
            return;
        }
        const Pay::Breakdown pay = shownPay(rules);
        if (!mayPay(pay))
            return;
        const Payment payment = paymentOf(pay, rules.rates);
        if (!mayStoreAnotherPayment())
            return;
        std::optional<SalaryCalculation::Stored> &stored = mCalculation.stored;
        if (stored) {
            PaymentStore::rewrite(*mContext.database, stored->key, stored->payment, payment);
            stored->payment = payment;
        } else {
            stored = SalaryCalculation::Stored{PaymentStore::storeOne(*mContext.database, payment),
                                               payment};
        }
        showStoredPayment();
        mContext.screens->show(QString::fromUtf16(ScreenName::payslip));
    });
}

// The pay the screen shows, worked out again from the employee's pay by the
// one breakdown the pay run uses too; the amount check before has made sure
// that the boxes show the same. A final salary typed over stands as typed,
// the difference to the one worked out its adjustment.
Pay::Breakdown SalaryCalculatorScreen::shownPay(const MonthRules &rules) const
{
    const Pay::Breakdown pay = mCalculation.workedOut(rules);
    if (!mCalculation.finalSalaryTyped)
        return pay;
    return Pay::adjustedTo(pay, Money::read(mCalculation.finalSalary));
}

// An adjustment is stored only with the reason the operator gives for it,
// and no payment whose deductions exceed its earnings is stored at all.
bool SalaryCalculatorScreen::mayPay(const Pay::Breakdown &pay)
{
    if (pay.adjustment != Money() && mCalculation.adjustmentReason.trimmed().isEmpty()) {
        const Money workedOut = pay.finalSalary - pay.adjustment;
        mContext.messages->show(
            u"The final salary typed, %1, is not the %2 worked out. Type the reason for the "
            "difference of %3 in \"Adjustment reason\", then print the payslip again."_s.arg(
                pay.finalSalary.text(), workedOut.text(), pay.adjustment.text()));
        mAdjustmentReason->setFocus();
        return false;
    }
    if (Pay::deductionsExceedEarnings(pay)) {
        mContext.messages->show(u"%1 cannot be paid: %2."_s.arg(
            mCalculation.employee.name, QString::fromUtf16(Pay::deductionsExceedEarningsText)));
        return false;
    }
    return true;
}

Payment SalaryCalculatorScreen::paymentOf(const Pay::Breakdown &pay, const Pay::Rates &rates) const
{
    const QDateTime now = mContext.clock->now();
    const PaymentMoment moment{chosenPayMonth(mPayMonth), mDate->text(), Clock::timeText(now)};
    return corvane::paymentOf(mCalculation.employee, pay, moment, rates,
                              mCalculation.adjustmentReason.trimmed());
}

// A second payment for the same employee and month is stored only when the
// operator says so. Printing the same payment again (a correction) rewrites
// it and asks nothing.
bool SalaryCalculatorScreen::mayStoreAnotherPayment()
{
    const QString month = chosenPayMonth(mPayMonth);
    const QString &id = mCalculation.lookedUpId;
    if (mCalculation.stored) {
        const Payment &stored = mCalculation.stored->payment;
        if (stored.employeeId == id && stored.payMonth == month)
            return true;
    }
    if (PaymentStore::paymentCount(*mContext.database, id, month) == 0)
        return true;
    const QString question = u"%1 already has a payment for %2. Store another?"_s.arg(
        mCalculation.employee.name, PayMonth::title(month));
    return mContext.messages->show(question, {}, MessageStyle::YesNo) == Answer::Yes;
}

Pay::Rates SalaryCalculatorScreen::ratesOfChosenMonth() const
{
    return ratesInForce(*mContext.database, chosenPayMonth(mPayMonth));
}

// With the ESI coverage and the year's pay so far of the employee looked up
// alone. The payment this lookup stored, which printing again rewrites, is
// not its own year so far: its TDS is worked out again as when first stored.
MonthRules SalaryCalculatorScreen::rulesOfChosenMonth() const
{
    const QString month = chosenPayMonth(mPayMonth);
    MonthRules rules = monthRulesToPay(*mContext.database, month, mCalculation.lookedUpId);
    if (mCalculation.stored && mCalculation.stored->payment.payMonth == month) {
        const qint64 id = mCalculation.employee.id;
        if (const auto paid = rules.paidInYear.find(id); paid != rules.paidInYear.end())
            paid->takeOut(mCalculation.stored->payment);
    }
    return rules;
}

// The strip shows the rates the chosen month is paid with; a month without
// rates in force shows none, and its "Calculate" buttons say they failed.
void SalaryCalculatorScreen::showRatesInForce()
{
    QStringList shown(mRateValues.size(), u": –"_s);
    try {
        const Pay::Rates rates = ratesOfChosenMonth();
        shown = {u": %1 %"_s.arg(rates.da.text()), u": %1 %"_s.arg(rates.hra.text()),
                 u": %1 %"_s.arg(rates.pf.text())};
    } catch (const Failure &) {
    }
    for (qsizetype index = 0; index < mRateValues.size(); ++index)
        mRateValues.at(index)->setText(shown.at(index));
}

} // namespace corvane
