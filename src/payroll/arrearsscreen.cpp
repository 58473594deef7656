/*
 * Lets a user work out pay arrears from a first month up to the month they are paid in, list them,
 * store them, and print or save them as a statement. The two month pickers feed workOutArrears. It
 * asks Arrears::due for the lines under a cancellable LongWork and hands them to ArrearsModel, the
 * read-only model behind the table, and showTotals then sums them into the label below.
 * storeArrears, printStatement and saveStatement all act on the lines the model holds, together
 * with the months and change mark kept by the same work-out, so each needs a Work Out first.
 */
#include "arrearsscreen.h"

#include "clock.h"
#include "database.h"
#include "dates.h"
#include "failure.h"
#include "longwork.h"
#include "pagedtable.h"
#include "paymonth.h"
#include "payrun.h"
#include "payslipview.h"
#include "printing.h"
#include "rightscontrols.h"
#include "screennames.h"
#include "screenregistry.h"

#include <QAbstractTableModel>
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

// Caption of every message box this screen shows, and of the failure texts passed to trap.
const QString title = u"Arrears"_s;

} // namespace

// The arrears lines, a row each, read-only.
class ArrearsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    const QList<Arrears::Line> &lines() const { return mLines; }
    // A reset rather than row inserts lets the column count change with the lines, so views and
    // fitColumns must reread it afterwards.
    void setLines(QList<Arrears::Line> lines)
    {
        beginResetModel();
        mLines = std::move(lines);
        // ESI and professional tax only where a line holds either.
        const bool deductions = Arrears::isListed(Arrears::Esi, mLines)
                                || Arrears::isListed(Arrears::ProfessionalTax, mLines);
        // The two deductions are the columns after FinalSalary, so without them the count stops
        // just past FinalSalary.
        mColumnCount = deductions ? int(Arrears::ColumnCount) : Arrears::FinalSalary + 1;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: only the invisible root has rows.
        return parent.isValid() ? 0 : int(mLines.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : mColumnCount;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return Arrears::caption(Arrears::Column(section));
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Columns from OldRates on hold rates and amounts, and are right-aligned so their figures
        // line up.
        if (role == Qt::TextAlignmentRole && index.column() >= Arrears::OldRates)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // The accessible text is the shown text, so screen readers read the same figures.
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        return Arrears::cellText(mLines.at(index.row()), Arrears::Column(index.column()));
    }

private:
    QList<Arrears::Line> mLines;
    // Matches the count setLines gives when no line holds a deduction, so an empty model starts
    // with the narrower column set.
    int mColumnCount = Arrears::FinalSalary + 1;
};

ArrearsScreen::ArrearsScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::arrears), u"Corvane / Arrears"_s)
{
    showOnlyInSession(Right::SeePay);
    mModel = new ArrearsModel(this);
    auto *central = new QWidget(this);
    auto *page = new QVBoxLayout(central);

    auto *monthRow = new QHBoxLayout;
    // Both pickers start at the clock's current month, so a Work Out without choosing covers just
    // that month, paid in itself.
    const QDate today = context.clock->now().date();
    auto monthPicker = [&](const QString &name, const QString &accessibleName,
                           const QString &caption) {
        QDateEdit *picker = createPayMonthPicker(central);
        picker->setObjectName(name);
        picker->setAccessibleName(accessibleName);
        setPayMonth(picker, today);
        auto *label = new QLabel(caption, central);
        // The buddy makes the caption's & letter (Alt+F, Alt+I) move focus to its picker.
        label->setBuddy(picker);
        monthRow->addWidget(label);
        monthRow->addWidget(picker);
        return picker;
    };
    mFirstMonth = monthPicker(u"dtarrearsfrom"_s, u"Arrears of the months from"_s, u"Months &from:"_s);
    mPaidIn = monthPicker(u"dtarrearspaidin"_s, u"Paid in the month"_s, u"Paid &in:"_s);
    auto *workOut = namedButton(central, u"btnworkoutarrears"_s, u"&Work Out"_s,
                                u"Work out the arrears"_s);
    connect(workOut, &QPushButton::clicked, this, &ArrearsScreen::workOutArrears);
    monthRow->addWidget(workOut);
    monthRow->addStretch();
    page->addLayout(monthRow);

    mTable = new QTableView(central);
    mTable->setObjectName(u"arrearstable"_s);
    mTable->setAccessibleName(u"Arrears by employee and month"_s);
    mTable->setModel(mModel);
    mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setTabKeyNavigation(false);
    mTable->setWordWrap(false);
    mTable->verticalHeader()->hide();
    mTable->horizontalHeader()->setStretchLastSection(true);
    // -1 makes resizeColumnToContents measure every row rather than a sample, so no figure is cut.
    mTable->horizontalHeader()->setResizeContentsPrecision(-1);
    // Applies the least widths while the model is still empty: 200 for Name and 60 for the others.
    fitColumns();
    page->addWidget(mTable, 1);

    mTotals = new QLabel(central);
    mTotals->setObjectName(u"lblarrearstotals"_s);
    mTotals->setWordWrap(true);
    page->addWidget(mTotals);
    page->addWidget(buildButtons(central));
    setCentralWidget(central);
    resize(980, 600);
}

