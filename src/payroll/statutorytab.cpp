/*
 * Builds the Statutory tab of Pay Rules from two halves, each a table over its own stored rows
 * with a form under it: statutory rules picked from a list with a typed value, and professional
 * tax slabs of a state. The constructor creates both DataControl objects before building the
 * halves, since each half's table reads its rows from them. Adding a row checks the typed input,
 * asks the office when payments are already stored from the chosen month, stores the row with the
 * user and time, reads the table again and reports the result. Every failure on the way is
 * reported through the tab's trap.
 */
#include "statutorytab.h"

#include "changehistory.h"
#include "clock.h"
#include "datacontrol.h"
#include "failure.h"
#include "payarithmetic.h"
#include "paymonth.h"
#include "payrules.h"
#include "payrulesparts.h"
#include "payslipview.h"
#include "rightscontrols.h"
#include "rowsmodel.h"
#include "schema.h"
#include "statutoryrows.h"
#include "statutoryrules.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The title of every message this tab shows and of each add's trap.
const QString title = u"Pay Rules"_s;

// Every month box of the tab comes from the shared pay-month picker, named here for lookup and for
// screen readers.
QDateEdit *monthBox(QWidget *parent, const QString &name, const QString &accessibleName)
{
    QDateEdit *month = createPayMonthPicker(parent);
    month->setObjectName(name);
    month->setAccessibleName(accessibleName);
    return month;
}

// What a value of each kind of rule looks like.
QString hintFor(StatutoryRule::Kind kind)
{
    // A kind outside these cases leaves the value box without a placeholder.
    switch (kind) {
    case StatutoryRule::Kind::PfRule:
        return u"parts or statutory"_s;
    case StatutoryRule::Kind::OnOff:
        return u"on or off"_s;
    case StatutoryRule::Kind::Amount:
        return u"rupees, e.g. 15000"_s;
    case StatutoryRule::Kind::Rate:
        return u"percent, e.g. 8.33"_s;
    case StatutoryRule::Kind::Age:
        return u"years, e.g. 58"_s;
    }
    return {};
}

// An amount typed for a slab, as stored; empty stays empty where the slab
// may leave it so.
QString slabAmount(const QLineEdit *box, const QString &field, bool mayBeEmpty)
{
    // Returns an empty string only for an empty box whose field may stay empty; an empty Monthly
    // box still goes through readPay like any other text. Whatever readPay accepts is stored in
    // its own text form, so a typed amount and the stored amount match.
    const QString typed = box->text().trimmed();
    if (typed.isEmpty() && mayBeEmpty)
        return {};
    return Pay::readPay(typed, field).text();
}

} // namespace

StatutoryTab::StatutoryTab(AppContext &context, Trap trap, QWidget *parent)
    : RulesTab(context, std::move(trap), parent)
{
    setObjectName(u"tabstatutory"_s);
    // Both DataControl objects are children of the tab, and must exist before buildRules and
    // buildSlabs, whose tables read them.
    mRules = new DataControl(*context.database, Schema::statutoryRates(), this);
    mRules->setObjectName(u"statutoryrates"_s);
    mSlabs = new DataControl(*context.database, Schema::taxSlabs(), this);
    mSlabs->setObjectName(u"taxslabs"_s);
    auto *page = new QVBoxLayout(this);
    // A stretch of 1 for each half splits spare height evenly between the rules and the slabs.
    page->addWidget(buildRules(), 1);
    page->addWidget(buildSlabs(), 1);
}

QTableView *StatutoryTab::table(DataControl *rows, const QString &name,
                                const QString &accessibleName)
{
    // The model reads the rows from DataControl, and RulesCaptions, given the table behind it,
    // puts its captions over that model before the picking table shows it.
    return pickingTable(this, new RulesCaptions(rows->table(), new RowsModel(rows, this), this),
                        name, accessibleName);
}

