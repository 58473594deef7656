/*
 * Shows the payment history as a filtered table beside the payslip of the picked row, with totals
 * and an export below. Typing in a filter box, refreshing or showing the screen again calls
 * applyFilter(). That re-reads the model, then refreshes the totals line, the final-salary column
 * width and the payslip. Picking a row builds its payslip from fresh PayslipFacts. The print and
 * save buttons draw that same payslip through payslipsDocument.
 */
#include "paymentsscreen.h"

#include "exportrows.h"
#include "longwork.h"
#include "paydocuments.h"
#include "paymenthistorymodel.h"
#include "payslipview.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QLineEdit *filterBox(QWidget *parent, const QString &name, const QString &accessibleName,
                     const QString &placeholder)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setPlaceholderText(placeholder);
    box->setClearButtonEnabled(true);
    return box;
}

// The least width of the final-salary column, also used by showFinalSalariesWhole() so the column
// never narrows below where it opened.
constexpr int finalSalaryWidth = 90;

// What a column needs for its whole caption (the header's own measure,
// which allows for the bold of a picked row's columns) and a sort indicator.
int captionWidth(const QTableView *table, int column)
{
    const QHeaderView *header = table->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int indicator = header->isSortIndicatorShown() ? 0 : header->sizeHint().height() + margin;
    return header->sectionSizeHint(column) + indicator;
}

} // namespace

PaymentsScreen::PaymentsScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::payments), u"Corvane / Payments"_s)
{
    showOnlyInSession(Right::SeePay);
    // The model's reads are run through this screen's untrapped().
    mModel = new PaymentHistoryModel(*context.database,
                                     [this](const std::function<void()> &read) { untrapped(read); },
                                     this);

    auto *central = new QWidget(this);
    auto *page = new QVBoxLayout(central);
    page->addLayout(buildFilters(central));

    mTable = new QTableView(central);
    mTable->setObjectName(u"paymentstable"_s);
    mTable->setAccessibleName(u"Payments"_s);
    mTable->setModel(mModel);
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setSelectionMode(QAbstractItemView::SingleSelection);
    mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTable->setTabKeyNavigation(false);
    mTable->setWordWrap(false);
    mTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have one fixed height, the font's line plus 8 pixels, since word wrap is off.
    mTable->verticalHeader()->setDefaultSectionSize(mTable->fontMetrics().height() + 8);
    mTable->verticalHeader()->hide();
    // There is one width per model column, in the model's column order, and each is widened to its
    // caption where that needs more.
    const int widths[] = {110, 90, 170, 130, finalSalaryWidth, 110, 80, 200};
    for (int column = 0; column < mModel->columnCount(); ++column)
        mTable->setColumnWidth(column, std::max(widths[column], captionWidth(mTable, column)));
    // The last column, the adjustment with its reason, takes any spare width.
    mTable->horizontalHeader()->setStretchLastSection(true);
    auto *middle = new QHBoxLayout;
    middle->addWidget(mTable, 3);
    middle->addWidget(buildPayslipSide(central), 2);
    page->addLayout(middle, 1);

    page->addLayout(buildTotalsLine(central));
    setCentralWidget(central);

    connect(addMenuEntry(u"refresh"_s, u"&Refresh"_s,
                                 QKeySequence::keyBindings(QKeySequence::Refresh)), &QAction::triggered, this,
            &PaymentsScreen::applyFilter);
    // Each time this screen is shown, its list is read again, so payments stored meanwhile appear.
    connect(context.screens, &ScreenRegistry::screenShown, this, [this](const QString &shown) {
        if (shown == name())
            applyFilter();
    });
    // Moving the current row, by mouse or keys, shows that payment's payslip.
    connect(mTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PaymentsScreen::showPicked);
    // The next page, fetched as the list scrolls, may hold larger amounts.
    connect(mModel, &QAbstractItemModel::rowsInserted, this, &PaymentsScreen::showFinalSalariesWhole);
    connect(mPrint, &QPushButton::clicked, this, &PaymentsScreen::printPicked);
    connect(mSave, &QPushButton::clicked, this, &PaymentsScreen::savePicked);
    resize(1320, 720);
}

// Closed while it prints or stores, the window would go from under its work.
bool PaymentsScreen::mayClose()
{
    return !LongWork::running();
}

QLayout *PaymentsScreen::buildFilters(QWidget *parent)
{
    auto *filters = new QHBoxLayout;
    mMonth = filterBox(parent, u"txtfiltermonth"_s, u"Month"_s, u"2027-03 or March 2027"_s);
    mEmployeeId = filterBox(parent, u"txtfilterid"_s, u"Employee Id"_s, u"id"_s);
    mName = filterBox(parent, u"txtfiltername"_s, u"Name"_s, u"part of the name"_s);
    for (auto [caption, box] : {std::pair{u"Month:"_s, mMonth}, {u"Employee Id:"_s, mEmployeeId},
                                {u"Name:"_s, mName}}) {
        filters->addWidget(new QLabel(caption, parent));
        filters->addWidget(box, 1);
        // Every keystroke in any of the three boxes re-reads the first page and the totals.
        connect(box, &QLineEdit::textChanged, this, &PaymentsScreen::applyFilter);
    }
    return filters;
}

// The count and sum of what is listed, and its export.
QLayout *PaymentsScreen::buildTotalsLine(QWidget *parent)
{
    auto *line = new QHBoxLayout;
    mTotals = new QLabel(parent);
    mTotals->setObjectName(u"lbltotals"_s);
    QPushButton *exportButton = newExportButton(parent, u"the payments"_s);
    connect(exportButton, &QPushButton::clicked, this, &PaymentsScreen::exportListed);
    line->addWidget(mTotals, 1);
    line->addWidget(exportButton);
    return line;
}

