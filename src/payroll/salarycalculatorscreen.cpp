#include "salarycalculatorscreen.h"

#include "clock.h"
#include "datacontrol.h"
#include "dates.h"
#include "employeelookup.h"
#include "failure.h"
#include "paybuttons.h"
#include "picture.h"
#include "rowsmodel.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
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

QPushButton *calculateButton(QWidget *parent, const QString &name, const QString &what)
{
    auto *button = new QPushButton(u"Calculate"_s, parent);
    button->setObjectName(name);
    button->setAccessibleName(u"Calculate "_s + what);
    return button;
}

QLabel *label(QWidget *parent, const QString &text, const QString &name = {})
{
    auto *caption = new QLabel(text, parent);
    caption->setObjectName(name);
    return caption;
}

} // namespace

SalaryCalculatorScreen::SalaryCalculatorScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::salary), u"Corvane / Salary Calculator"_s)
{
    mEmployees = new DataControl(*context.database, Schema::employees(), this);
    mEmployees->setObjectName(u"Adodc1"_s);
    mEmployees->setReadOnly(true);
    mPayments = new DataControl(*context.database, Schema::payments(), this);
    mPayments->setObjectName(u"Adodc3"_s);

    auto *central = new QWidget(this);
    auto *page = new QVBoxLayout(central);
    page->setContentsMargins(0, 0, 0, 12);
    page->addWidget(buildRatesStrip(central));

    auto *dateRow = new QHBoxLayout;
    dateRow->setContentsMargins(12, 0, 12, 0);
    mDate = label(central, QString(), u"lbldate"_s);
    dateRow->addWidget(label(central, u"Date :"_s, u"lbldatedate"_s));
    dateRow->addWidget(mDate);
    dateRow->addStretch();
    const ClockWidgets clock = createClockWidgets(central, u"frmclock2"_s, u"lbltime2"_s,
                                                  u"lblclock2"_s, u"Timer2"_s);
    mClock = clock.label;
    mClockTimer = clock.timer;
    dateRow->addWidget(clock.caption);
    dateRow->addWidget(clock.frame);
    page->addLayout(dateRow);

    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(12, 0, 12, 0);
    columns->setSpacing(32);
    columns->addWidget(buildEmployeeColumn(central), 1);
    columns->addWidget(buildPayColumn(central), 1);
    page->addLayout(columns, 1);
    buildPaymentBoxes(central);
    setCentralWidget(central);
    buildMenu();

    mPayButtons = std::make_unique<PayButtons>(*this, *context.messages);
    resize(900, 620);
}

SalaryCalculatorScreen::~SalaryCalculatorScreen() = default;

QLineEdit *SalaryCalculatorScreen::box(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

QWidget *SalaryCalculatorScreen::buildRatesStrip(QWidget *parent)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(u"Frame1"_s);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setStyleSheet(u"#Frame1 { background: #7a0f0f; } #Frame1 QLabel { color: white; }"_s);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(12, 8, 12, 8);
    const std::pair<const char16_t *, const char16_t *> rates[] = {
        {u"Dearness Allowance (DA)", u": 125 %"},
        {u"House Rent Allowance (HRA)", u": 15 %"},
        {u"Provident Fund (PF)", u": 12 %"},
    };
    for (const auto &[name, rate] : rates) {
        layout->addWidget(label(strip, QString::fromUtf16(name)));
        layout->addWidget(label(strip, QString::fromUtf16(rate)));
        layout->addStretch();
    }
    return strip;
}

