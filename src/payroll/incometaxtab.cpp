/*
 * Builds the Income Tax tab and keeps it in step with the stored rules. It shows a year combo over
 * the rules in force, with two forms that add a year's values and its slabs. load and showAdded
 * call listYears, which refills the combo with its signals blocked and then calls showRules once;
 * typing or choosing a year calls showRules directly. addYear and addSlab read each box through
 * amountIn or rateIn, which throw a Failure through refuse on bad input; they then ask
 * mayChangeRulesOf, store the row and show it through showAdded. Any Failure thrown inside them is
 * caught by mTrap, so nothing is stored once a box is refused.
 */
#include "incometaxtab.h"

#include "changehistory.h"
#include "clock.h"
#include "failure.h"
#include "incometaxrows.h"
#include "incometaxrules.h"
#include "money.h"
#include "paymonth.h"
#include "payrules.h"
#include "rightscontrols.h"
#include "schema.h"
#include "statutoryrows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The explanation serves as both the message and its detail. Being noreturn lets amountIn and
// rateIn end on it without a return value.
[[noreturn]] void refuse(const QString &explanation)
{
    throw Failure(explanation, Failure::Kind::Other, explanation);
}

// An amount typed into a box, as stored; `refusal` names the box, the text
// typed as %1, when it is no amount of 0 or more.
QString amountIn(const QLineEdit *box, const QString &refusal)
{
    // Trimmed, so spaces around the amount do not make it unreadable.
    const QString typed = box->text().trimmed();
    try {
        const Money amount = Money::read(typed);
        // A negative amount is read but refused too: "-500" passes Money::read, fails this test
        // and goes on to the refusal naming "-500".
        if (amount >= Money())
            return amount.text();
    } catch (const Failure &) {
    }
    // Reached by unreadable and negative text alike, so both are refused with the same message.
    refuse(refusal.arg(typed));
}

// A rate from 0 to 100 typed into a box, as stored.
QString rateIn(const QLineEdit *box, const QString &refusal)
{
    const QString typed = box->text().trimmed();
    try {
        // Whatever Rate::read refuses is reported with the box's own refusal instead of the
        // Failure that Rate::read threw.
        return Rate::read(typed).text();
    } catch (const Failure &) {
        refuse(refusal.arg(typed));
    }
}

// Slabs as the year's tax applies them: lowest limit first, the one without
// a limit last.
QList<IncomeTaxRows::SlabRow> inOrder(QList<IncomeTaxRows::SlabRow> slabs)
{
    // An empty limit gives none, which marks the slab above the others.
    const auto limit = [](const IncomeTaxRows::SlabRow &slab) {
        return slab.upTo.isEmpty() ? std::nullopt : Money::readStored(slab.upTo);
    };
    std::stable_sort(slabs.begin(), slabs.end(), [&](const auto &a, const auto &b) {
        const std::optional<Money> below = limit(a);
        const std::optional<Money> above = limit(b);
        // a sorts before b only when a has a limit and b has none or a higher one. Two slabs
        // without limits compare equal, so stable_sort keeps their order. Limits of 1200000, none
        // and 400000 come out as 400000, 1200000, none.
        return below && (!above || *below < *above);
    });
    return slabs;
}

// A form's boxes and button, disabled for a role that may not add rules.
void onlyWithTheRight(std::initializer_list<QWidget *> controls)
{
    for (QWidget *control : controls)
        requireRight(control, Right::ChangePayRules);
}

} // namespace

IncomeTaxTab::IncomeTaxTab(AppContext &context, Trap trap, QWidget *parent)
    : RulesTab(context, std::move(trap), parent)
{
    setObjectName(u"tabincometax"_s);
    auto *page = new QVBoxLayout(this);
    page->addLayout(buildInForce(), 1);
    page->addWidget(group(tr("Add to the rules of the year chosen"), buildYearForm(),
                          buildSlabForm()));
}

