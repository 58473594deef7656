/*
 * Builds the Pay Rules window as four tabs. The Rates and Designations tabs are built here over
 * two DataControl/RowsModel pairs; Statutory and Income Tax are RulesTab subclasses given a lambda
 * that forwards to this screen's trap. load refreshes both controls and both tabs, then resets the
 * month picker to today. Each handler runs its steps inside trap with the message to show when
 * they fail. Rates rows are only appended, after a question about months already paid. The
 * designation handlers first make the control's current row match the table's current row through
 * pickDesignation, and only then set values and call update.
 */
#include "payrulesscreen.h"

#include "changehistory.h"
#include "clock.h"
#include "datacontrol.h"
#include "failure.h"
#include "incometaxtab.h"
#include "money.h"
#include "payarithmetic.h"
#include "payrulesparts.h"
#include "payrules.h"
#include "payslipview.h"
#include "paymonth.h"
#include "rightscontrols.h"
#include "rowsmodel.h"
#include "schema.h"
#include "screennames.h"
#include "statutorytab.h"
#include "screenregistry.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Window title used for every message box of this screen.
const QString title = u"Pay Rules"_s;

} // namespace

PayRulesScreen::PayRulesScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::payRules), u"Corvane / Pay Rules"_s)
{
    showOnlyInSession(Right::ChangePayRules);
    mRates = new DataControl(*context.database, Schema::payRates(), this);
    mRates->setObjectName(u"payrates"_s);
    // The tables show the controls' rows through these models, so a refresh or update on a control
    // is what the tables list.
    mRatesModel = new RowsModel(mRates, this);
    mDesignations = new DataControl(*context.database, Schema::designations(), this);
    mDesignations->setObjectName(u"designations"_s);
    mDesignationsModel = new RowsModel(mDesignations, this);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(u"payrulestabs"_s);
    tabs->setAccessibleName(u"Pay rules"_s);
    // The tab captions use the distinct Alt letters R, E, S and I.
    tabs->addTab(buildRatesTab(tabs), u"&Rates"_s);
    tabs->addTab(buildDesignationsTab(tabs), u"D&esignations"_s);
    // The lambda captures this, so the two RulesTabs run their handlers under this screen's trap;
    // they are parented to the tab widget and live no longer than the screen.
    const RulesTab::Trap tabTrap = [this](const TrapMessage &failure,
                                          const std::function<void()> &steps) {
        return trap(failure, steps);
    };
    mStatutory = new StatutoryTab(context, tabTrap, tabs);
    tabs->addTab(mStatutory, u"&Statutory"_s);
    mIncomeTax = new IncomeTaxTab(context, tabTrap, tabs);
    tabs->addTab(mIncomeTax, tr("&Income Tax"));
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
    // RulesCaptions, built with the payRates schema, gives the table its captions and month
    // titles.
    mRatesTable = pickingTable(tab, new RulesCaptions(Schema::payRates(), mRatesModel, this),
                               u"ratestable"_s, u"Rates in force from each month"_s);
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
    // The casts give the braced list one element type. Each caption label that QFormLayout made
    // from the row's text gets its field as buddy, so its Alt letter moves focus there.
    for (QWidget *field : {static_cast<QWidget *>(mEffectiveMonth), static_cast<QWidget *>(mDa),
                           static_cast<QWidget *>(mHra), static_cast<QWidget *>(mPf)})
        if (auto *caption = qobject_cast<QLabel *>(form->labelForField(field)))
            caption->setBuddy(field);
    QPushButton *add = namedButton(tab, u"btnaddrates"_s, u"&Add Rates"_s);
    connect(add, &QPushButton::clicked, this, &PayRulesScreen::addRates);
    requireRight(add, Right::ChangePayRules);
    // Enter in the last box, PF, adds the rates as the button would.
    connect(mPf, &QLineEdit::returnPressed, add, &QPushButton::click);
    auto *row = new QHBoxLayout;
    row->addLayout(form);
    row->addStretch();
    row->addWidget(add, 0, Qt::AlignBottom);
    page->addLayout(row);
    return tab;
}

