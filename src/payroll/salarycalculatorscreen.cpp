/*
 * Builds the salary calculator: a strip of the chosen month's rates, the looked-up employee on the
 * left and the pay amounts on the right in one grid, and hidden boxes for the stored payment. Each
 * pay box and its SalaryCalculation member mirror each other: typing writes into the member
 * through a member pointer, and showCalculation writes every member back into any box that
 * differs. PayButtons does the working out on the same calculation and calls showCalculation
 * afterwards. A load, a lookup or Refresh clears the calculation, so nothing of one employee's pay
 * carries into the next one's.
 */
#include "salarycalculatorscreen.h"

#include "clock.h"
#include "datacontrol.h"
#include "dates.h"
#include "employee.h"
#include "employeelookup.h"
#include "failure.h"
#include "paybuttons.h"
#include "paymonth.h"
#include "payrun.h"
#include "payslipview.h"
#include "picture.h"
#include "readingorder.h"
#include "rightscontrols.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QLineEdit *lineEdit(QWidget *parent, const QString &name, const QString &accessibleName,
                    bool locked)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setReadOnly(locked);
    return box;
}

// Every such button shows "Calculate" on its face; its accessible name adds the amount, e.g.
// "Calculate HRA", so a screen reader can tell them apart.
QPushButton *calculateButton(QWidget *parent, const QString &name, const QString &what)
{
    return namedButton(parent, name, u"Calculate"_s, u"Calculate "_s + what);
}

} // namespace

SalaryCalculatorScreen::SalaryCalculatorScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::salary), u"Corvane / Salary Calculator"_s)
{
    showOnlyInSession(Right::SeePay);
    mEmployees = new DataControl(*context.database, Schema::employees(), this);
    mEmployees->setObjectName(u"Adodc1"_s);
    // Read-only: the calculator only looks employees up and shows them.
    mEmployees->setReadOnly(true);

    auto *central = new QWidget(this);
    auto *page = new QVBoxLayout(central);
    page->setContentsMargins(0, 0, 0, 12);
    page->addWidget(buildRatesStrip(central));

    auto *dateRow = new QHBoxLayout;
    dateRow->setContentsMargins(12, 0, 12, 0);
    mDate = namedLabel(central, u"lbldate"_s);
    dateRow->addWidget(namedLabel(central, u"lbldatedate"_s, u"Date :"_s));
    dateRow->addWidget(mDate);
    dateRow->addStretch();
    const ClockWidgets clock = createClockWidgets(central, u"frmclock2"_s, u"lbltime2"_s,
                                                  u"lblclock2"_s, u"Timer2"_s);
    mClock = clock.label;
    mClockTimer = clock.timer;
    dateRow->addWidget(clock.caption);
    dateRow->addWidget(clock.frame);
    page->addLayout(dateRow);

    // One grid for both halves, so that their rows line up and Tab reads
    // each row across both before going down.
    auto *form = new QGridLayout;
    form->setContentsMargins(12, 0, 12, 0);
    // A minimum width on the column just before the pay half keeps a gap between the halves.
    // Column 1 and PayColumn + 1, where the boxes sit, take the spare width.
    form->setColumnMinimumWidth(PayColumn - 1, 32);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(PayColumn + 1, 1);
    buildEmployeeHalf(central, form);
    buildPayHalf(central, form);
    page->addLayout(form, 1);
    followInTabOrder(form);
    // These boxes are children of the page but are in no layout.
    buildPaymentBoxes(central);
    setCentralWidget(central);
    buildMenu();

    // The rules are read through a callback, so each click uses the month chosen at that moment,
    // not the month chosen when the screen was built.
    mPayButtons = std::make_unique<PayButtons>(
        *this, *context.messages, mCalculation, [this] { return rulesOfChosenMonth(); },
        [this] { showCalculation(); });
    // A change of pay month refreshes only the rates strip here.
    connect(mPayMonth, &QDateEdit::dateChanged, this, &SalaryCalculatorScreen::showRatesInForce);
    resize(900, 620);
}