QLayout *IncomeTaxTab::buildInForce()
{
    mYear = choice(u"cmbtaxyear"_s, tr("Financial year"));
    // A year without rows yet is typed in, to see what it would take and to
    // add its own.
    mYear->setEditable(true);
    // NoInsert keeps a typed year out of the list, which holds only the years that listYears
    // finds.
    mYear->setInsertPolicy(QComboBox::NoInsert);
    mYear->lineEdit()->setAccessibleName(tr("Financial year typed"));
    mYear->lineEdit()->setPlaceholderText(tr("e.g. 2026-27"));
    // An editable combo reports each keystroke, so the rules are shown again as a year is typed.
    // Text such as "2026-2" is no financial year, so the label shows how to write one.
    connect(mYear, &QComboBox::currentTextChanged, this, &IncomeTaxTab::showRules);
    mRulesOf = namedLabel(this, u"lbltaxrulesof"_s);
    auto *yearLine = new QHBoxLayout;
    auto *yearCaption = new QLabel(tr("Financial &year:"), this);
    yearCaption->setBuddy(mYear);
    yearLine->addWidget(yearCaption);
    yearLine->addWidget(mYear);
    yearLine->addWidget(mRulesOf, 1);

    auto *values = new QGridLayout;
    const auto value = [this, values](const QString &name, const QString &caption) {
        // Each call adds two widgets, so the count places the pairs along row 0. The fourth call
        // finds 6 items and puts its caption in column 6 and its value in column 7, the column
        // that takes the stretch below.
        const int place = values->count();
        values->addWidget(new QLabel(caption, this), 0, place);
        QLabel *shown = namedLabel(this, name);
        values->addWidget(shown, 0, place + 1);
        return shown;
    };
    mStandardDeduction = value(u"lblstandarddeduction"_s, tr("Standard deduction:"));
    mRebateLimit = value(u"lblrebatelimit"_s, tr("Rebate limit:"));
    mRebateMost = value(u"lblrebatemost"_s, tr("Largest rebate:"));
    mCessRate = value(u"lblcessrate"_s, tr("Cess %:"));
    values->setHorizontalSpacing(12);
    values->setColumnStretch(7, 1);
    mWarning = namedLabel(this, u"lbltaxwarning"_s);
    mWarning->setWordWrap(true);
    mWarning->setStyleSheet(u"color: #b00020"_s);

    // The year column shows whose slab is in force, which can be another year's.
    mSlabs = new QStandardItemModel(0, 3, this);
    mSlabs->setHorizontalHeaderLabels({tr("Year"), tr("Up To"), tr("Rate %")});
    mSlabsTable = pickingTable(this, mSlabs, u"tbltaxslabs"_s, tr("Income tax slabs of the year"));

    auto *layout = new QVBoxLayout;
    layout->addLayout(yearLine);
    layout->addLayout(values);
    layout->addWidget(mWarning);
    layout->addWidget(mSlabsTable, 1);
    return layout;
}

QWidget *IncomeTaxTab::buildYearForm()
{
    mNewStandardDeduction = box(u"txtstandarddeduction"_s, tr("Standard deduction of the year"),
                                tr("rupees, e.g. 75000"));
    mNewRebateLimit = box(u"txtrebatelimit"_s, tr("Rebate up to the taxable income"),
                          tr("taxable income, e.g. 1200000"));
    mNewRebateMost = box(u"txtrebatemost"_s, tr("Largest rebate"), tr("rupees, e.g. 60000"));
    mNewCessRate = box(u"txtcessrate"_s, tr("Cess rate"), tr("percent, e.g. 4"));
    QPushButton *add = namedButton(this, u"btnaddtaxyear"_s, tr("&Add Rules"),
                                   tr("Add the rules of the year"));
    connect(add, &QPushButton::clicked, this, &IncomeTaxTab::addYear);
    // Return in the last box adds the rules, just as the button does.
    connect(mNewCessRate, &QLineEdit::returnPressed, add, &QPushButton::click);
    // The year combo and the values in force are not passed, so they are not tied to this right.
    onlyWithTheRight({add, mNewStandardDeduction, mNewRebateLimit, mNewRebateMost, mNewCessRate});
    auto *form = new QWidget(this);
    form->setLayout(formOf({{tr("Standard &deduction:"), mNewStandardDeduction},
                            {tr("Rebate &limit:"), mNewRebateLimit},
                            {tr("Lar&gest rebate:"), mNewRebateMost},
                            {tr("&Cess %:"), mNewCessRate}},
                           add));
    form->layout()->setContentsMargins(0, 0, 0, 0);
    return form;
}