QWidget *ArrearsScreen::buildButtons(QWidget *parent)
{
    auto *buttons = new QWidget(parent);
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    // One entry per button: object name, caption with its & shortcut, accessible name and the slot
    // its click calls. The order here is the order on screen.
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        const char16_t *accessibleName;
        void (ArrearsScreen::*handler)();
    } all[] = {
        {u"btnstorearrears", u"&Store Arrears", u"Store arrears", &ArrearsScreen::storeArrears},
        {u"btnprintarrears", u"&Print Statement", u"Print the arrears statement",
         &ArrearsScreen::printStatement},
        {u"btnsavearrears", u"Save Statement as P&DF", u"Save the arrears statement as PDF",
         &ArrearsScreen::saveStatement},
    };
    for (const auto &[name, caption, accessibleName, handler] : all) {
        auto *button = namedButton(buttons, QString::fromUtf16(name), QString::fromUtf16(caption),
                                   QString::fromUtf16(accessibleName));
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, handler);
    }
    // Found by the object name given in the table above, so a rename of btnstorearrears there must
    // be matched here.
    requireRight(buttons->findChild<QPushButton *>(u"btnstorearrears"_s), Right::StorePayments);
    layout->addStretch();
    return buttons;
}

// Each column as wide as its widest figure, month or caption, so that none
// is cut; the table scrolls across when they need more than the window.
void ArrearsScreen::fitColumns()
{
    // Each column past FinalSalary moves to FinalSalary's visual place, pushing it right. If
    // FinalSalary sits at visual n, ESI at n+1 moves to n, then tax at n+2 moves to n+1, leaving
    // ESI, tax, FinalSalary. The > test skips columns already moved, so repeated calls keep that
    // order.
    QHeaderView *header = mTable->horizontalHeader();
    // The deductions beside PF are shown before the final salary they reduce.
    for (int column = Arrears::FinalSalary + 1; column < mModel->columnCount(); ++column)
        if (header->visualIndex(column) > header->visualIndex(Arrears::FinalSalary))
            header->moveSection(header->visualIndex(column),
                                header->visualIndex(Arrears::FinalSalary));
    for (int column = 0; column < mModel->columnCount(); ++column) {
        mTable->resizeColumnToContents(column);
        // The width is the largest of the widest cell, the caption's size hint and the floor. For
        // example, a caption hint of 90 over cells of 70 gives 90, and cells of 40 under a hint of
        // 50 give the floor of 60.
        mTable->setColumnWidth(column, std::max({mTable->columnWidth(column),
                                                 header->sectionSizeHint(column),
                                                 column == Arrears::Name ? 200 : 60}));
    }
}

// Only sets the guidance text; no lines are worked out until the user or showFor asks.
void ArrearsScreen::load()
{
    mTotals->setText(u"Choose the first month the new rates apply to and the month the arrears "
                     "are paid in, then Work Out."_s);
}