QWidget *StatutoryTab::buildRules()
{
    mRulesTable = table(mRules, u"statutorytable"_s, u"Statutory rules in force from each month"_s);
    mRuleMonth = monthBox(this, u"dtstatutorymonth"_s, u"Statutory rule in force from the month"_s);
    mRule = choice(u"cmbstatutoryrule"_s, u"Statutory rule"_s);
    // The list holds the known rules in their given order, and each item carries its explanation
    // as a tooltip for the open list.
    for (const StatutoryRule::Known &rule : StatutoryRule::known()) {
        const QString name = QString::fromUtf16(rule.name);
        mRule->addItem(name);
        mRule->setItemData(mRule->count() - 1, explanationOf(name), Qt::ToolTipRole);
    }
    mValue = box(u"txtstatutoryvalue"_s, u"Value of the statutory rule"_s);
    // Connected after the items are added, so the call below sets the hint of the first rule
    // shown.
    connect(mRule, &QComboBox::currentIndexChanged, this, &StatutoryTab::showValueHint);
    showValueHint();
    QPushButton *add = namedButton(this, u"btnaddstatutory"_s, u"Add Ru&le"_s);
    connect(add, &QPushButton::clicked, this, &StatutoryTab::addRule);
    // Enter in the value box clicks Add Rule; click does nothing on a disabled button, so a role
    // without ChangePayRules cannot add a rule from the keyboard either.
    connect(mValue, &QLineEdit::returnPressed, add, &QPushButton::click);
    requireRight(add, Right::ChangePayRules);

    QGridLayout *form = formOf(
        {{u"From &month:"_s, mRuleMonth}, {u"R&ule:"_s, mRule}, {u"&Value:"_s, mValue}}, add);
    // Column 5 takes the spare width, keeping the fields at their own widths at the left.
    form->setColumnStretch(5, 1);
    return group(u"Statutory rules"_s, mRulesTable, form);
}

QWidget *StatutoryTab::buildSlabs()
{
    mSlabsTable = table(mSlabs, u"taxslabstable"_s, u"Professional tax slabs of each state"_s);
    mState = box(u"txtslabstate"_s, u"State of the slab"_s, u"e.g. Maharashtra"_s);
    mGender = choice(u"cmbslabgender"_s, u"Gender of the slab"_s);
    // The stored gender: empty for a slab that holds for everyone.
    mGender->addItem(u"Everyone"_s, QString());
    // Male and Female are stored under their shown names.
    mGender->addItem(u"Male"_s, u"Male"_s);
    mGender->addItem(u"Female"_s, u"Female"_s);
    mSlabMonth = monthBox(this, u"dtslabmonth"_s, u"Slab in force from the month"_s);
    mUpTo = box(u"txtslabupto"_s, u"Slab up to the monthly pay"_s, u"empty: no limit"_s);
    mMonthly = box(u"txtslabmonthly"_s, u"Monthly tax of the slab"_s, u"rupees, e.g. 200"_s);
    mFebruary = box(u"txtslabfebruary"_s, u"Tax of the slab in February"_s, u"empty: as monthly"_s);
    QPushButton *add = namedButton(this, u"btnaddslab"_s, u"Add Sla&b"_s);
    connect(add, &QPushButton::clicked, this, &StatutoryTab::addSlab);
    requireRight(add, Right::ChangePayRules);

    QGridLayout *form = formOf({{u"S&tate:"_s, mState},
                                {u"&Gender:"_s, mGender},
                                {u"Fr&om:"_s, mSlabMonth},
                                {u"U&p to:"_s, mUpTo},
                                {u"Mont&hly:"_s, mMonthly},
                                {u"&February:"_s, mFebruary}},
                               add);
    return group(u"Professional tax slabs"_s, mSlabsTable, form);
}

// Reading the tables again shows rows added elsewhere; both month boxes go back to the current
// month by the context's clock.
void StatutoryTab::load()
{
    mRules->refresh();
    mSlabs->refresh();
    const QDate today = mContext.clock->now().date();
    setPayMonth(mRuleMonth, today);
    setPayMonth(mSlabMonth, today);
}

void StatutoryTab::showValueHint()
{
    // A name that is not a known rule leaves the previous placeholder in place.
    if (const StatutoryRule::Known *rule = StatutoryRule::find(mRule->currentText()))
        mValue->setPlaceholderText(hintFor(rule->kind));
    // Tooltip and accessible description come from the same explanation, empty for a name without
    // one.
    mRule->setToolTip(explanationOf(mRule->currentText()));
    mRule->setAccessibleDescription(mRule->toolTip());
}