QLayout *IncomeTaxTab::buildSlabForm()
{
    mSlabUpTo = box(u"txttaxslabupto"_s, tr("Income tax slab up to the income"),
                    tr("empty: no limit"));
    mSlabRate = box(u"txttaxslabrate"_s, tr("Rate of the income tax slab"), tr("percent, e.g. 5"));
    QPushButton *add = namedButton(this, u"btnaddtaxslab"_s, tr("Add Sla&b"),
                                   tr("Add the income tax slab"));
    connect(add, &QPushButton::clicked, this, &IncomeTaxTab::addSlab);
    connect(mSlabRate, &QLineEdit::returnPressed, add, &QPushButton::click);
    onlyWithTheRight({add, mSlabUpTo, mSlabRate});
    QGridLayout *form = formOf({{tr("&Up to:"), mSlabUpTo}, {tr("Ra&te %:"), mSlabRate}}, add);
    form->setColumnStretch(4, 1);
    return form;
}

void IncomeTaxTab::load()
{
    // Chooses the current financial year, taken from the pay month of today's date on the
    // context's clock.
    listYears(financialYearOf(PayMonth::of(mContext.clock->now().date())));
}

// The years with rows of their own and the current one, oldest first, the
// chosen one shown.
void IncomeTaxTab::listYears(const QString &chosen)
{
    // The current year is listed even without rows of its own, so the rules in force for it can be
    // seen.
    QStringList years{financialYearOf(PayMonth::of(mContext.clock->now().date()))};
    for (const TableSchema *table : {&Schema::incomeTaxYears(), &Schema::incomeTaxSlabs()})
        for (const QStringList &row : StatutoryRows::rowsOf(*mContext.database, *table, 1))
            if (!monthsOfFinancialYear(row[0]).isEmpty())
                years << row[0];
    // Years in the "2025-26" form sort oldest first as text, and a year stored in both tables
    // appears once after removeDuplicates.
    years.sort();
    years.removeDuplicates();
    {
        // Blocked so that clearing and refilling do not call showRules on each change of text; it
        // runs once below, for the year chosen.
        const QSignalBlocker quiet(mYear);
        mYear->clear();
        mYear->addItems(years);
        const int listed = mYear->findText(chosen);
        // A typed year without rows is not in the list, so it is put back as the edit text rather
        // than lost.
        if (listed >= 0)
            mYear->setCurrentIndex(listed);
        else
            mYear->setEditText(chosen);
    }
    showRules();
}

QString IncomeTaxTab::chosenYear() const
{
    return mYear->currentText().trimmed();
}

QString IncomeTaxTab::yearToAdd() const
{
    const QString year = chosenYear();
    if (monthsOfFinancialYear(year).isEmpty())
        refuse(tr("\"%1\" is no financial year: write it as 2026-27.").arg(year));
    return year;
}

QString IncomeTaxTab::messageTitle() const
{
    return tr("Pay Rules");
}

void IncomeTaxTab::showRules()
{
    const QString year = chosenYear();
    // Only a well-formed year is looked up, and the rules in force may be an earlier year's row.
    const bool wellFormed = !monthsOfFinancialYear(year).isEmpty();
    const std::optional<IncomeTaxRows::YearRow> rules =
        wellFormed ? IncomeTaxRows::yearInForce(*mContext.database, year) : std::nullopt;
    mStandardDeduction->setText(rules ? rules->standardDeduction : QString());
    mRebateLimit->setText(rules ? rules->rebateLimit : QString());
    mRebateMost->setText(rules ? rules->rebateMost : QString());
    mCessRate->setText(rules ? rules->cessRate : QString());
    if (!wellFormed)
        mRulesOf->setText(tr("Write a financial year as 2026-27."));
    else if (!rules)
        mRulesOf->setText(tr("No income tax rules are in force for %1: no tax is deducted in it.")
                              .arg(year));
    else if (rules->financialYear != year)
        mRulesOf->setText(tr("The rules of %1, as %2 has none of its own.")
                              .arg(rules->financialYear, year));
    else
        mRulesOf->clear();

    // Cleared whatever the year, so a malformed year shows no slabs.
    mSlabs->removeRows(0, mSlabs->rowCount());
    if (wellFormed)
        for (const IncomeTaxRows::SlabRow &slab :
             inOrder(IncomeTaxRows::slabsInForce(*mContext.database, year)))
            mSlabs->appendRow({new QStandardItem(slab.financialYear),
                               new QStandardItem(slab.upTo.isEmpty() ? tr("No limit") : slab.upTo),
                               new QStandardItem(slab.rate)});
    mWarning->clear();
    try {
        // Building the year's rules reports what keeps them from applying, and that report is
        // shown as a warning under the values.
        if (wellFormed)
            incomeTaxRulesIfAny(*mContext.database, year);
    } catch (const Failure &failure) {
        mWarning->setText(failure.explanation());
    }
    // Hidden while empty, so it takes no room.
    mWarning->setVisible(!mWarning->text().isEmpty());
}