// Defined here, where PayButtons is a complete type, so the unique_ptr member can delete it.
SalaryCalculatorScreen::~SalaryCalculatorScreen() = default;

// A box that shows a text of the calculation; what is typed into it, or
// left in it, is what the calculation holds.
QLineEdit *SalaryCalculatorScreen::payBox(QWidget *parent, const QString &name,
                                          const QString &accessibleName,
                                          QString SalaryCalculation::*shows, bool locked)
{
    QLineEdit *edit = lineEdit(parent, name, accessibleName, locked);
    // The member follows every text change, including those showCalculation makes, so after any
    // change the box and the calculation agree.
    connect(edit, &QLineEdit::textChanged, this,
            [this, shows](const QString &text) { mCalculation.*shows = text; });
    // Each box is kept with its member so showCalculation can write the calculation back into it.
    mPayBoxes.append({edit, shows});
    return edit;
}

void SalaryCalculatorScreen::showCalculation()
{
    // Only boxes whose text differs are set, because setText clears a QLineEdit's undo history and
    // moves its cursor, which would disturb a box being typed into.
    for (const auto &[box, shows] : std::as_const(mPayBoxes))
        if (box->text() != mCalculation.*shows)
            box->setText(mCalculation.*shows);
    // The leave days box is editable only while the calculation keeps leave days open.
    mLeaveDays->setReadOnly(!mCalculation.leaveDaysOpen);
    // The tooltip breaks the employer's total into its parts. It is empty when no share applies.
    mEmployerShare->setToolTip(mCalculation.employerShareParts);
}

QWidget *SalaryCalculatorScreen::buildRatesStrip(QWidget *parent)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(u"Frame1"_s);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setStyleSheet(u"#Frame1 { background: #7a0f0f; } #Frame1 QLabel { color: white; }"_s);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(12, 8, 12, 8);
    // Each caption label is followed by its value label. mRateValues keeps the value labels in the
    // order DA, HRA, PF, and each has its caption as its accessible name.
    const std::pair<const char16_t *, const char16_t *> rates[] = {
        {u"Dearness Allowance (DA)", u"lblrateda"},
        {u"House Rent Allowance (HRA)", u"lblratehra"},
        {u"Provident Fund (PF)", u"lblratepf"},
    };
    for (const auto &[caption, name] : rates) {
        layout->addWidget(namedLabel(strip, {}, QString::fromUtf16(caption)));
        mRateValues.append(namedLabel(strip, QString::fromUtf16(name)));
        mRateValues.last()->setAccessibleName(QString::fromUtf16(caption));
        layout->addWidget(mRateValues.last());
        layout->addStretch();
    }
    return strip;
}

