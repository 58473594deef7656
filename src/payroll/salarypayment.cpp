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
    const QStringList row = mStored ? mStored->row : QStringList();
    for (const auto &[box, field] : std::as_const(mPaymentBoxes))
        box->setText(row.value(field));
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
        const QStringList payment = shownPayment().row();
        if (!mayStoreAnotherPayment())
            return;
        if (mStored) {
            PaymentStore::rewrite(*mContext.database, mStored->key, mStored->row, payment);
            mStored->row = payment;
        } else {
            mStored = StoredPayment{PaymentStore::storeOne(*mContext.database, payment), payment};
        }
        showStoredPayment();
        mContext.screens->show(QString::fromUtf16(ScreenName::payslip));
    });
}

// The payment the screen shows, worked out again from the employee's pay by
// the one breakdown the pay run uses too; the amount check before has made
// sure that the boxes show the same. A final salary typed over stands as
// typed.
Payment SalaryCalculatorScreen::shownPayment() const
{
    auto text = [this](const char16_t *name) { return box(QString::fromUtf16(name))->text(); };
    Pay::LeaveKind leave = Pay::LeaveKind::Unrecorded;
    if (mPaidLeave->isChecked())
        leave = Pay::LeaveKind::Paid;
    else if (mUnpaidLeave->isChecked())
        leave = Pay::LeaveKind::Unpaid;
    const int days = leave == Pay::LeaveKind::Unpaid ? Pay::readLeaveDays(text(u"txtleave")) : 0;
    const Pay::Rates rates = ratesOfChosenMonth();
    const Pay::Breakdown pay = Pay::workOut(Money::read(text(u"txtbp1")), Money::read(text(u"txtgp1")),
                                            leave, days, rates);
    const QDateTime now = mContext.clock->now();
    const PayEmployee employee{mLookedUpId.toLongLong(), text(u"txtfullname1"),
                               text(u"txtdesignation"), text(u"txtbp1"), text(u"txtgp1")};
    Payment payment = Payment::of(employee, pay,
                                  {chosenPayMonth(mPayMonth), mDate->text(), Clock::timeText(now)},
                                  rates);
    if (box(u"txtfinalsalary"_s)->isModified())
        payment.finalSalary = Money::read(text(u"txtfinalsalary")).text();
    return payment;
}

// A second payment for the same employee and month is stored only when the
// operator says so. Printing the same payment again (a correction) rewrites
// it and asks nothing.
bool SalaryCalculatorScreen::mayStoreAnotherPayment()
{
    const QString month = chosenPayMonth(mPayMonth);
    if (mStored) {
        const Payment stored = Payment::fromRow(mStored->row);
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
