#include "payslipscreen.h"

#include "datacontrol.h"
#include "printing.h"
#include "rowsmodel.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"
#include "settings.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QLabel *namedLabel(QWidget *parent, const QString &name, const QString &text = {})
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QFrame *ruledLine(QWidget *parent, int number)
{
    auto *line = new QFrame(parent);
    line->setObjectName(u"Line%1"_s.arg(number));
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(u"color: #444;"_s);
    return line;
}

} // namespace

PayslipScreen::PayslipScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::payslip), u"Corvane / Print Preview"_s)
{
    mPayments = new DataControl(*context.database, Schema::payments(), this);
    mPayments->setObjectName(u"Adodc4"_s);
    mPayments->setReadOnly(true);

    auto *central = new QWidget(this);
    central->setObjectName(u"printslipcentral"_s);
    central->setStyleSheet(u"#printslipcentral, #payslipfrm { background: white; }"_s);
    auto *layout = new QVBoxLayout(central);
    mPayslip = buildPayslip(central);
    layout->addWidget(mPayslip);

    auto *buttons = new QHBoxLayout;
    mRefresh = new QPushButton(u"Refresh"_s, central);
    mRefresh->setObjectName(u"btnrefresh"_s);
    mPrint = new QPushButton(u"Print"_s, central);
    mPrint->setObjectName(u"btnprint"_s);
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
    resize(520, 620);
}

QWidget *PayslipScreen::buildPayslip(QWidget *parent)
{
    auto *payslip = new QWidget(parent);
    payslip->setObjectName(u"payslipfrm"_s);
    payslip->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(payslip);
    layout->setContentsMargins(24, 16, 24, 16);

    QLabel *company = namedLabel(payslip, u"Label1"_s, settingText(u"payslip/companyName"_s, u"Corvane"_s));
    company->setStyleSheet(u"font-family: serif; font-size: 26pt; font-style: italic; font-weight: bold;"_s);
    QLabel *fullName = namedLabel(payslip, u"Label2"_s,
                                  settingText(u"payslip/companyFullName"_s, u"Corvane Staff Register and Payroll"_s));
    QLabel *email = namedLabel(payslip, u"Label3"_s,
                               settingText(u"payslip/email"_s, u"E-mail: office@example.com"_s));
    for (QLabel *header : {company, fullName, email}) {
        header->setAlignment(Qt::AlignCenter);
        layout->addWidget(header);
    }

    auto *when = new QHBoxLayout;
    QLabel *date = namedLabel(payslip, u"lbldate"_s);
    QLabel *time = namedLabel(payslip, u"lbltime"_s);
    when->addWidget(date);
    when->addStretch();
    when->addWidget(time);
    layout->addSpacing(8);
    layout->addLayout(when);
    mPayments->bind(date, u"date of payment"_s);
    mPayments->bind(time, u"time of payment"_s);

    auto *table = new QGridLayout;
    table->setVerticalSpacing(2);
    const std::tuple<const char16_t *, const char16_t *, const char16_t *> rows[] = {
        {u"name", u"lblname", u"ename"},
        {u"Basic Pay", u"lblbp", u"basic pay"},
        {u"Grade Pay", u"lblgp", u"grade pay"},
        {u"HRA %", u"lblhra", u"hra"},
        {u"DA %", u"lblda", u"da"},
        {u"Leaves", u"lblleaves", u"leaves"},
        {u"Leave Deduction", u"lblld", u"leaves deduction"},
        {u"PF %", u"lblpf", u"pf"},
        {u"Final Pay  =>", u"lblfp", u"final salary"},
    };
    // Eight rules frame the rows: one on top and one under each row, but the
    // leave days and their deduction stay together.
    int line = 0;
    int ruled = 0;
    table->addWidget(ruledLine(payslip, ++ruled), line++, 0, 1, 3);
    for (const auto &[caption, name, field] : rows) {
        const QString valueName = QString::fromUtf16(name);
        table->addWidget(new QLabel(QString::fromUtf16(caption), payslip), line, 0);
        QLabel *value = namedLabel(payslip, valueName);
        mPayments->bind(value, QString::fromUtf16(field));
        table->addWidget(value, line, 1, Qt::AlignRight);
        if (valueName == u"lblfp")
            table->addWidget(new QLabel(u"Rs."_s, payslip), line, 2);
        ++line;
        if (valueName != u"lblleaves" && valueName != u"lblfp")
            table->addWidget(ruledLine(payslip, ++ruled), line++, 0, 1, 3);
    }
    table->setColumnStretch(1, 1);
    layout->addLayout(table);
    layout->addStretch();
    return payslip;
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
        mContext.printer->print(*mPayslip);
        showButtons();
        mContext.screens->hide(name());
    });
}

} // namespace corvane