// The left half: the lookup, the photo and the employee's fields.
void SalaryCalculatorScreen::buildEmployeeHalf(QWidget *parent, QGridLayout *grid)
{
    mEmployeeId = lineEdit(parent, u"txteid"_s, u"Employee Id"_s, false);
    auto *search = namedButton(parent, u"btnsearch1"_s, u"Search"_s);
    grid->addWidget(namedLabel(parent, {}, u"Employee Id :"_s), 0, 0);
    grid->addWidget(mEmployeeId, 0, 1);
    grid->addWidget(search, 0, 2);
    connect(search, &QPushButton::clicked, this, &SalaryCalculatorScreen::lookUpEmployee);
    // Return in the id box clicks Search, so both run the same lookup.
    connect(mEmployeeId, &QLineEdit::returnPressed, search, &QPushButton::click);

    mPayMonth = createPayMonthPicker(parent);
    grid->addWidget(namedLabel(parent, {}, u"Pay Month :"_s), 1, 0);
    // The picker spans both the id box column and the Search button column.
    grid->addWidget(mPayMonth, 1, 1, 1, 2);

    mPhoto = new QLabel(parent);
    mPhoto->setObjectName(u"imgbox1"_s);
    mPhoto->setAccessibleName(u"Photo"_s);
    mPhoto->setFixedSize(130, 150);
    mPhoto->setFrameShape(QFrame::Box);
    mPhoto->setAlignment(Qt::AlignCenter);
    // The photo spans four grid rows from row 2, so the fields below it start at row 2 + 4 = 6.
    const int photoRows = 4;
    grid->addWidget(namedLabel(parent, {}, u"Photo :"_s), 2, 0, Qt::AlignTop);
    grid->addWidget(mPhoto, 2, 1, photoRows, 2, Qt::AlignLeft | Qt::AlignTop);

    const std::tuple<const char16_t *, const char16_t *, const char16_t *> fields[] = {
        {u"Full Name :", u"txtfullname1", u"Full Name"},
        {u"Designation :", u"txtdesignation", u"Designation"},
        {u"Pay Bond :", u"txtpaybond", u"Pay Band"},
        {u"Date of Joining:", u"txtdoj1", u"Date of Joining"},
    };
    int line = 2 + photoRows;
    for (const auto &[caption, name, field] : fields) {
        const QString text = QString::fromUtf16(caption);
        // The accessible name drops the colon and the space before it: "Full Name :" becomes "Full
        // Name", and "Date of Joining:" becomes "Date of Joining".
        QLineEdit *edit = lineEdit(parent, QString::fromUtf16(name), text.chopped(1).trimmed(), true);
        mEmployees->bind(edit, QString::fromUtf16(field));
        // mEmployeeBoxes collects every bound employee box, here and in the pay half, so that load
        // and Refresh can empty their display together.
        mEmployeeBoxes << edit;
        grid->addWidget(namedLabel(parent, {}, text), line, 0);
        grid->addWidget(edit, line++, 1, 1, 2);
    }
    QLineEdit *photoPath = lineEdit(parent, u"txtimgpath1"_s, u"Photo path"_s, true);
    photoPath->hide();
    // The Photo column is bound to a hidden box. The lookup reads the same column to show the
    // picture.
    mEmployees->bind(photoPath, u"Photo"_s);
}