// Rules added for a year change the TDS of the months still to be paid in
// it (and in the later years that take its rules); what was deducted stays.
bool IncomeTaxTab::mayChangeRulesOf(const QString &year)
{
    // yearToAdd has already refused a malformed year, so the year has months and constFirst has
    // one to take.
    const QString april = monthsOfFinancialYear(year).constFirst();
    return mayTakeEffectFrom(
        mContext, messageTitle(),
        tr("%1 stored from %2 on deducted income tax (TDS) by the rules then in force; that TDS "
           "stays as it is, and the months paid from now on deduct the rest of the year's tax by "
           "these rules. Add them?"),
        april, PayRules::paymentsWithTdsFrom(*mContext.database, april));
}

// Shows the year with what was added, and says so; while the year's rules
// cannot be applied yet (no slab above the others) the message says why, so
// that the office adds what is missing.
void IncomeTaxTab::showAdded(const QString &year, const QString &added)
{
    // Relisting chooses the year, so a year just added appears in the list and its rules are
    // shown.
    listYears(year);
    QString message = added;
    try {
        // Checked after the add, so the message says what the year still lacks.
        incomeTaxRulesIfAny(*mContext.database, year);
    } catch (const Failure &failure) {
        message += u'\n' + failure.explanation();
    }
    mContext.messages->show(message, messageTitle());
}

void IncomeTaxTab::addYear()
{
    mTrap({tr("The income tax rules were not added."), messageTitle(), MessageStyle::Information,
           mNewStandardDeduction},
          [this] {
              // The year is checked before any box. The braced list reads the boxes from left to
              // right, so the first bad entry in form order is the one refused.
              const QString year = yearToAdd();
              const IncomeTaxRows::YearRow row{
                  year,
                  amountIn(mNewStandardDeduction,
                           tr("The standard deduction takes an amount of 0 or more, not \"%1\".")),
                  amountIn(mNewRebateLimit,
                           tr("The rebate limit takes an amount of 0 or more, not \"%1\".")),
                  amountIn(mNewRebateMost,
                           tr("The largest rebate takes an amount of 0 or more, not \"%1\".")),
                  rateIn(mNewCessRate,
                         tr("The cess rate takes a rate from 0 to 100, not \"%1\"."))};
              // Asked only once every entry has been read, so a refusal never follows a
              // confirmation; declining stores nothing.
              if (!mayChangeRulesOf(year))
                  return;
              IncomeTaxRows::addYear(*mContext.database, row, ChangeHistory::user(), now());
              // Cleared only after the row is stored; a refusal or a failure leaves the typed
              // values in place for correction.
              for (QLineEdit *box : {mNewStandardDeduction, mNewRebateLimit, mNewRebateMost,
                                     mNewCessRate})
                  box->clear();
              showAdded(year, tr("The income tax rules of %1 are added.").arg(year));
          });
}

void IncomeTaxTab::addSlab()
{
    mTrap({tr("The income tax slab was not added."), messageTitle(), MessageStyle::Information,
           mSlabUpTo},
          [this] {
              const QString year = yearToAdd();
              // An empty up-to box stores an empty limit, the slab above the others, without going
              // through amountIn.
              const IncomeTaxRows::SlabRow slab{
                  year,
                  mSlabUpTo->text().trimmed().isEmpty()
                      ? QString()
                      : amountIn(mSlabUpTo,
                                 tr("A slab goes up to an amount of 0 or more, or has no limit "
                                    "(empty), not \"%1\".")),
                  rateIn(mSlabRate, tr("The slab's rate takes a rate from 0 to 100, not \"%1\"."))};
              if (!mayChangeRulesOf(year))
                  return;
              IncomeTaxRows::addSlab(*mContext.database, slab, ChangeHistory::user(), now());
              mSlabUpTo->clear();
              mSlabRate->clear();
              // The message gives the limit as stored, or says that the slab has no limit.
              showAdded(year, slab.upTo.isEmpty()
                                  ? tr("The slab of %1 above the others, at %2 %, is added.")
                                        .arg(year, slab.rate)
                                  : tr("The slab of %1 up to %2, at %3 %, is added.")
                                        .arg(year, slab.upTo, slab.rate));
          });
}

} // namespace corvane
