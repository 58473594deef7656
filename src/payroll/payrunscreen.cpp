/*
 * Works out a month's pay run for every employee into a PayRunModel shown in a table, where the
 * leave days are typed in place through a LeaveDaysDelegate whose refusals show in a red label and
 * whose acceptances hide it. Changing the month, Refresh and each showing of this screen all go
 * through workOutPayRun, which refreshes the employees, reads the month's stored payments and
 * keeps the leave days already typed for that month. The model's signals drive the rest:
 * linesChanged redraws the totals, a reset fits every column again and changed lines can only
 * widen the amount columns. Storing payments works the run out again afterwards, so that the table
 * shows who is paid. Printing and saving read the stored payments back rather than the table's
 * lines.
 */
#include "payrunscreen.h"

#include "clock.h"
#include "database.h"
#include "datacontrol.h"
#include "dates.h"
#include "historychain.h"
#include "longwork.h"
#include "paydocuments.h"
#include "paymentstore.h"
#include "paymonth.h"
#include "payregister.h"
#include "payrules.h"
#include "payrunmodel.h"
#include "payslipview.h"
#include "statutorypay.h"
#include "rightscontrols.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Caption of every message and trap on this screen.
const QString title = u"Pay Run"_s;
// Room around a cell's or a caption's text.
constexpr int cellPadding = 20;

} // namespace

PayRunScreen::PayRunScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::payRun), u"Corvane / Pay Run"_s)
{
    // Seeing the pay is the right this screen is shown for; storing needs a further right, set in
    // buildButtons.
    showOnlyInSession(Right::SeePay);
    // Employees are only read here; the control is refreshed each time the run is worked out.
    mEmployees = new DataControl(*context.database, Schema::employees(), this);
    mEmployees->setReadOnly(true);
    mModel = new PayRunModel(this);

    auto *central = new QWidget(this);
    auto *page = new QVBoxLayout(central);
    auto *monthRow = new QHBoxLayout;
    mPayMonth = createPayMonthPicker(central);
    // The month starts at the clock's month, before dateChanged is connected, so setting it here
    // does not work the run out.
    setPayMonth(mPayMonth, context.clock->now().date());
    monthRow->addWidget(new QLabel(u"Pay Month :"_s, central));
    monthRow->addWidget(mPayMonth);
    monthRow->addStretch();
    page->addLayout(monthRow);

    mTable = new QTableView(central);
    mTable->setObjectName(u"payruntable"_s);
    mTable->setAccessibleName(u"Pay run"_s);
    mTable->setModel(mModel);
    // The delegate belongs to the table and edits only the leave days column; every other column
    // keeps the default delegate.
    auto *leaveDays = new LeaveDaysDelegate(mTable);
    mTable->setItemDelegateForColumn(PayRunModel::LeaveDays, leaveDays);
    mTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets a typed digit open the leave days box straight away.
    mTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // Tab leaves the table instead of walking its cells.
    mTable->setTabKeyNavigation(false);
    mTable->setWordWrap(false);
    mTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows keep a fixed height: the font's height plus 8.
    mTable->verticalHeader()->setDefaultSectionSize(mTable->fontMetrics().height() + 8);
    mTable->verticalHeader()->hide();
    // The stretched section is the last one shown, which after the moves below is the status. Each
    // move puts its column where the final salary is shown at the time: ESI goes to the final
    // salary's visual place 11 and pushes it to 12, then professional tax takes 12 and TDS takes
    // 13, leaving the final salary at 14 and the status last at 15.
    mTable->horizontalHeader()->setStretchLastSection(true);
    // ESI, professional tax and TDS stand with the deductions, before the final salary.
    for (const int column : {PayRunModel::Esi, PayRunModel::ProfessionalTax, PayRunModel::Tds})
        mTable->horizontalHeader()->moveSection(
            column, mTable->horizontalHeader()->visualIndex(PayRunModel::FinalSalary));
    // With no lines yet the columns are sized to their captions only.
    fitColumns();
    page->addWidget(mTable, 1);

    // Hidden until the delegate refuses a value; it is hidden again on acceptance and whenever the
    // run is worked out.
    mRefusal = new QLabel(central);
    mRefusal->setObjectName(u"lblleavedaysrefused"_s);
    mRefusal->setStyleSheet(u"color: #a00000;"_s);
    mRefusal->hide();
    connect(leaveDays, &LeaveDaysDelegate::refused, this, [this](const QString &reason) {
        mRefusal->setText(reason);
        mRefusal->setAccessibleName(reason);
        mRefusal->show();
    });
    // A value that is accepted clears any earlier refusal.
    connect(leaveDays, &LeaveDaysDelegate::accepted, mRefusal, &QLabel::hide);
    page->addWidget(mRefusal);
    mTotals = new QLabel(central);
    mTotals->setObjectName(u"lbltotals"_s);
    // Unwrapped, a long totals line would widen the window past the screen.
    mTotals->setWordWrap(true);
    mRefusal->setWordWrap(true);
    page->addWidget(mTotals);
    page->addWidget(buildButtons(central));
    setCentralWidget(central);

    // Refresh uses the platform's own refresh keys.
    connect(addMenuEntry(u"refresh"_s, u"&Refresh"_s,
                                 QKeySequence::keyBindings(QKeySequence::Refresh)), &QAction::triggered, this,
            &PayRunScreen::workOutPayRun);
    // Every month picked works the whole run out again.
    connect(mPayMonth, &QDateEdit::dateChanged, this, &PayRunScreen::workOutPayRun);
    connect(mModel, &PayRunModel::linesChanged, this, &PayRunScreen::showTotals);
    connect(mModel, &PayRunModel::modelReset, this, &PayRunScreen::fitColumns);
    // Only the rows that changed are measured, so typing leave days never narrows a column.
    connect(mModel, &PayRunModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                widenForLines(from.row(), to.row());
            });
    // Worked out again each time this screen is brought up, so that payments stored elsewhere in
    // the meantime show.
    connect(context.screens, &ScreenRegistry::screenShown, this, [this](const QString &shown) {
        if (shown == name())
            workOutPayRun();
    });
    resize(1300, 720);
}