// The right half: basic and grade pay, the pay components each with its
// "Calculate" button, the leave options, PF, the final salary and the print.
void SalaryCalculatorScreen::buildPayHalf(QWidget *parent, QGridLayout *grid)
{
    int line = 0;
    // Each row puts the caption, the box and an optional widget in the three pay columns, then
    // moves down one line.
    auto addRow = [&](const QString &caption, QLineEdit *edit, QWidget *button = nullptr) {
        grid->addWidget(namedLabel(parent, {}, caption), line, PayColumn);
        grid->addWidget(edit, line, PayColumn + 1);
        if (button)
            grid->addWidget(button, line, PayColumn + 2);
        ++line;
    };

    const std::tuple<const char16_t *, const char16_t *, const char16_t *> employeePay[] = {
        {u"Basic Pay:", u"txtbp1", u"Salary (Basic Pay)"},
        {u"Grade Pay (GP):", u"txtgp1", u"Grade Pay"},
    };
    for (const auto &[caption, name, field] : employeePay) {
        const QString text = QString::fromUtf16(caption);
        // Only the colon is dropped here, with no trimming: "Basic Pay:" gives "Basic Pay", and
        // "Grade Pay (GP):" gives "Grade Pay (GP)".
        QLineEdit *edit = lineEdit(parent, QString::fromUtf16(name), text.chopped(1), true);
        // Basic and grade pay come from the employee's record. They are not pay boxes, so
        // showCalculation never writes them; SalaryCalculation reads them from the employee looked
        // up.
        mEmployees->bind(edit, QString::fromUtf16(field));
        mEmployeeBoxes << edit;
        addRow(text, edit);
    }

    const std::tuple<const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                     QString SalaryCalculation::*> components[] = {
        {u"HRA %", u"txthra", u"HRA", u"btncalculatehra", &SalaryCalculation::hra},
        {u"DA %", u"txtda", u"DA", u"btncalculateda", &SalaryCalculation::da},
        {u"Total Amount:", u"txttotalamount", u"Total Amount", u"btncalculateta",
         &SalaryCalculation::total},
    };
    for (const auto &[caption, name, what, button, shows] : components) {
        // Each component's box mirrors its own SalaryCalculation member, and its Calculate button
        // sits in the third pay column.
        QLineEdit *edit = payBox(parent, QString::fromUtf16(name), QString::fromUtf16(what), shows);
        addRow(QString::fromUtf16(caption), edit,
               calculateButton(parent, QString::fromUtf16(button), QString::fromUtf16(what)));
    }

    // The leave rows go between the total and PF. The function returns the next free line, which
    // later rows continue from.
    line = buildLeaveRows(parent, grid, line);

    addRow(u"PF%"_s, payBox(parent, u"txtpf"_s, u"PF"_s, &SalaryCalculation::providentFund),
           calculateButton(parent, u"btncalculatepf"_s, u"PF"_s));
    // Worked out with PF, where the month's rules take them (TDS: income tax).
    addRow(tr("ESI :"), payBox(parent, u"txtesi"_s, tr("ESI"), &SalaryCalculation::esi));
    addRow(tr("Professional Tax :"), payBox(parent, u"txtprofessionaltax"_s, tr("Professional Tax"),
                                            &SalaryCalculation::professionalTax));
    addRow(tr("TDS :"), payBox(parent, u"txttds"_s, tr("TDS"), &SalaryCalculation::tds));
    // Kept as a member so showCalculation can set its tooltip of parts.
    mEmployerShare = payBox(parent, u"txtemployershare"_s, tr("Employer's contributions"),
                            &SalaryCalculation::employerShare);
    addRow(tr("Employer's Share :"), mEmployerShare);
    auto *salary = calculateButton(parent, u"btncalculatesalary"_s, u"Final Salary"_s);
    // The final salary button spans all three pay columns on a row of its own.
    grid->addWidget(salary, line++, PayColumn, 1, 3);
    // Unlocked, so the operator may type the final salary over.
    QLineEdit *finalSalary = payBox(parent, u"txtfinalsalary"_s, u"Final Salary"_s,
                                    &SalaryCalculation::finalSalary, false);
    // textEdited fires only on the operator's typing, not on the setText that showCalculation
    // makes. So only a salary typed over is marked as typed; a worked-out one is not.
    connect(finalSalary, &QLineEdit::textEdited, this,
            [this] { mCalculation.finalSalaryTyped = true; });
    addRow(u"Final Salary :"_s, finalSalary, namedLabel(parent, {}, u"Rs."_s));
    // Needed only when the final salary is typed over: the reason for the difference.
    mAdjustmentReason = payBox(parent, u"txtadjustmentreason"_s, u"Adjustment reason"_s,
                               &SalaryCalculation::adjustmentReason, false);
    mAdjustmentReason->setToolTip(tr("Why the final salary typed differs from the one worked out"));
    addRow(u"Adjustment reason :"_s, mAdjustmentReason);

    auto *print = namedButton(parent, u"btnprintpayslip"_s, tr("Print Payslip"));
    giveStandardKey(print, QKeySequence::Print);
    // It stores the payment before it prints.
    requireRight(print, Right::StorePayments);
    grid->addWidget(print, line++, PayColumn, 1, 3);
    // The row after the last takes the spare height, so the rows stay packed at the top.
    grid->setRowStretch(line, 1);
    connect(print, &QPushButton::clicked, this, &SalaryCalculatorScreen::storePayment);
}