void ArrearsScreen::showFor(const QString &subject)
{
    // The subject is one or two months separated by spaces, such as "2026-07 2026-10". An
    // unreadable first month leaves the screen as it is. An unreadable or missing second month
    // keeps the paid-in picker as it is. A valid first month always starts a Work Out.
    const QStringList months = subject.split(u' ', Qt::SkipEmptyParts);
    const QDate first = PayMonth::firstDay(months.value(0));
    if (!first.isValid())
        return;
    setPayMonth(mFirstMonth, first);
    const QDate paidIn = PayMonth::firstDay(months.value(1));
    if (paidIn.isValid())
        setPayMonth(mPaidIn, paidIn);
    workOutArrears();
}

// Closed while it works out or stores, the window would go from under its work.
bool ArrearsScreen::mayClose()
{
    return !LongWork::running();
}

QString ArrearsScreen::firstMonth() const
{
    return chosenPayMonth(mFirstMonth);
}

QString ArrearsScreen::paidInMonth() const
{
    return chosenPayMonth(mPaidIn);
}

QString ArrearsScreen::statementTitle() const
{
    // The range ends at the month paid in, so both %2 take mWorkedOutTo.
    return u"Arrears of %1 to %2, paid in %2"_s.arg(PayMonth::title(mWorkedOutFrom),
                                                    PayMonth::title(mWorkedOutTo));
}

void ArrearsScreen::workOutArrears()
{
    trap({u"The arrears could not be worked out."_s, title}, [this] {
        // Clearing the lines and the stored flag first means a failed or refused work-out leaves
        // nothing for Store, Print or Save to act on.
        mModel->setLines({});
        mStored = false;
        // The months are kept as worked out, not reread from the pickers later, so store and
        // statement use the months of the lines shown even after the pickers change.
        mWorkedOutFrom = firstMonth();
        mWorkedOutTo = paidInMonth();
        // The months are compared as text, which orders a year-month form such as "2026-07" by
        // date. Equal months pass, giving one month's arrears paid in that month.
        if (mWorkedOutFrom > mWorkedOutTo) {
            mTotals->setText(u"The arrears are paid in the last of their months or later: "
                             "choose a month to pay them in from %1 on."_s
                                 .arg(PayMonth::title(mWorkedOutFrom)));
            return;
        }
        // The callback reports each step to the progress, and a cancel surfaces as
        // LongWork::Cancelled, caught below with the lines still empty.
        LongWork work(this, u"Working out the arrears…"_s);
        try {
            Arrears::Due owed = Arrears::due(*mContext.database, mWorkedOutFrom, mWorkedOutTo,
                                             [&](int done, int total) { work.advance(done, total); });
            // The change mark is kept for storeArrears, which passes it with these lines.
            mMark = owed.mark;
            mModel->setLines(std::move(owed.lines));
            // Refit, since the new lines may add or drop the ESI and tax columns and bring wider
            // figures.
            fitColumns();
            showTotals();
        } catch (const LongWork::Cancelled &) {
            mTotals->setText(u"Not worked out: use Work Out to try again."_s);
        }
    });
}

void ArrearsScreen::showTotals()
{
    const QList<Arrears::Line> &lines = mModel->lines();
    if (lines.isEmpty()) {
        mTotals->setText(u"No arrears are due for %1 to %2: every payment of those months was "
                         "worked out at the rates now in force."_s
                             .arg(PayMonth::title(mWorkedOutFrom), PayMonth::title(mWorkedOutTo)));
        return;
    }
    const Arrears::Totals totals = Arrears::totalsOf(lines);
    // Each line is one employee's month, so the employee count and the line count differ: 3
    // employees with 4 months each make 12 lines.
    mTotals->setText(u"%1, %2.  Totals: %3 Rs."_s.arg(
        plural(totals.employees, u"employee"_s, u"employees"_s),
        plural(lines.size(), u"month's difference"_s, u"months' differences"_s),
        Arrears::amountsText(totals)));
}