// Closed while it prints or stores, the window would go from under its work.
bool PayRunScreen::mayClose()
{
    // The window may not close while any LongWork is running, not just one of this screen's own.
    return !LongWork::running();
}

QWidget *PayRunScreen::buildButtons(QWidget *parent)
{
    auto *buttons = new QWidget(parent);
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    // Object name, caption and slot of each button, laid out in this order.
    const std::tuple<const char16_t *, const char16_t *, void (PayRunScreen::*)()> all[] = {
        {u"btnstorepayments", u"Store payments", &PayRunScreen::storePayments},
        {u"btnprintpayslips", u"Print payslips", &PayRunScreen::printPayslips},
        {u"btnsavepayslips", u"Save payslips as PDF", &PayRunScreen::savePayslips},
        {u"btnsaveregister", u"Save pay register as PDF", &PayRunScreen::saveRegister},
        {u"btnarrears", u"Arrears…", &PayRunScreen::showArrears},
    };
    for (const auto &[name, caption, handler] : all) {
        auto *button = namedButton(buttons, QString::fromUtf16(name), QString::fromUtf16(caption));
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, handler);
    }
    // Printing is for every role that sees the pay; storing takes a right.
    requireRight(buttons->findChild<QPushButton *>(u"btnstorepayments"_s), Right::StorePayments);
    layout->addStretch();
    return buttons;
}

QString PayRunScreen::payMonth() const
{
    return chosenPayMonth(mPayMonth);
}

QString PayRunScreen::monthTitle() const
{
    return PayMonth::title(payMonth());
}

void PayRunScreen::workOutPayRun()
{
    // Everything below runs inside trap with the message to show should it fail.
    trap({u"The pay run could not be worked out. Use Refresh to try again."_s, title}, [this] {
        mEmployees->refresh();
        const QList<PayEmployee> employees = payRunEmployees(*mEmployees);
        const QString month = payMonth();
        // Read before the lines are set, so that showTotals, which pairs the model's lines with
        // these payments, always sees the same month as the lines.
        mPaymentsOfMonth = PaymentStore::paymentsOf(*mContext.database, month);
        mRefusal->hide();
        LongWork work(this, u"Working out the pay run…"_s);
        const auto total = int(employees.size());
        // The rules are read once and handed to both payRun and the model, so that lines worked
        // out again after leave days are typed follow the same rules.
        const MonthRules rules = monthRulesToPay(*mContext.database, month);
        try {
            // The leave days typed for this month go back into the new run; a different month's
            // typing is not used.
            mModel->setLines(month,
                             payRun(employees, mPaymentsOfMonth, mModel->leaveDays(month),
                                    [&](int done) { work.advance(done, total); }, rules),
                             rules);
        } catch (const LongWork::Cancelled &) {
            // On cancel the table is emptied and the totals text is set after the lines, so this
            // notice replaces whatever totals were shown.
            mPaymentsOfMonth.clear();
            mModel->setLines(month, {});
            mTotals->setText(u"Not worked out: use Refresh to work the pay run out."_s);
        }
    });
}