// The leave options with the leave days, and the leave deduction, shown
// only after "Unpaid Leave"; returns the grid's next line.
int SalaryCalculatorScreen::buildLeaveRows(QWidget *parent, QGridLayout *grid, int line)
{
    mUnpaidLeave = new QRadioButton(u"Unpaid Leave"_s, parent);
    mUnpaidLeave->setObjectName(u"opt1"_s);
    mPaidLeave = new QRadioButton(u"Paid Leave"_s, parent);
    mPaidLeave->setObjectName(u"opt2"_s);
    // The group makes the two options exclude each other. clearCalculation turns exclusivity off
    // for a moment to uncheck both.
    mLeaveOptions = new QButtonGroup(parent);
    mLeaveOptions->addButton(mUnpaidLeave);
    mLeaveOptions->addButton(mPaidLeave);
    // The leave days box mirrors leaveDays. showCalculation locks or unlocks it according to
    // leaveDaysOpen.
    mLeaveDays = payBox(parent, u"txtleave"_s, u"Leave days"_s, &SalaryCalculation::leaveDays);
    auto *optionRow = new QHBoxLayout;
    optionRow->addWidget(mUnpaidLeave);
    optionRow->addWidget(mPaidLeave);
    grid->addLayout(optionRow, line, PayColumn);
    grid->addWidget(mLeaveDays, line++, PayColumn + 1);
    // Choosing Unpaid Leave shows the days and the deduction; choosing Paid Leave hides them and
    // takes back any deduction already made.
    whenChosen(mUnpaidLeave, &SalaryCalculatorScreen::showLeaveEntry);
    whenChosen(mPaidLeave, &SalaryCalculatorScreen::hideLeaveEntry);

    QLabel *deductionLabel = namedLabel(parent, u"lblleavededuction"_s, u"Leave Deduction:"_s);
    QLineEdit *deduction = payBox(parent, u"txtleavededuction"_s, u"Leave Deduction"_s,
                                  &SalaryCalculation::leaveDeduction);
    QPushButton *deduct = calculateButton(parent, u"btncalculateld"_s, u"Leave Deduction"_s);
    grid->addWidget(deductionLabel, line, PayColumn);
    grid->addWidget(deduction, line, PayColumn + 1);
    grid->addWidget(deduct, line++, PayColumn + 2);
    // The days box and the deduction's caption, box and button are shown and hidden together. They
    // stay hidden until Unpaid Leave is chosen.
    mLeaveEntry = {mLeaveDays, deductionLabel, deduction, deduct};
    for (QWidget *control : std::as_const(mLeaveEntry))
        control->hide();

    return line;
}

// The payment row's fields, hidden: they show the payment "Print Payslip"
// stored last, until the next lookup or "Refresh" begins another.
void SalaryCalculatorScreen::buildPaymentBoxes(QWidget *parent)
{
    // Each field but the months an arrears payment covers, which this
    // screen never stores, in the payments table's order.
    constexpr const char16_t *boxes[] = {
        u"txteiddbs", u"txtfullnamedbs", u"txtdesignationdbs", u"txtbpdbs", u"txtgpdbs",
        u"txthradbs", u"txtdadbs", u"txtleavedbs", u"txtleavedeductiondbs", u"txtpfdbs",
        u"txtfsdbs", u"txtdatedbs", u"txttimedbs", u"txtpaymonthdbs", u"txtdaratedbs",
        u"txthraratedbs", u"txtpfratedbs", u"txtleavekinddbs", nullptr, u"txtadjustmentdbs",
        u"txtadjustmentreasondbs"};
    // The names line up one to one with Payment::Field up to AdjustmentReason, so adding a field
    // before it fails to compile until its name is added here.
    static_assert(std::size(boxes) == std::size_t(Payment::Field::AdjustmentReason) + 1);
    // The statutory shares after them have no box of their own here.
    for (const PaymentField &field : paymentFields().first(std::size(boxes))) {
        // Looked up by the field's own value rather than by the loop's count.
        const char16_t *name = boxes[std::size_t(field.field)];
        // The null entry is the arrears months, which get no box.
        if (!name)
            continue;
        QLineEdit *edit = lineEdit(parent, QString::fromUtf16(name), field.storedName(), true);
        edit->hide();
        // Each box is kept with its field so a stored payment's fields can be written into the
        // matching boxes.
        mPaymentBoxes.append({edit, field.field});
    }
}