bool ArrearsScreen::haveLines()
{
    if (!mModel->lines().isEmpty())
        return true;
    mContext.messages->show(u"No arrears are listed: choose the months and Work Out first."_s, title);
    return false;
}

void ArrearsScreen::storeArrears()
{
    if (!haveLines())
        return;
    // Blocks a second store of the same work-out; only a new Work Out clears the flag.
    if (mStored) {
        mContext.messages->show(u"These arrears are stored already. Work Out shows what is "
                                "still due."_s, title);
        return;
    }
    // The store gets the lines as listed and the mark from their work-out, not a fresh work-out.
    const Arrears::Due shown{mModel->lines(), mMark};
    const QList<Arrears::Line> &lines = shown.lines;
    const QDateTime now = mContext.clock->now();
    // The payment moment comes from the paid-in month and the clock's time at the click, and the
    // confirmation names its pay month.
    const PaymentMoment moment = PaymentMoment::at(mWorkedOutTo, now);
    Messages &messages = *mContext.messages;
    const int employees = Arrears::totalsOf(lines).employees;
    if (messages.show(u"Store the arrears of %1, paid in %2?"_s
                          .arg(plural(employees, u"employee"_s, u"employees"_s),
                               PayMonth::title(moment.payMonth)),
                      title, MessageStyle::YesNo)
        != Answer::Yes)
        return;

    QString outcome;
    trap({u"The arrears could not be stored, and none of them was."_s, title}, [&] {
        LongWork work(this, u"Storing arrears…"_s);
        try {
            const int stored = Arrears::store(*mContext.database, mWorkedOutFrom, mWorkedOutTo,
                                              moment, shown,
                                              [&](int done, int total) { work.advance(done, total); });
            outcome = u"Stored %1, paid in %2."_s.arg(
                plural(stored, u"arrears payment"_s, u"arrears payments"_s),
                PayMonth::title(moment.payMonth));
        } catch (const LongWork::Cancelled &) {
            outcome = u"Cancelled: no arrears payment was stored."_s;
        }
    });
    // Empty when the store did not finish inside trap; mStored then keeps its false, so Store may
    // be tried again.
    if (outcome.isEmpty())
        return;
    // The lines stay listed, so that the statement of what was paid can be
    // printed; a second store of them would pay them twice.
    mStored = !outcome.startsWith(u"Cancelled"_s);
    // mStored depends on the cancelled text beginning with "Cancelled", so the two outcome texts
    // must keep that difference. Only a stored outcome is prefixed to the totals; a cancel shows
    // only in the message box.
    if (mStored)
        mTotals->setText(outcome + u"  "_s + mTotals->text());
    messages.show(outcome, title);
}

void ArrearsScreen::printStatement()
{
    trap({u"The arrears statement could not be printed."_s, title}, [this] {
        if (!haveLines())
            return;
        // The statement is rebuilt from the listed lines on each print, stamped with the clock's
        // current time.
        const PagedTable statement = Arrears::statement(mModel->lines(), PayslipHeader::fromSettings(),
                                                        statementTitle(), mContext.clock->now());
        printOnChosenPrinter(*this, *mContext.printer, u"Printing the arrears statement…"_s,
                             statement.document());
    });
}

void ArrearsScreen::saveStatement()
{
    trap({u"The arrears statement could not be saved as a PDF file."_s, title}, [this] {
        if (!haveLines())
            return;
        const PagedTable statement = Arrears::statement(mModel->lines(), PayslipHeader::fromSettings(),
                                                        statementTitle(), mContext.clock->now());
        // The suggested file name takes the month strings as they are, such as
        // arrears-2026-07-to-2026-10.pdf.
        saveAsPdf(*this, *mContext.files, u"Save the arrears statement"_s,
                  u"arrears-%1-to-%2.pdf"_s.arg(mWorkedOutFrom, mWorkedOutTo),
                  u"Saving the arrears statement…"_s, statement.document());
    });
}

} // namespace corvane