QWidget *SalaryCalculatorScreen::buildEmployeeColumn(QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    int line = 0;

    mEmployeeId = lineEdit(column, u"txteid"_s, u"Employee Id"_s, false);
    auto *search = new QPushButton(u"Search"_s, column);
    search->setObjectName(u"btnsearch1"_s);
    grid->addWidget(label(column, u"Employee Id :"_s), line, 0);
    grid->addWidget(mEmployeeId, line, 1);
    grid->addWidget(search, line++, 2);
    connect(search, &QPushButton::clicked, this, &SalaryCalculatorScreen::lookUpEmployee);
    connect(mEmployeeId, &QLineEdit::returnPressed, search, &QPushButton::click);

    mPhoto = new QLabel(column);
    mPhoto->setObjectName(u"imgbox1"_s);
    mPhoto->setAccessibleName(u"Photo"_s);
    mPhoto->setFixedSize(130, 150);
    mPhoto->setFrameShape(QFrame::Box);
    mPhoto->setAlignment(Qt::AlignCenter);
    grid->addWidget(label(column, u"Photo :"_s), line, 0, Qt::AlignTop);
    grid->addWidget(mPhoto, line++, 1, 1, 2);

    const std::tuple<const char16_t *, const char16_t *, const char16_t *> fields[] = {
        {u"Full Name :", u"txtfullname1", u"Full Name"},
        {u"Designation :", u"txtdesignation", u"Designation"},
        {u"Pay Bond :", u"txtpaybond", u"Pay Band"},
        {u"Date of Joining:", u"txtdoj1", u"Date of Joining"},
    };
    for (const auto &[caption, name, field] : fields) {
        const QString text = QString::fromUtf16(caption);
        QLineEdit *edit = lineEdit(column, QString::fromUtf16(name), text.chopped(1).trimmed(), true);
        mEmployees->bind(edit, QString::fromUtf16(field));
        mEmployeeBoxes << edit;
        grid->addWidget(label(column, text), line, 0);
        grid->addWidget(edit, line++, 1, 1, 2);
    }
    QLineEdit *photoPath = lineEdit(column, u"txtimgpath1"_s, u"Photo path"_s, true);
    photoPath->hide();
    mEmployees->bind(photoPath, u"Photo"_s);
    grid->setRowStretch(line, 1);
    return column;
}

QWidget *SalaryCalculatorScreen::buildPayColumn(QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    int line = 0;
    auto addRow = [&](const QString &caption, QLineEdit *edit, QWidget *button = nullptr) {
        grid->addWidget(label(column, caption), line, 0);
        grid->addWidget(edit, line, 1);
        if (button)
            grid->addWidget(button, line, 2);
        ++line;
    };

    const std::pair<const char16_t *, const char16_t *> employeePay[] = {
        {u"Basic Pay:", u"txtbp1"}, {u"Grade Pay (GP):", u"txtgp1"}};
    for (const auto &[caption, name] : employeePay) {
        const QString text = QString::fromUtf16(caption);
        QLineEdit *edit = lineEdit(column, QString::fromUtf16(name), text.chopped(1), true);
        mEmployees->bind(edit, name == std::u16string_view(u"txtbp1") ? u"Salary (Basic Pay)"_s
                                                                       : u"Grade Pay"_s);
        mEmployeeBoxes << edit;
        addRow(text, edit);
    }

    auto payBox = [&](const QString &name, const QString &accessibleName, bool locked = true) {
        QLineEdit *edit = lineEdit(column, name, accessibleName, locked);
        mPayBoxes << edit;
        return edit;
    };
    addRow(u"HRA %"_s, payBox(u"txthra"_s, u"HRA"_s), calculateButton(column, u"btncalculatehra"_s, u"HRA"_s));
    addRow(u"DA %"_s, payBox(u"txtda"_s, u"DA"_s), calculateButton(column, u"btncalculateda"_s, u"DA"_s));
    addRow(u"Total Amount:"_s, payBox(u"txttotalamount"_s, u"Total Amount"_s),
           calculateButton(column, u"btncalculateta"_s, u"Total Amount"_s));

    mUnpaidLeave = new QRadioButton(u"Unpaid Leave"_s, column);
    mUnpaidLeave->setObjectName(u"opt1"_s);
    mPaidLeave = new QRadioButton(u"Paid Leave"_s, column);
    mPaidLeave->setObjectName(u"opt2"_s);
    auto *leaveOptions = new QButtonGroup(column);
    leaveOptions->addButton(mUnpaidLeave);
    leaveOptions->addButton(mPaidLeave);
    QLineEdit *leaveDays = lineEdit(column, u"txtleave"_s, u"Leave days"_s, true);
    auto *optionRow = new QHBoxLayout;
    optionRow->addWidget(mUnpaidLeave);
    optionRow->addWidget(mPaidLeave);
    grid->addLayout(optionRow, line, 0);
    grid->addWidget(leaveDays, line++, 1);
    connect(mUnpaidLeave, &QRadioButton::clicked, this, [this] {
        if (mUnpaidLeave->isChecked())
            showLeaveEntry();
    });
    connect(mPaidLeave, &QRadioButton::clicked, this, [this] {
        if (mPaidLeave->isChecked())
            hideLeaveEntry();
    });

    QLabel *deductionLabel = label(column, u"Leave Deduction:"_s, u"lblleavededuction"_s);
    QLineEdit *deduction = payBox(u"txtleavededuction"_s, u"Leave Deduction"_s);
    QPushButton *deduct = calculateButton(column, u"btncalculateld"_s, u"Leave Deduction"_s);
    grid->addWidget(deductionLabel, line, 0);
    grid->addWidget(deduction, line, 1);
    grid->addWidget(deduct, line++, 2);
    mLeaveEntry = {leaveDays, deductionLabel, deduction, deduct};
    for (QWidget *control : std::as_const(mLeaveEntry))
        control->hide();

    addRow(u"PF%"_s, payBox(u"txtpf"_s, u"PF"_s), calculateButton(column, u"btncalculatepf"_s, u"PF"_s));
    auto *salary = calculateButton(column, u"btncalculatesalary"_s, u"Final Salary"_s);
    grid->addWidget(salary, line++, 0, 1, 3);
    grid->addWidget(label(column, u"Final Salary :"_s), line, 0);
    grid->addWidget(payBox(u"txtfinalsalary"_s, u"Final Salary"_s, false), line, 1);
    grid->addWidget(label(column, u"Rs."_s), line++, 2);

    auto *print = new QPushButton(u"Print Payslip"_s, column);
    print->setObjectName(u"btnprintpayslip"_s);
    grid->addWidget(print, line++, 0, 1, 3);
    grid->setRowStretch(line, 1);
    connect(print, &QPushButton::clicked, this, &SalaryCalculatorScreen::storePayment);
    return column;
}

