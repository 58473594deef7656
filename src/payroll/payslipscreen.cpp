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
    mRefresh = new QPushButton(u"Refresh"_s, central);
    mRefresh->setObjectName(u"btnrefresh"_s);
    mPrint = new QPushButton(u"Print"_s, central);
    mPrint->setObjectName(u"btnprint"_s);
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
    const std::pair<const char16_t *, const char16_t *> labels[] = {
        {u"lbldate", u"date of payment"},
        {u"lbltime", u"time of payment"},
        {u"lblpaymonth", u"pay month"},
        {u"lbleid", u"eid"},
        {u"lblname", u"ename"},
        {u"lbldesignation", u"edesignation"},
        {u"lblbp", u"basic pay"},
        {u"lblgp", u"grade pay"},
        {u"lblhra", u"hra"},
        {u"lblda", u"da"},
        {u"lblleaves", u"leaves"},
        {u"lblld", u"leaves deduction"},
        {u"lblpf", u"pf"},
        {u"lblfp", u"final salary"},
    };
    for (const auto &[name, field] : labels) {
        QLabel *value = namedLabel(parent, QString::fromUtf16(name));
        value->hide();
        mPayments->bind(value, QString::fromUtf16(field));
    }
    connect(mPayments, &DataControl::currentRowChanged, payslip, [this, payslip] {
        payslip->setPayslip(payslipOf(currentPayment()));
    });
    return payslip;
}

// The payment shown, as stored; empty fields when there is none.
QStringList PayslipScreen::currentPayment() const
{
    QStringList payment;
    for (const QString &field : Schema::payments().fields)
        payment << (mPayments->hasCurrentRow() ? mPayments->value(field) : QString());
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
        const PagedDocument payslip = payslipsDocument(PayslipHeader::fromSettings(),
                                                       {currentPayment()});
        mContext.printer->print([&payslip](QPrinter &printer) {
            printer.setPageLayout(payslip.layout);
            printPages(printer, payslip);
        });
        showButtons();
        mContext.screens->hide(name());
    });
}

} // namespace corvane