// What a rule decides, as the list of rules says it beside its name.
QString StatutoryTab::explanationOf(const QString &rule) const
{
    // Built on each call, so the texts are translated in the language then in force; value gives
    // an empty string for a name not listed here.
    const QHash<QString, QString> explanations{
        {u"pf-rule"_s, tr("Work out PF as parts (a rate of the total) or statutory (shares of "
                          "the PF wages)")},
        {u"pf-ceiling"_s, tr("PF wages counted up to this amount a month")},
        {u"pf-employee"_s, tr("The member's PF share of the PF wages")},
        {u"pf-employer"_s, tr("The employer's PF share of the PF wages")},
        {u"eps"_s, tr("The part of the employer's share paid to the pension scheme (EPS)")},
        {u"eps-cap"_s, tr("The most paid to the pension scheme in a month")},
        {u"eps-end-age"_s, tr("The age after which nothing more is paid to the pension scheme")},
        {u"edli"_s, tr("The employer's deposit linked insurance (EDLI)")},
        {u"pf-admin"_s, tr("The PF administration charge on the PF wages")},
        {u"pf-admin-minimum"_s, tr("The least PF administration charge of a month")},
        {u"esi"_s, tr("Deduct ESI from the pay of the employees it covers")},
        {u"esi-employee"_s, tr("The employee's ESI share of the gross pay")},
        {u"esi-employer"_s, tr("The employer's ESI share of the gross pay")},
        {u"esi-wage-limit"_s, tr("ESI covers a gross pay up to this amount a month")},
        {u"esi-exempt-daily-wage"_s,
         tr("Up to this average daily wage the employee pays no ESI share")},
        {u"tds"_s, tr("Deduct income tax at source (TDS)")}};
    return explanations.value(rule);
}

void StatutoryTab::addRule()
{
    // The trap reports failures under the tab's title and points at the value box.
    mTrap({u"The statutory rule was not added."_s, title, MessageStyle::Information, mValue}, [this] {
        const QString rule = mRule->currentText();
        const QString value = mValue->text().trimmed();
        // The rule and value are checked before any month is read or question asked, and the
        // refusal goes in as both reason and explanation so the operator reads it as it stands.
        const QString refusal = StatutoryRule::refusalOf(rule, value);
        if (!refusal.isEmpty())
            throw Failure(refusal, Failure::Kind::Other, refusal);
        const QString month = chosenPayMonth(mRuleMonth);
        // When the office declines, nothing is stored and no message follows.
        if (!mayTakeEffectFrom(mContext, title,
                               u"%1 stored from %2 on were worked out with the statutory rules "
                               "then in force, and stay as they are. The new rule applies to what "
                               "is worked out from now on. Add it in force from %2?"_s,
                               month, PayRules::paymentsFrom(*mContext.database, month)))
            return;
        StatutoryRows::addRules(*mContext.database, month, {{rule, value}}, ChangeHistory::user(),
                                now());
        mRules->refresh();
        // Only the value is cleared; the rule and month stay chosen for entering the next value.
        mValue->clear();
        mContext.messages->show(u"The statutory rule %1 is %2 from %3."_s.arg(rule, value,
                                                                             PayMonth::title(month)),
                                title);
    });
}

void StatutoryTab::addSlab()
{
    // The trap's message lists what a slab needs, since the failures below carry no words of their
    // own.
    mTrap({u"The slab was not added: give its state, its monthly tax, and amounts of 0 or more "
           "for the pay it goes up to and the tax in February, or leave those empty."_s,
           title, MessageStyle::Information, mState},
          [this] {
              // The amounts are read while building the slab, so a bad amount fails inside the
              // trap before anything is stored.
              StatutoryRows::SlabRow slab{mState->text().trimmed(),
                                          mGender->currentData().toString(),
                                          chosenPayMonth(mSlabMonth),
                                          slabAmount(mUpTo, u"Up To"_s, true),
                                          slabAmount(mMonthly, u"Monthly"_s, false),
                                          slabAmount(mFebruary, u"February"_s, true)};
              // A state of only spaces is empty after trimming and is refused here.
              if (slab.state.isEmpty())
                  throw Failure(u"no state"_s);
              if (!mayTakeEffectFrom(mContext, title,
                                     u"%1 stored from %2 on were worked out with the professional "
                                     "tax slabs then in force, and stay as they are. The new slab "
                                     "applies to what is worked out from now on. Add it in force "
                                     "from %2?"_s,
                                     slab.fromMonth,
                                     PayRules::paymentsFrom(*mContext.database, slab.fromMonth)))
                  return;
              StatutoryRows::addSlab(*mContext.database, slab, ChangeHistory::user(), now());
              mSlabs->refresh();
              // State, gender and month stay as they are, ready for the next slab of the same
              // state.
              for (QLineEdit *box : {mUpTo, mMonthly, mFebruary})
                  box->clear();
              mContext.messages->show(u"The professional tax slab of %1 from %2 is added."_s.arg(
                                          slab.state, PayMonth::title(slab.fromMonth)),
                                      title);
          });
}

} // namespace corvane