QWidget *PaymentsScreen::buildPayslipSide(QWidget *parent)
{
    auto *side = new QWidget(parent);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    mPayslip = new PayslipView(side);
    mPayslip->setObjectName(u"payslipview"_s);
    layout->addWidget(mPayslip, 1);
    auto *buttons = new QHBoxLayout;
    mPrint = namedButton(side, u"btnprint"_s, u"Print…"_s, u"Print the payslip"_s);
    giveStandardKey(mPrint, QKeySequence::Print);
    mSave = namedButton(side, u"btnsavepdf"_s, u"Save as PDF…"_s, u"Save the payslip as PDF"_s);
    buttons->addStretch();
    buttons->addWidget(mPrint);
    buttons->addWidget(mSave);
    layout->addLayout(buttons);
    return side;
}

// The final salaries listed, each in full, however large; never narrower
// than the window opened with.
void PaymentsScreen::showFinalSalariesWhole()
{
    const int column = PaymentHistoryModel::finalSalaryColumn();
    // The opening width is worked out again here, so sizing to contents can widen the column for a
    // larger salary but never shrink it below that width.
    const int opened = std::max(finalSalaryWidth, captionWidth(mTable, column));
    mTable->resizeColumnToContents(column);
    mTable->setColumnWidth(column, std::max(opened, mTable->columnWidth(column)));
}

// Each read asks the database afresh: the first page of what passes, and
// the totals of all of it.
void PaymentsScreen::applyFilter()
{
    untrapped([this] {
        // The three box texts go in as typed; the filter and the narrowing trim them.
        mModel->setFilter({mMonth->text(), mEmployeeId->text(), mName->text()});
        const qint64 shown = mModel->paymentCount();
        // The count is the database's count of all payments that pass, not only the rows read so
        // far, with payment for exactly one.
        mTotals->setText(u"%1 %2 shown, final salaries %3 Rs."_s.arg(shown).arg(
            shown == 1 ? u"payment"_s : u"payments"_s, mModel->finalSalaries()));
        showFinalSalariesWhole();
        // The payslip and buttons follow whatever row is current after the new read, if any.
        showPicked();
    });
}

std::optional<Payment> PaymentsScreen::pickedPayment() const
{
    const QModelIndex current = mTable->currentIndex();
    // No current row gives no payment, which empties the payslip and disables print and save.
    return current.isValid() ? std::optional<Payment>(mModel->payment(current.row())) : std::nullopt;
}

void PaymentsScreen::showPicked()
{
    const std::optional<Payment> payment = pickedPayment();
    // The facts are read for this one payment each time the pick changes, so the year to date is
    // read for that employee alone.
    mPayslip->setPayslip(payment ? PayslipFacts(*mContext.database, {*payment}).payslipOf(*payment)
                                 : Payslip{});
    mPrint->setEnabled(payment.has_value());
    mSave->setEnabled(payment.has_value());
}

// Every payment the filter lets through, in the order listed, with every
// field as stored: the rows and header of --export-csv payments.
void PaymentsScreen::exportListed()
{
    trap({u"The payments could not be exported."_s, u"Export"_s, MessageStyle::Warning}, [this] {
        // The pages and the count are taken before the work starts, and rows are then read 2000 at
        // a time.
        PaymentPages pages = mModel->allPages();
        const qint64 total = mModel->paymentCount();
        exportRows(this, mContext,
                   {u"Export the payments"_s, u"payments"_s, u"Exporting the payments…"_s,
                    u"payment"_s, u"payments"_s, cellKindsOf(Schema::payments()),
                    [&](RowSink &sink, LongWork &work) {
                        // The header row is the stored field names, matching the cells of the rows
                        // that follow.
                        sink.writeRow(Schema::payments().fields);
                        qint64 written = 0;
                        while (!pages.atEnd()) {
                            const QList<QStringList> rows = pages.next(2000);
                            for (const QStringList &row : rows)
                                sink.writeRow(row);
                            written += rows.size();
                            // Progress is in thousandths: 2000 written of 4500 gives 444. written
                            // is capped at the count, so rows stored meanwhile cannot push past
                            // 1000, and a count of 0 divides by 1.
                            work.advance(int(std::min(written, total) * 1000
                                             / std::max<qint64>(total, 1)),
                                         1000);
                        }
                        // Returns the rows actually written, which can differ from the count read
                        // earlier.
                        return written;
                    }});
    });
}

void PaymentsScreen::printPicked()
{
    trap({u"The payslip could not be printed."_s, u"Print"_s}, [this] {
        // With no row picked, an empty payment is drawn; showPicked() disables this button in that
        // case.
        const Payment payment = pickedPayment().value_or(Payment());
        printOnChosenPrinter(*this, *mContext.printer, u"Printing the payslip…"_s,
                             payslipsDocument(PayslipHeader::fromSettings(), {payment},
                                              PayslipFacts(*mContext.database, {payment})));
    });
}

void PaymentsScreen::savePicked()
{
    trap({u"The payslip could not be saved as a PDF file."_s, u"Save as PDF"_s}, [this] {
        const Payment payment = pickedPayment().value_or(Payment());
        const QString &month = payment.payMonth;
        const QString suggested = u"payslip-%1%2.pdf"_s.arg(
            payment.employeeId, month.isEmpty() ? QString() : u'-' + month);
        saveAsPdf(*this, *mContext.files, u"Save the payslip"_s, suggested,
                  u"Saving the payslip…"_s,
                  payslipsDocument(PayslipHeader::fromSettings(), {payment},
                                   PayslipFacts(*mContext.database, {payment})));
    });
}

} // namespace corvane
