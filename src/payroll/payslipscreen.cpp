#include "payslipscreen.h"

#include "datacontrol.h"
#include "paydocuments.h"
#include "payslipview.h"
#include "printing.h"
#include "rowsmodel.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace corvane {

PayslipScreen::PayslipScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::payslip), u"Corvane / Print Preview"_s)
{
    showOnlyInSession(Right::SeePay);
    // The payslip shows the latest payment alone: only the last row is read,
    // however many payments the years have stored.
    mPayments = new DataControl(*context.database, Schema::payments(), this, TableRows::LastOnly);
    mPayments->setObjectName(u"Adodc4"_s);

    auto *central = new QWidget(this);
    central->setObjectName(u"printslipcentral"_s);
    central->setStyleSheet(u"#printslipcentral { background: white; }"_s);
    auto *layout = new QVBoxLayout(central);
    mPayslip = buildPayslip(central);
    layout->addWidget(mPayslip);

    auto *buttons = new QHBoxLayout;
    mRefresh = namedButton(central, u"btnrefresh"_s, u"Refresh"_s);
    mPrint = namedButton(central, u"btnprint"_s, u"Print"_s);
    giveStandardKey(mRefresh, QKeySequence::Refresh);
    giveStandardKey(mPrint, QKeySequence::Print);
    buttons->addStretch();
    buttons->addWidget(mRefresh);
    buttons->addWidget(mPrint);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto *grid = new QTableView(central);
    grid->setObjectName(u"datagridsalary2"_s);
    grid->setModel(new RowsModel(mPayments, grid));
    grid->hide();
    setCentralWidget(central);

    connect(context.screens, &ScreenRegistry::screenShown, this, [this](const QString &shown) {
        if (shown == name())
            showLatestPayment();
    });
    connect(mRefresh, &QPushButton::clicked, this, &PayslipScreen::refreshPayments);
    connect(mPrint, &QPushButton::clicked, this, &PayslipScreen::printPayslip);
    resize(560, 660);
}

// The payslip is drawn as it prints (PayslipView); the labels bound to the
// payment's fields hold what it shows, hidden.
PayslipView *PayslipScreen::buildPayslip(QWidget *parent)
{
    auto *payslip = new PayslipView(parent);
    payslip->setObjectName(u"payslipfrm"_s);
    using Field = Payment::Field;
    const std::pair<const char16_t *, Field> labels[] = {
        {u"lbldate", Field::Date}, {u"lbltime", Field::Time}, {u"lblpaymonth", Field::PayMonth},
        {u"lbleid", Field::EmployeeId}, {u"lblname", Field::Name},
        {u"lbldesignation", Field::Designation}, {u"lblbp", Field::BasicPay},
        {u"lblgp", Field::GradePay}, {u"lblhra", Field::Hra}, {u"lblda", Field::Da},
        {u"lblleaves", Field::Leaves}, {u"lblld", Field::LeaveDeduction},
        {u"lblpf", Field::ProvidentFund}, {u"lblfp", Field::FinalSalary},
    };
    for (const auto &[name, field] : labels) {
        auto *value = new QLabel(parent);
        value->setObjectName(QString::fromUtf16(name));
        value->hide();
        mPayments->bind(value, paymentField(field).storedName());
    }
    connect(mPayments, &DataControl::currentRowChanged, payslip, [this, payslip] {
        const Payment payment = currentPayment();
        payslip->setPayslip(PayslipFacts(*mContext.database, {payment}).payslipOf(payment));
    });
    return payslip;
}

// The payment shown, as stored; empty fields when there is none.
Payment PayslipScreen::currentPayment() const
{
    Payment payment;
    if (mPayments->hasCurrentRow())
        for (const PaymentField &field : paymentFields())
            payment.setText(field.field, mPayments->value(field.storedName()));
    return payment;
}

void PayslipScreen::load()
{
    mPayments->moveLast();
    mJustLoaded = true;
}

// Shown to print the payment just stored: a payslip loaded before re-reads
// the payments, so that it never shows an earlier one.
void PayslipScreen::showLatestPayment()
{
    if (!std::exchange(mJustLoaded, false))
        refreshPayments();
}

void PayslipScreen::refreshPayments()
{
    trap({u"Faild to refresh"_s, {}}, [this] {
        mPayments->refresh();
        mPayments->moveLast();
    });
}

// A failed print shows the two buttons again, so that the operator can
// retry or refresh without closing the window.
void PayslipScreen::printPayslip()
{
    auto showButtons = [this] {
        mRefresh->show();
        mPrint->show();
    };
    trap({u"Printer Not Found"_s, {}, MessageStyle::Information, nullptr, showButtons}, [&] {
        mRefresh->hide();
        mPrint->hide();
        const QList<Payment> shown{currentPayment()};
        const PagedDocument payslip = payslipsDocument(
            PayslipHeader::fromSettings(), shown, PayslipFacts(*mContext.database, shown));
        mContext.printer->print([&payslip](QPrinter &printer) {
            printer.setPageLayout(payslip.layout);
            printPages(printer, payslip);
        });
        showButtons();
        mContext.screens->hide(name());
    });
}

} // namespace corvane