QWidget *PayRulesScreen::buildDesignationsTab(QWidget *parent)
{
    auto *tab = new QWidget(parent);
    auto *page = new QVBoxLayout(tab);
    mDesignationsTable = pickingTable(tab,
                                      new RulesCaptions(Schema::designations(), mDesignationsModel, this),
                                      u"designationstable"_s, u"Designations"_s);
    // Connected after pickingTable has set the model, since the selection model exists only then;
    // moving the current row fills the form from the picked designation.
    connect(mDesignationsTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PayRulesScreen::showPickedDesignation);
    page->addWidget(mDesignationsTable, 1);

    auto *form = new QFormLayout;
    // Unlike RulesTab::box, these boxes get no placeholder.
    const auto box = [tab](const QString &name, const QString &accessibleName) {
        auto *edit = new QLineEdit(tab);
        edit->setObjectName(name);
        edit->setAccessibleName(accessibleName);
        return edit;
    };
    mDesignation = box(u"txtdesignationname"_s, u"Designation"_s);
    mPayBand = box(u"txtdesignationpayband"_s, u"Pay band"_s);
    mGradePay = box(u"txtdesignationgradepay"_s, u"Grade pay"_s);
    form->addRow(u"Desi&gnation:"_s, mDesignation);
    form->addRow(u"Pay &band:"_s, mPayBand);
    form->addRow(u"Grade pa&y:"_s, mGradePay);
    for (QWidget *field : {mDesignation, mPayBand, mGradePay})
        if (auto *caption = qobject_cast<QLabel *>(form->labelForField(field)))
            caption->setBuddy(field);
    auto *buttons = new QVBoxLayout;
    // Each entry gives a button's object name, caption and handler; every button needs the same
    // right.
    const std::tuple<const char16_t *, const char16_t *, std::function<void()>> actions[] = {
        {u"btnadddesignation", u"Add &Designation", [this] { addDesignation(); }},
        {u"btnchangedesignation", u"&Change", [this] { changeDesignation(); }},
        {u"btninactivedesignation", u"Make &Inactive", [this] { setDesignationActive(false); }},
        {u"btnactivedesignation", u"Make Ac&tive", [this] { setDesignationActive(true); }},
    };
    for (const auto &[name, caption, handler] : actions) {
        QPushButton *button = namedButton(tab, QString::fromUtf16(name), QString::fromUtf16(caption));
        // The handler is connected by copy, so the std::function outlives the array.
        connect(button, &QPushButton::clicked, this, handler);
        requireRight(button, Right::ChangePayRules);
        buttons->addWidget(button);
    }
    auto *row = new QHBoxLayout;
    row->addLayout(form, 1);
    row->addLayout(buttons);
    page->addLayout(row);
    return tab;
}

void PayRulesScreen::load()
{
    // All four sources are re-read before the month picker is reset.
    untrapped([this] {
        mRates->refresh();
        mDesignations->refresh();
        mStatutory->load();
        mIncomeTax->load();
    });
    // Each load sets the picker to the month of today, replacing any month chosen before.
    setPayMonth(mEffectiveMonth, mContext.clock->now().date());
}

void PayRulesScreen::addRates()
{
    // The three rates and the month are read before the office is asked anything, and nothing is
    // stored before the question.
    trap({u"The rates were not added: each is a percent from 0 to 100, such as 12.5."_s, title}, [this] {
        const Rate da = Rate::read(mDa->text().trimmed());
        const Rate hra = Rate::read(mHra->text().trimmed());
        const Rate pf = Rate::read(mPf->text().trimmed());
        const QString month = chosenPayMonth(mEffectiveMonth);
        // Counts the payments stored from the chosen month on, which decides whether the question
        // and the arrears offer appear.
        const int paid = PayRules::paymentsFrom(*mContext.database, month);
        // A No answer leaves the boxes as typed and stores nothing.
        if (!mayTakeEffectFrom(mContext, title,
                               u"%1 stored from %2 on were worked out with the rates then in "
                               "force, and stay as they are. The new rates apply to what is "
                               "worked out from now on. Add rates in force from %2?"_s,
                               month, paid))
            return;
        // The control is refreshed before addNew so that the new row joins the current rows.
        mRates->refresh();
        mRates->addNew();
        mRates->setValue(u"effective month"_s, month);
        // The rates are stored in the text form that Rate gives, not as they were typed.
        mRates->setValue(u"da rate"_s, da.text());
        mRates->setValue(u"hra rate"_s, hra.text());
        mRates->setValue(u"pf rate"_s, pf.text());
        mRates->setValue(u"who"_s, ChangeHistory::user());
        mRates->setValue(u"when"_s, mContext.clock->now().toString(u"yyyy-MM-dd HH:mm"_s));
        mRates->update();
        // The boxes are cleared only after update returns; the month picker keeps its month.
        for (QLineEdit *box : {mDa, mHra, mPf})
            box->clear();
        const QString added = u"DA %1 %, HRA %2 %, PF %3 % are in force from %4."_s.arg(
            da.text(), hra.text(), pf.text(), PayMonth::title(month));
        // With no payments from the month on, there are no arrears to offer, so only the
        // confirmation is shown.
        if (paid == 0) {
            mContext.messages->show(added, title);
            return;
        }
        const Answer arrears = mContext.messages->show(
            added + u" Work out the arrears of the payments from %1 on now?"_s.arg(PayMonth::title(month)),
            title, MessageStyle::YesNo);
        // The arrears screen is opened for the same month only on Yes, and only if the registry
        // returns a screen.
        if (arrears == Answer::Yes)
            if (Screen *screen = mContext.screens->show(QString::fromUtf16(ScreenName::arrears)))
                screen->showFor(month);
    });
}

