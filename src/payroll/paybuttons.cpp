#include "paybuttons.h"

#include "payarithmetic.h"
#include "screen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QLineEdit *boxNamed(const QWidget &screen, const char *name)
{
    return screen.findChild<QLineEdit *>(QString::fromLatin1(name));
}

} // namespace

// Each button, the message its failure shows, and its steps.
PayButtons::PayButtons(QWidget &screen, Messages &messages, std::function<Pay::Rates()> rates)
    : mScreen(screen), mMessages(messages), mRates(std::move(rates))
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

Money PayButtons::amountIn(const char *box) const
{
    return Money::read(boxNamed(mScreen, box)->text());
}

void PayButtons::write(const char *box, Money amount) const
{
    boxNamed(mScreen, box)->setText(amount.text());
}

void PayButtons::run(const char *failureText, void (PayButtons::*steps)())
{
    trap(mMessages, {QString::fromLatin1(failureText), {}}, [this, steps] { (this->*steps)(); });
}

// Basic pay and grade pay as the employee's record gives them: one below 0
// (or no amount) is refused naming it, under the button's message. An empty
// box is no employee looked up, which the message says alone.
Money PayButtons::pay(const char *box, const QString &field) const
{
    const QString text = boxNamed(mScreen, box)->text();
    return text.isEmpty() ? Money::read(text) : Pay::readPay(text, field);
}

Money PayButtons::basicPay() const
{
    return pay("txtbp1", u"Basic Pay"_s);
}

Money PayButtons::gradePay() const
{
    return pay("txtgp1", u"Grade Pay"_s);
}

void PayButtons::dearnessAllowance()
{
    const Money basicPay = this->basicPay();
    const Money gradePay = this->gradePay();
    write("txtda", Pay::dearnessAllowance(basicPay, gradePay, mRates()));
}

void PayButtons::houseRentAllowance()
{
    const Money basicPay = this->basicPay();
    const Money gradePay = this->gradePay();
    write("txthra", Pay::houseRentAllowance(basicPay, gradePay, mRates()));
}

Money PayButtons::undeductedTotal() const
{
    const Money basicPay = this->basicPay();
    const Money gradePay = this->gradePay();
    const Money hra = amountIn("txthra");
    const Money da = amountIn("txtda");
    return Pay::totalAmount(basicPay, gradePay, hra, da);
}

void PayButtons::totalAmount()
{
    write("txttotalamount", undeductedTotal());
}

void PayButtons::takeBackLeaveDeduction()
{
    write("txttotalamount", undeductedTotal());
    boxNamed(mScreen, "txtpf")->setText(QString());
    boxNamed(mScreen, "txtfinalsalary")->setText(QString());
}

// Every press deducts from the undeducted total, so pressing again gives the
// same texts instead of deducting twice.
void PayButtons::leaveDeduction()
{
    if (!mScreen.findChild<QRadioButton *>(u"opt1"_s)->isChecked())
        return;
    boxNamed(mScreen, "txtleave")->setReadOnly(true);
    const Money undeducted = undeductedTotal();
    const int days = Pay::readLeaveDays(boxNamed(mScreen, "txtleave")->text());
    const Pay::LeaveDeduction result = Pay::deductLeave(undeducted, days);
    write("txttotalamount", result.total);
    write("txtleavededuction", result.deduction);
}

void PayButtons::providentFund()
{
    write("txtpf", Pay::providentFund(amountIn("txttotalamount"), mRates()));
}

void PayButtons::finalSalary()
{
    const Money pf = amountIn("txtpf");
    const Money total = amountIn("txttotalamount");
    write("txtfinalsalary", Pay::finalSalary(total, pf));
}

} // namespace corvane