void PayRunScreen::showTotals()
{
    const PayRunTotals totals = payRunTotals(mModel->lines(), mPaymentsOfMonth);
    QString text = u"To pay for %1: %2, final salaries %3 Rs.  Paid already: %4, final salaries %5 Rs."_s
                       .arg(monthTitle(), plural(totals.toPay, u"employee"_s, u"employees"_s),
                            totals.toPayFinal, plural(totals.payments, u"payment"_s, u"payments"_s),
                            totals.paidFinal);
    // Employees who cannot be paid are mentioned only when there is at least one.
    if (totals.cannotPay > 0)
        text += u"  Cannot be paid: %1."_s.arg(plural(totals.cannotPay, u"employee"_s, u"employees"_s));
    mTotals->setText(text);
}

// Every caption whole, and every amount column as wide as its widest
// amount, so that no amount is ever cut short; names keep a fixed width.
void PayRunScreen::fitColumns()
{
    // One minimum width per column, in the model's column order; the static_assert keeps the two
    // counts equal. Each column takes the larger of its minimum and its caption plus padding: a
    // caption 100 pixels wide against a minimum of 80 gives 120.
    const int widths[] = {60, 180, 150, 80, 80, 80, 80, 70, 70, 110, 70, 100, 120, 70, 110, 70};
    static_assert(std::size(widths) == PayRunModel::ColumnCount);
    const QFontMetrics captions = mTable->horizontalHeader()->fontMetrics();
    for (int column = 0; column < PayRunModel::ColumnCount; ++column) {
        const QString caption = mModel->headerData(column, Qt::Horizontal).toString();
        mTable->setColumnWidth(column, std::max(widths[column],
                                                captions.horizontalAdvance(caption) + cellPadding));
    }
    // With no lines, last is -1 and nothing is widened.
    widenForLines(0, mModel->rowCount() - 1);
}

// Lines worked out again (leave days typed) can only widen an amount column.
void PayRunScreen::widenForLines(int first, int last)
{
    const QFontMetrics cells = mTable->fontMetrics();
    for (int column = 0; column < PayRunModel::ColumnCount; ++column) {
        if (!PayRunModel::isAmount(column))
            continue;
        // Starting from the present width means a column only grows: 120 wide with a widest amount
        // of 90 pixels stays 120, and one of 110 pixels makes it 130.
        int width = mTable->columnWidth(column);
        for (int line = first; line <= last; ++line) {
            const QString shown = PayRunModel::text(mModel->lines().at(line), column);
            width = std::max(width, cells.horizontalAdvance(shown) + cellPadding);
        }
        mTable->setColumnWidth(column, width);
    }
}

void PayRunScreen::storePayments()
{
    // One moment, taken once, stands for every payment of this store.
    const QDateTime now = mContext.clock->now();
    const PaymentMoment moment = PaymentMoment::at(payMonth(), now);
    const QList<Payment> payments = paymentsToPay(mModel->lines(), moment);
    Messages &messages = *mContext.messages;
    // Nothing is asked or stored when no line is left to pay.
    if (payments.isEmpty()) {
        messages.show(u"Nobody is left to pay for %1."_s.arg(monthTitle()), title);
        return;
    }
    const QString count = plural(payments.size(), u"payment"_s, u"payments"_s);
    if (messages.show(u"Store %1 for %2?"_s.arg(count, monthTitle()), title, MessageStyle::YesNo)
        != Answer::Yes)
        return;

    // Filled inside the trap but shown only after the run is worked out again, so the message
    // stands over a table that shows what is now stored.
    QString outcome;
    trap({u"The payments could not be stored, and none of them was. Try again."_s, title}, [&] {
        LongWork work(this, u"Storing payments…"_s);
        const auto total = int(payments.size());
        try {
            PaymentStore::store(*mContext.database, moment.payMonth, payments,
                                [&](int done) { work.advance(done, total); });
            outcome = u"Stored %1 for %2."_s.arg(count, monthTitle());
        } catch (const LongWork::Cancelled &) {
            outcome = u"Cancelled: no payment was stored."_s;
        } catch (const PaymentStore::AlreadyPaid &paid) {
            // The wording follows the count: 1 reads "one of these employees was", 3 reads "3 of
            // these employees were".
            const qsizetype clashes = paid.employeeIds().size();
            const QString who = clashes == 1 ? u"one of these employees was"_s
                                             : u"%1 of these employees were"_s.arg(clashes);
            outcome = u"Meanwhile %1 paid for %2 elsewhere. No payment was stored: the pay run "
                      "now shows who is paid. Store the payments again."_s.arg(who, monthTitle());
        }
    });
    // Worked out again whatever happened, including a failure trap reported, so the table matches
    // the stored payments.
    workOutPayRun();
    // Empty when trap caught a failure, which has its own message.
    if (!outcome.isEmpty())
        messages.show(outcome, title);
}