void SalaryCalculatorScreen::buildMenu()
{
    // Back leaves for the main screen, Refresh begins a new calculation, and Payments opens the
    // payments screen.
    connect(addMenuEntry(u"back"_s, u"&Back"_s, QKeySequence::keyBindings(QKeySequence::Back)), &QAction::triggered, this,
            &SalaryCalculatorScreen::backToMainScreen);
    connect(addMenuEntry(u"refresh"_s, u"&Refresh"_s,
                                 QKeySequence::keyBindings(QKeySequence::Refresh)), &QAction::triggered, this,
            &SalaryCalculatorScreen::startNewCalculation);
    connect(addMenuEntry(u"payments"_s, u"&Payments"_s), &QAction::triggered, this, [this] {
        untrapped([this] { mContext.screens->show(QString::fromUtf16(ScreenName::payments)); });
    });
}

// Runs on each load, so a screen opened again starts blank for today: clock running, today's date
// and pay month, that month's rates, and no employee or amounts.
void SalaryCalculatorScreen::load()
{
    runClockLabel(mClock, mClockTimer, *mContext.clock);
    beginNewPayment();
    mDate->setText(shortDate(mContext.clock->now().date()));
    // The pay month starts at the current month.
    setPayMonth(mPayMonth, mContext.clock->now().date());
    // Called directly because setPayMonth may leave the date unchanged, and QDateEdit then emits
    // no dateChanged.
    showRatesInForce();
    mEmployees->clearBoundDisplay(mEmployeeBoxes);
    forgetEmployee();
    clearCalculation();
}

// Nobody is paid until the next lookup finds someone.
void SalaryCalculatorScreen::forgetEmployee()
{
    // An empty id marks that nobody is looked up, until the next lookup finds someone.
    mCalculation.lookedUpId.clear();
    mCalculation.employee = {};
}

// Every worked-out amount, the leave and the adjustment's reason as at
// start: nothing of one employee's pay is carried into the next one's.
void SalaryCalculatorScreen::clearCalculation()
{
    mCalculation.clearPay();
    // An exclusive group keeps one option chosen; neither is, at start.
    mLeaveOptions->setExclusive(false);
    mUnpaidLeave->setChecked(false);
    mPaidLeave->setChecked(false);
    mLeaveOptions->setExclusive(true);
    // The leave rows are hidden again, as they are before Unpaid Leave is chosen.
    for (QWidget *control : std::as_const(mLeaveEntry))
        control->hide();
    // Writes the cleared calculation into every box and locks the leave days box.
    showCalculation();
}

void SalaryCalculatorScreen::lookUpEmployee()
{
    // Both a failure and a lookup that finds nobody empty the id box.
    auto emptyIdBox = [this] { mEmployeeId->clear(); };
    bool found = false;
    trap({u"Error detected While Searching record please try again"_s, u"Error"_s,
          MessageStyle::Information, mEmployeeId, emptyIdBox},
         [&] {
             // Cleared first, so a failed or empty lookup leaves no earlier amounts behind.
             clearCalculation();
             // corvane:: names the free function, which the member function of the same name would
             // otherwise hide.
             found = corvane::lookUpEmployee(*mEmployees, mEmployeeId->text());
             if (!found) {
                 mContext.messages->show(u"Record does not exist"_s, u"error"_s);
                 emptyIdBox();
                 mEmployeeId->setFocus();
                 // This returns from the lambda only. found stays false, so showNobody runs after
                 // trap.
                 return;
             }
             const QString id = mEmployees->value(u"id"_s);
             mCalculation.lookedUpId = id;
             // Found by its whole number, the id always reads as one.
             mCalculation.employee =
                 payEmployeeOf(currentEmployee(*mEmployees)).value_or(PayEmployee());
             beginNewPayment();
             showPicture(mPhoto, mEmployees->value(u"Photo"_s));
         });
    // found is also false when trap caught a failure before the lookup answered, so a failed
    // search shows nobody too.
    if (!found)
        showNobody();
}