void PayRulesScreen::showPickedDesignation()
{
    // With no valid current row, the form keeps what it held.
    if (!pickDesignation())
        return;
    mDesignation->setText(mDesignations->value(u"designation"_s));
    mPayBand->setText(mDesignations->value(u"pay band"_s));
    mGradePay->setText(mDesignations->value(u"grade pay"_s));
}

// Makes the designation picked in the table the control's current row.
bool PayRulesScreen::pickDesignation()
{
    // The table's row is mapped to the control's row through the model; the result is checked
    // against 0 to recordCount - 1 before the control moves.
    const int row = mDesignationsModel->storedRow(mDesignationsTable->currentIndex().row());
    if (row < 0 || row >= mDesignations->recordCount())
        return false;
    mDesignations->moveTo(row);
    return true;
}

void PayRulesScreen::addDesignation()
{
    trap({u"The designation was not added: give a name no other designation has, and a grade "
          "pay that is an amount of 0 or more."_s, title}, [this] {
        // The name is checked trimmed but stored as typed, while the pay band is stored trimmed.
        const QString name = mDesignation->text();
        if (name.trimmed().isEmpty())
            throw Failure(u"no designation"_s);
        // The grade pay is read before addNew, so a bad amount leaves no half-made row.
        const QString gradePay = Pay::readPay(mGradePay->text().trimmed(), u"Grade Pay"_s).text();
        mDesignations->addNew();
        mDesignations->setValue(u"designation"_s, name);
        mDesignations->setValue(u"pay band"_s, mPayBand->text().trimmed());
        mDesignations->setValue(u"grade pay"_s, gradePay);
        mDesignations->setValue(u"active"_s, u"1"_s);
        // If the store refuses the row, cancelUpdate drops the pending new row; the rethrow lets
        // the trap report the failure.
        try {
            mDesignations->update();
        } catch (...) {
            mDesignations->cancelUpdate();
            throw;
        }
        mContext.messages->show(u"%1 is added to the designations."_s.arg(name), title);
    });
}

void PayRulesScreen::changeDesignation()
{
    trap({u"The designation was not changed: pick one in the list, and give a grade pay that "
          "is an amount of 0 or more."_s, title}, [this] {
        if (!pickDesignation())
            throw Failure(u"no designation picked"_s);
        // The name comes from the stored row, not the box, so editing the name box never renames a
        // designation.
        const QString name = mDesignations->value(u"designation"_s);
        const QString gradePay = Pay::readPay(mGradePay->text().trimmed(), u"Grade Pay"_s).text();
        mDesignations->setValue(u"pay band"_s, mPayBand->text().trimmed());
        mDesignations->setValue(u"grade pay"_s, gradePay);
        mDesignations->update();
        // The offer comes only after the change is stored; a failure in update skips it.
        offerGradePayToEmployees(name, gradePay);
    });
}

// The employees who have the designation keep the grade pay they were
// registered with unless the office says they should have the new one.
void PayRulesScreen::offerGradePayToEmployees(const QString &designation, const QString &gradePay)
{
    // Counts the employees with this designation whose grade pay would change; with none, nothing
    // is asked.
    const int employees = PayRules::employeesToRegrade(*mContext.database, designation, gradePay);
    if (employees == 0)
        return;
    // For one employee the question reads "One employee with the designation X has another grade
    // pay. Give them the grade pay Y?"; for 3 it reads "3 employees … have … all of them".
    const QString question = u"%1 with the designation %2 %3 another grade pay. Give %4 the "
                             "grade pay %5?"_s
                                 .arg(employees == 1 ? u"One employee"_s
                                                     : u"%1 employees"_s.arg(employees),
                                      designation, employees == 1 ? u"has"_s : u"have"_s,
                                      employees == 1 ? u"them"_s : u"all of them"_s, gradePay);
    if (mContext.messages->show(question, title, MessageStyle::YesNo) != Answer::Yes)
        return;
    // The message reports the count that regradeEmployees returns, which can differ from the count
    // asked about.
    const int changed = PayRules::regradeEmployees(*mContext.database, designation, gradePay);
    mContext.messages->show(u"The grade pay of %1 is now %2."_s.arg(
                                changed == 1 ? u"one employee"_s : u"%1 employees"_s.arg(changed),
                                gradePay),
                            title);
}

void PayRulesScreen::setDesignationActive(bool active)
{
    trap({u"Pick a designation in the list first."_s, title}, [this, active] {
        if (!pickDesignation())
            throw Failure(u"no designation picked"_s);
        // Stored as "1" or "0"; RulesCaptions shows "0" as Inactive.
        mDesignations->setValue(u"active"_s, active ? u"1"_s : u"0"_s);
        mDesignations->update();
    });
}

} // namespace corvane