// Arrears paid in the run's month, of the months from the one the newest
// rates took effect from.
void PayRunScreen::showArrears()
{
    trap({u"The arrears could not be shown."_s, title}, [this] {
        const std::optional<PayRules::RatesRow> newest = PayRules::newestRates(*mContext.database);
        // The arrears start at the newest rates' month only when it is not after the pay month and
        // its first day's year is above 1; otherwise they start at the pay month itself.
        const QString first = newest && newest->effectiveMonth <= payMonth()
                                  && PayMonth::firstDay(newest->effectiveMonth).year() > 1
                                  ? newest->effectiveMonth
                                  : payMonth();
        // The arrears screen gets the first and the last month, joined by a space.
        if (Screen *arrears = mContext.screens->show(QString::fromUtf16(ScreenName::arrears)))
            arrears->showFor(first + u" "_s + payMonth());
    });
}

QList<Payment> PayRunScreen::storedPayments()
{
    // Read from the database rather than from the table, so only payments that were stored are
    // printed or saved.
    QList<Payment> payments = PaymentStore::paymentsOf(*mContext.database, payMonth());
    sortByEmployeeId(payments);
    if (payments.isEmpty())
        mContext.messages->show(
            u"No payment is stored for %1 yet: store the payments first."_s.arg(monthTitle()), title);
    return payments;
}

void PayRunScreen::printPayslips()
{
    trap({u"The payslips could not be printed."_s, title}, [this] {
        // An empty list has already been explained by storedPayments, so nothing more is done.
        const QList<Payment> payments = storedPayments();
        if (!payments.isEmpty())
            printOnChosenPrinter(*this, *mContext.printer, u"Printing payslips…"_s,
                                 payslipsDocument(PayslipHeader::fromSettings(), payments,
                                                  PayslipFacts(*mContext.database, payments)));
    });
}

void PayRunScreen::savePayslips()
{
    trap({u"The payslips could not be saved as a PDF file."_s, title}, [this] {
        const QList<Payment> payments = storedPayments();
        if (!payments.isEmpty())
            saveAsPdf(*this, *mContext.files, u"Save the payslips"_s,
                      u"payslips-%1.pdf"_s.arg(payMonth()), u"Saving payslips…"_s,
                      payslipsDocument(PayslipHeader::fromSettings(), payments,
                                       PayslipFacts(*mContext.database, payments)));
    });
}

void PayRunScreen::saveRegister()
{
    trap({u"The pay register could not be saved as a PDF file."_s, title}, [this] {
        const QList<Payment> payments = storedPayments();
        if (payments.isEmpty())
            return;
        PayRegister payRegister(PayslipHeader::fromSettings(), monthTitle(), payments);
        const Database &database = *mContext.database;
        // The PF admin minimum is read, for the month's rules in force, only when the register has
        // a statutory summary.
        if (payRegister.statutorySummary())
            payRegister.setPfAdminMinimum(
                statutoryRulesInForce(database, payMonth()).pfAdminMinimum);
        // The history chain's head is read inside a database read, as its connection requires.
        database.read([&] {
            payRegister.setHistoryHead(
                HistoryChain::tableHead(database.connection(), database.dialect()));
        });
        saveAsPdf(*this, *mContext.files, u"Save the pay register"_s,
                  u"pay-register-%1.pdf"_s.arg(payMonth()), u"Saving the pay register…"_s,
                  registerDocument(payRegister));
    });
}

} // namespace corvane
