// The salary calculator's payment: checked to add up, worked out by the one
// breakdown the pay run uses, and stored or corrected through the payment
// store.

#include "salarycalculatorscreen.h"

#include "clock.h"
#include "failure.h"
#include "paymentstore.h"
#include "paymonth.h"
#include "payslipview.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace corvane {

void SalaryCalculatorScreen::showStoredPayment()
{
    const Payment payment = mStored ? mStored->payment : Payment();
    for (const auto &[box, field] : std::as_const(mPaymentBoxes))
        box->setText(payment.text(field));
}

// A lookup or "Refresh" begins a payment of its own: "Print Payslip" never
// rewrites the payment of an earlier one.
void SalaryCalculatorScreen::beginNewPayment()
{
    mStored.reset();
    showStoredPayment();
}

// Names the first amount shown that does not follow from those before it,
// so that a stored payment always adds up; empty when all do.
QString SalaryCalculatorScreen::amountOutOfStep() const
{
    auto text = [this](const char16_t *name) { return box(QString::fromUtf16(name))->text(); };
    QLineEdit *finalSalary = box(u"txtfinalsalary"_s);
    const Pay::ShownPayment shown{
        text(u"txtbp1"), text(u"txtgp1"), text(u"txthra"), text(u"txtda"), text(u"txttotalamount"),
        mUnpaidLeave->isChecked(), text(u"txtleave"), text(u"txtleavededuction"), text(u"txtpf"),
        finalSalary->text(), finalSalary->isModified()};
    switch (Pay::firstAmountOutOfStep(shown, ratesOfChosenMonth())) {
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
        if (mLookedUpId.isEmpty() || box(u"txtfinalsalary"_s)->text().isEmpty())
            throw Failure(u"no employee or no final salary to store"_s);
        if (const QString stale = amountOutOfStep(); !stale.isEmpty()) {
            mContext.messages->show(u"The amounts do not add up: calculate %1 again, and every "
                                    "amount after it, before printing the payslip."_s.arg(stale));
            return;
        }
        const Pay::Rates rates = ratesOfChosenMonth();
        const Pay::Breakdown pay = shownPay(rates);
        if (!mayPay(pay))
            return;
        const Payment payment = paymentOf(pay, rates);
        if (!mayStoreAnotherPayment())
            return;
        if (mStored) {
            PaymentStore::rewrite(*mContext.database, mStored->key, mStored->payment, payment);
            mStored->payment = payment;
        } else {
            mStored = StoredPayment{PaymentStore::storeOne(*mContext.database, payment), payment};
        }
        showStoredPayment();
        mContext.screens->show(QString::fromUtf16(ScreenName::payslip));
    });
}

// The pay the screen shows, worked out again from the employee's pay by the
// one breakdown the pay run uses too; the amount check before has made sure
// that the boxes show the same. A final salary typed over stands as typed,
// the difference to the one worked out its adjustment.
Pay::Breakdown SalaryCalculatorScreen::shownPay(const Pay::Rates &rates) const
{
    auto text = [this](const char16_t *name) { return box(QString::fromUtf16(name))->text(); };
    Pay::LeaveKind leave = Pay::LeaveKind::Unrecorded;
    if (mPaidLeave->isChecked())
        leave = Pay::LeaveKind::Paid;
    else if (mUnpaidLeave->isChecked())
        leave = Pay::LeaveKind::Unpaid;
    const int days = leave == Pay::LeaveKind::Unpaid ? Pay::readLeaveDays(text(u"txtleave")) : 0;
    const Pay::Breakdown pay = Pay::workOut(Pay::readPay(text(u"txtbp1"), u"Basic Pay"_s),
                                            Pay::readPay(text(u"txtgp1"), u"Grade Pay"_s), leave,
                                            days, rates);
    if (!box(u"txtfinalsalary"_s)->isModified())
        return pay;
    return Pay::adjustedTo(pay, Money::read(text(u"txtfinalsalary")));
}

// An adjustment is stored only with the reason the operator gives for it,
// and no payment whose deductions exceed its earnings is stored at all.
bool SalaryCalculatorScreen::mayPay(const Pay::Breakdown &pay)
{
    if (pay.adjustment != Money() && mAdjustmentReason->text().trimmed().isEmpty()) {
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
            box(u"txtfullname1"_s)->text(), QString::fromUtf16(Pay::deductionsExceedEarningsText)));
        return false;
    }
    return true;
}

Payment SalaryCalculatorScreen::paymentOf(const Pay::Breakdown &pay, const Pay::Rates &rates) const
{
    auto text = [this](const char16_t *name) { return box(QString::fromUtf16(name))->text(); };
    const QDateTime now = mContext.clock->now();
    const PayEmployee employee{mLookedUpId.toLongLong(), text(u"txtfullname1"),
                               text(u"txtdesignation"), text(u"txtbp1"), text(u"txtgp1")};
    return corvane::paymentOf(employee, pay, {chosenPayMonth(mPayMonth), mDate->text(), Clock::timeText(now)},
                       rates, mAdjustmentReason->text().trimmed());
}

// A second payment for the same employee and month is stored only when the
// operator says so. Printing the same payment again (a correction) rewrites
// it and asks nothing.
bool SalaryCalculatorScreen::mayStoreAnotherPayment()
{
    const QString month = chosenPayMonth(mPayMonth);
    if (mStored) {
        const Payment &stored = mStored->payment;
        if (stored.employeeId == mLookedUpId && stored.payMonth == month)
            return true;
    }
    if (PaymentStore::paymentCount(*mContext.database, mLookedUpId, month) == 0)
        return true;
    const QString question = u"%1 already has a payment for %2. Store another?"_s.arg(
        box(u"txtfullname1"_s)->text(), PayMonth::title(month));
    return mContext.messages->show(question, {}, MessageStyle::YesNo) == Answer::Yes;
}

} // namespace corvane
