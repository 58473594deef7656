#include "payrulesscreen.h"

#include "changehistory.h"
#include "clock.h"
#include "datacontrol.h"
#include "failure.h"
#include "money.h"
#include "payrules.h"
#include "payslipview.h"
#include "paymonth.h"
#include "rowsmodel.h"
#include "schema.h"
#include "screennames.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

const QString title = u"Pay Rules"_s;

} // namespace

PayRulesScreen::PayRulesScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::payRules), u"Corvane / Pay Rules"_s)
{
    mRates = new DataControl(*context.database, Schema::payRates(), this);
    mRates->setObjectName(u"payrates"_s);
    mRatesModel = new RowsModel(mRates, this);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(u"payrulestabs"_s);
    tabs->setAccessibleName(u"Pay rules"_s);
    tabs->addTab(buildRatesTab(tabs), u"&Rates"_s);
    setCentralWidget(tabs);
    resize(760, 520);
}

QLineEdit *PayRulesScreen::rateBox(QWidget *parent, const QString &name,
                                   const QString &accessibleName)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setPlaceholderText(u"percent, e.g. 12.5"_s);
    return box;
}

QWidget *PayRulesScreen::buildRatesTab(QWidget *parent)
{
    auto *tab = new QWidget(parent);
    auto *page = new QVBoxLayout(tab);
    mRatesTable = new QTableView(tab);
    mRatesTable->setObjectName(u"ratestable"_s);
    mRatesTable->setAccessibleName(u"Rates in force from each month"_s);
    mRatesTable->setModel(mRatesModel);
    mRatesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mRatesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mRatesTable->setTabKeyNavigation(false);
    mRatesTable->verticalHeader()->hide();
    // A few short columns: each as wide as its caption or its widest rate.
    mRatesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    mRatesTable->horizontalHeader()->setStretchLastSection(true);
    page->addWidget(mRatesTable, 1);

    auto *form = new QFormLayout;
    mEffectiveMonth = createPayMonthPicker(tab);
    mEffectiveMonth->setObjectName(u"dteffectivemonth"_s);
    mEffectiveMonth->setAccessibleName(u"In force from the month"_s);
    mDa = rateBox(tab, u"txtdarate"_s, u"DA rate"_s);
    mHra = rateBox(tab, u"txthrarate"_s, u"HRA rate"_s);
    mPf = rateBox(tab, u"txtpfrate"_s, u"PF rate"_s);
    form->addRow(u"In force &from:"_s, mEffectiveMonth);
    form->addRow(u"&DA %:"_s, mDa);
    form->addRow(u"&HRA %:"_s, mHra);
    form->addRow(u"&PF %:"_s, mPf);
    for (QWidget *field : {static_cast<QWidget *>(mEffectiveMonth), static_cast<QWidget *>(mDa),
                           static_cast<QWidget *>(mHra), static_cast<QWidget *>(mPf)})
        if (auto *caption = qobject_cast<QLabel *>(form->labelForField(field)))
            caption->setBuddy(field);
    auto *add = new QPushButton(u"&Add Rates"_s, tab);
    add->setObjectName(u"btnaddrates"_s);
    add->setAccessibleName(u"Add Rates"_s);
    connect(add, &QPushButton::clicked, this, &PayRulesScreen::addRates);
    connect(mPf, &QLineEdit::returnPressed, add, &QPushButton::click);
    auto *row = new QHBoxLayout;
    row->addLayout(form);
    row->addStretch();
    row->addWidget(add, 0, Qt::AlignBottom);
    page->addLayout(row);
    return tab;
}

void PayRulesScreen::load()
{
    untrapped([this] { mRates->refresh(); });
    setPayMonth(mEffectiveMonth, mContext.clock->now().date());
}

// Rates that take effect from a month already paid change none of its
// payments; the office is asked whether it means that month.
bool PayRulesScreen::mayTakeEffectFrom(const QString &month)
{
    const int paid = PayRules::paymentsFrom(*mContext.database, month);
    if (paid == 0)
        return true;
    const QString question =
        u"%1 stored from %2 on were worked out with the rates then in force, and stay as they "
        "are. The new rates apply to what is worked out from now on. Add rates in force from "
        "%2?"_s.arg(paid == 1 ? u"One payment"_s : u"%1 payments"_s.arg(paid), PayMonth::title(month));
    return mContext.messages->show(question, title, MessageStyle::YesNo) == Answer::Yes;
}

void PayRulesScreen::addRates()
{
    trap({u"The rates were not added: each is a percent from 0 to 100, such as 12.5."_s, title}, [this] {
        const Rate da = Rate::read(mDa->text().trimmed());
        const Rate hra = Rate::read(mHra->text().trimmed());
        const Rate pf = Rate::read(mPf->text().trimmed());
        const QString month = chosenPayMonth(mEffectiveMonth);
        if (!mayTakeEffectFrom(month))
            return;
        mRates->refresh();
        mRates->addNew();
        mRates->setValue(u"effective month"_s, month);
        mRates->setValue(u"da rate"_s, da.text());
        mRates->setValue(u"hra rate"_s, hra.text());
        mRates->setValue(u"pf rate"_s, pf.text());
        mRates->setValue(u"who"_s, ChangeHistory::user());
        mRates->setValue(u"when"_s, mContext.clock->now().toString(u"yyyy-MM-dd HH:mm"_s));
        mRates->update();
        for (QLineEdit *box : {mDa, mHra, mPf})
            box->clear();
        mContext.messages->show(u"DA %1 %, HRA %2 %, PF %3 % are in force from %4."_s.arg(
                                    da.text(), hra.text(), pf.text(), PayMonth::title(month)),
                                title);
    });
}

} // namespace corvane