// The payment row's fields, hidden: "Print Payslip" writes them from what
// the screen shows.
void SalaryCalculatorScreen::buildPaymentBoxes(QWidget *parent)
{
    const std::pair<const char16_t *, const char16_t *> boxes[] = {
        {u"txteiddbs", u"eid"},
        {u"txtfullnamedbs", u"ename"},
        {u"txtdesignationdbs", u"edesignation"},
        {u"txtbpdbs", u"basic pay"},
        {u"txtgpdbs", u"grade pay"},
        {u"txthradbs", u"hra"},
        {u"txtdadbs", u"da"},
        {u"txtleavedbs", u"leaves"},
        {u"txtleavedeductiondbs", u"leaves deduction"},
        {u"txtpfdbs", u"pf"},
        {u"txtfsdbs", u"final salary"},
        {u"txtdatedbs", u"date of payment"},
        {u"txttimedbs", u"time of payment"},
    };
    for (const auto &[name, field] : boxes) {
        QLineEdit *edit = lineEdit(parent, QString::fromUtf16(name), QString::fromUtf16(field), true);
        edit->hide();
        mPayments->bind(edit, QString::fromUtf16(field));
    }
    auto *grid = new QTableView(parent);
    grid->setObjectName(u"datagridsalary"_s);
    grid->setModel(new RowsModel(mPayments, grid));
    grid->hide();
}

void SalaryCalculatorScreen::buildMenu()
{
    connect(addMenuEntry(u"back"_s, u"Back"_s), &QAction::triggered, this,
            &SalaryCalculatorScreen::backToMainScreen);
    connect(addMenuEntry(u"refresh"_s, u"Refresh"_s), &QAction::triggered, this,
            &SalaryCalculatorScreen::startNewCalculation);
}

void SalaryCalculatorScreen::load()
{
    runClockLabel(mClock, mClockTimer, *mContext.clock);
    mPayments->addNew();
    mDate->setText(shortDate(mContext.clock->now().date()));
    clearCalculation();
}

void SalaryCalculatorScreen::clearCalculation()
{
    mEmployees->clearBoundDisplay(mEmployeeBoxes);
    for (QLineEdit *edit : std::as_const(mPayBoxes))
        edit->clear();
}