// After a refused lookup no employee is shown, and none is paid.
void SalaryCalculatorScreen::showNobody()
{
    forgetEmployee();
    mPhoto->clear();
    untrapped([this] { mEmployees->moveBeforeFirst(); });
}

// An option is chosen by mouse, keyboard or a screen reader's toggle, all of
// which toggle it on; a click on the option already chosen toggles nothing
// but chooses it again (to unlock the leave days). Both handlers can run
// twice over.
void SalaryCalculatorScreen::whenChosen(QRadioButton *option, void (SalaryCalculatorScreen::*handler)())
{
    // toggled covers a change of choice from any source. Acting only on true ignores the option
    // being switched off.
    connect(option, &QRadioButton::toggled, this, [this, handler](bool chosen) {
        if (chosen)
            (this->*handler)();
    });
    // A click on the option already chosen emits no toggled, so this connection runs the handler
    // again. After a real change of choice, both connections run.
    connect(option, &QRadioButton::clicked, this, [this, option, handler] {
        if (option->isChecked())
            (this->*handler)();
    });
}

void SalaryCalculatorScreen::showLeaveEntry()
{
    trap({u"Error, refresh and retry"_s, {}}, [this] {
        for (QWidget *control : std::as_const(mLeaveEntry))
            control->show();
        // Unpaid leave with its days open: the showCalculation call below unlocks the days box.
        mCalculation.leave = Pay::LeaveKind::Unpaid;
        mCalculation.leaveDaysOpen = true;
        // Focus goes to the days box, since the days are what the operator types next.
        mLeaveDays->setFocus();
        showCalculation();
    });
}

void SalaryCalculatorScreen::hideLeaveEntry()
{
    trap({u"Error refresh and retry"_s, {}}, [this] {
        // Whether a deduction was made is read before it is cleared, since the cleared text can no
        // longer tell.
        const bool deducted = !mCalculation.leaveDeduction.isEmpty();
        for (QWidget *control : std::as_const(mLeaveEntry))
            control->hide();
        mCalculation.leave = Pay::LeaveKind::Paid;
        // Paid leave deducts nothing, so the days and the deduction are emptied.
        mCalculation.leaveDays.clear();
        mCalculation.leaveDeduction.clear();
        showCalculation();
        if (deducted) {
            // A deduction already worked out is taken back by the pay buttons, and the boxes are
            // then shown again with the result. When the handler runs a second time, the deduction
            // is already empty, so it is taken back only once.
            mPayButtons->takeBackLeaveDeduction();
            showCalculation();
        }
    });
}

void SalaryCalculatorScreen::startNewCalculation()
{
    trap({u"Go back & refresh again"_s, {}}, [this] {
        mDate->setText(shortDate(mContext.clock->now().date()));
        // Like load, but the chosen pay month and its rates are kept.
        beginNewPayment();
        mEmployees->clearBoundDisplay(mEmployeeBoxes);
        clearCalculation();
        mEmployeeId->clear();
        forgetEmployee();
        // The id box is emptied and focused, ready for the next lookup.
        mEmployeeId->setFocus();
    });
}

void SalaryCalculatorScreen::backToMainScreen()
{
    // A failure to switch screens shows "Window not found" as a warning.
    trap({u"Window not found"_s, {}, MessageStyle::Warning},
         [this] { replaceWith(QString::fromUtf16(ScreenName::main)); });
}

} // namespace corvane