void SalaryCalculatorScreen::lookUpEmployee()
{
    auto emptyIdBox = [this] { mEmployeeId->clear(); };
    trap({u"Error detected While Searching record please try again"_s, u"Error"_s,
          MessageStyle::Information, mEmployeeId, emptyIdBox},
         [&] {
             if (!corvane::lookUpEmployee(*mEmployees, mEmployeeId->text())) {
                 // No employee is shown until one is found.
                 if (mLookedUpId.isEmpty())
                     mEmployees->clearBoundDisplay(mEmployeeBoxes);
                 mContext.messages->show(u"Record does not exist"_s, u"error"_s);
                 emptyIdBox();
                 mEmployeeId->setFocus();
                 return;
             }
             mLookedUpId = mEmployees->value(u"id"_s);
             showPicture(mPhoto, box(u"txtimgpath1"_s)->text());
         });
}

void SalaryCalculatorScreen::showLeaveEntry()
{
    trap({u"Error, refresh and retry"_s, {}}, [this] {
        for (QWidget *control : std::as_const(mLeaveEntry))
            control->show();
        QLineEdit *leaveDays = box(u"txtleave"_s);
        leaveDays->setFocus();
        leaveDays->setReadOnly(false);
    });
}

void SalaryCalculatorScreen::hideLeaveEntry()
{
    trap({u"Error refresh and retry"_s, {}}, [this] {
        for (QWidget *control : std::as_const(mLeaveEntry))
            control->hide();
        box(u"txtleave"_s)->clear();
        box(u"txtleavededuction"_s)->clear();
    });
}

void SalaryCalculatorScreen::startNewCalculation()
{
    trap({u"Go back & refresh again"_s, {}}, [this] {
        mDate->setText(shortDate(mContext.clock->now().date()));
        mPayments->refresh();
        mPayments->addNew();
        clearCalculation();
        mEmployeeId->clear();
        mLookedUpId.clear();
        mEmployeeId->setFocus();
    });
}

void SalaryCalculatorScreen::backToMainScreen()
{
    trap({u"Window not found"_s, {}, MessageStyle::Warning},
         [this] { replaceWith(QString::fromUtf16(ScreenName::main)); });
}

void SalaryCalculatorScreen::storePayment()
{
    trap({u"Error while Printing payslip, refresh and retry"_s, {}}, [this] {
        // Nothing to pay: no employee looked up since "Refresh", or no salary worked out.
        if (mLookedUpId.isEmpty() || box(u"txtfinalsalary"_s)->text().isEmpty())
            throw Failure(u"no employee or no final salary to store"_s);
        auto copy = [this](const QString &to, const QString &text) { box(to)->setText(text); };
        auto copyBox = [&](const QString &to, const QString &from) { copy(to, box(from)->text()); };
        copy(u"txttimedbs"_s, mClock->text());
        copy(u"txtdatedbs"_s, mDate->text());
        copy(u"txteiddbs"_s, mLookedUpId);
        copyBox(u"txtfullnamedbs"_s, u"txtfullname1"_s);
        copyBox(u"txtdesignationdbs"_s, u"txtdesignation"_s);
        copyBox(u"txtbpdbs"_s, u"txtbp1"_s);
        copyBox(u"txtgpdbs"_s, u"txtgp1"_s);
        copyBox(u"txthradbs"_s, u"txthra"_s);
        copyBox(u"txtdadbs"_s, u"txtda"_s);
        if (mPaidLeave->isChecked() && !mUnpaidLeave->isChecked()) {
            copy(u"txtleavedbs"_s, u"0"_s);
            copy(u"txtleavedeductiondbs"_s, u"0"_s);
        }
        if (mUnpaidLeave->isChecked() && !mPaidLeave->isChecked()) {
            copyBox(u"txtleavedbs"_s, u"txtleave"_s);
            copyBox(u"txtleavedeductiondbs"_s, u"txtleavededuction"_s);
        }
        copyBox(u"txtpfdbs"_s, u"txtpf"_s);
        copyBox(u"txtfsdbs"_s, u"txtfinalsalary"_s);
        mPayments->update();
        mContext.screens->show(QString::fromUtf16(ScreenName::payslip));
    });
}

} // namespace corvane
