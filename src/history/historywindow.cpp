/*
 * Lists the change history with filters on employee, user, field and a date range, and every edit
 * in a filter box applies the filter again. load creates the HistoryModel and starts checking the
 * history's chain, which runs in batches of 5000 rows between events. The count label shows the
 * matching rows together with the chain verdict. The export reads every matching row afresh, adds
 * the chain's head as a last row, and writes them to a file.
 */
#include "historywindow.h"

#include "backupfolder.h"
#include "changehistory.h"
#include "database.h"
#include "exportrows.h"
#include "historychain.h"
#include "historymodel.h"
#include "historypages.h"
#include "longwork.h"
#include "schema.h"
#include "screennames.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The earliest date a date box offers stands for "no bound".
const QDate anyDate(2000, 1, 1);

} // namespace

HistoryWindow::HistoryWindow(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::history), u"Corvane / History"_s)
{
    showOnlyInSession();
    auto *central = new QWidget(this);
    auto *layout = new QGridLayout(central);
    auto caption = [central](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, central);
        label->setBuddy(buddy);
        return label;
    };
    // Before load creates the model, edits here do nothing, because applyFilter returns early.
    mRecord = filterBox(u"txthistoryrecord"_s, u"Employee id"_s, u"any"_s);
    mUser = filterBox(u"txthistoryuser"_s, u"User"_s, u"any"_s);
    mField = filterBox(u"txthistoryfield"_s, u"Field"_s, u"any"_s);
    mFrom = dateBox(u"dtphistoryfrom"_s, u"From date"_s);
    mTo = dateBox(u"dtphistoryto"_s, u"To date"_s);
    layout->addWidget(caption(u"&Employee id:"_s, mRecord), 0, 0);
    layout->addWidget(mRecord, 0, 1);
    layout->addWidget(caption(u"&User:"_s, mUser), 0, 2);
    layout->addWidget(mUser, 0, 3);
    layout->addWidget(caption(u"F&ield:"_s, mField), 0, 4);
    layout->addWidget(mField, 0, 5);
    layout->addWidget(caption(u"&From:"_s, mFrom), 1, 0);
    layout->addWidget(mFrom, 1, 1);
    layout->addWidget(caption(u"&To:"_s, mTo), 1, 2);
    layout->addWidget(mTo, 1, 3);

    mGrid = new QTableView(central);
    mGrid->setObjectName(u"historygrid"_s);
    mGrid->setAccessibleName(u"Changes"_s);
    mGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With this off, Tab leaves the grid instead of moving between cells.
    mGrid->setTabKeyNavigation(false);
    mGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    mGrid->verticalHeader()->setDefaultSectionSize(22);
    mGrid->horizontalHeader()->setStretchLastSection(true);
    // A row added opens to its fields, one per line (double-click or Enter).
    connect(mGrid, &QTableView::activated, this, &HistoryWindow::openAddedRow);
    layout->addWidget(mGrid, 2, 0, 1, 6);

    mCount = new QLabel(central);
    mCount->setObjectName(u"lblhistorycount"_s);
    QPushButton *exportButton = newExportButton(central, u"the changes"_s);
    connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::exportRows);
    layout->addWidget(mCount, 3, 0, 1, 4);
    layout->addWidget(exportButton, 3, 5, Qt::AlignRight);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(5, 1);
    setCentralWidget(central);
    resize(1000, 600);
}

QLineEdit *HistoryWindow::filterBox(const QString &name, const QString &accessibleName,
                                    const QString &placeholder)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setPlaceholderText(placeholder);
    box->setClearButtonEnabled(true);
    connect(box, &QLineEdit::textChanged, this, &HistoryWindow::applyFilter);
    return box;
}

QDateEdit *HistoryWindow::dateBox(const QString &name, const QString &accessibleName)
{
    // The box starts at anyDate, so it shows "any" and sets no bound until a date is picked.
    auto *date = new QDateEdit(anyDate, this);
    date->setObjectName(name);
    date->setAccessibleName(accessibleName);
    date->setMinimumDate(anyDate);
    date->setSpecialValueText(u"any"_s);
    date->setCalendarPopup(true);
    date->setDisplayFormat(u"dd MMM yyyy"_s);
    connect(date, &QDateEdit::dateChanged, this, &HistoryWindow::applyFilter);
    return date;
}

void HistoryWindow::load()
{
    mModel = new HistoryModel(
        *mContext.database,
        [this](const std::function<void()> &read) {
            trap({u"More of the history could not be read."_s, u"History"_s}, read);
        },
        this);
    mGrid->setModel(mModel);
    // The check starts first, so the count shown by applyFilter already carries "checking the
    // history…".
    checkChain();
    applyFilter();
}

void HistoryWindow::reload(const QString &employeeId)
{
    // Signals are held while the id is set, so the filter is applied once below, after readTerms,
    // rather than twice.
    mRecord->blockSignals(true);
    mRecord->setText(employeeId);
    mRecord->blockSignals(false);
    mModel->readTerms();
    checkChain();
    applyFilter();
    // Column widths are measured over 200 rows rather than every row read.
    mGrid->horizontalHeader()->setResizeContentsPrecision(200);
    mGrid->resizeColumnsToContents();
}

// The whole chain is read to tell whether it is intact: a long history a
// batch at a time while the window is in use, a short one at once.
void HistoryWindow::checkChain()
{
    mVerifier = std::make_unique<HistoryChain::Verifier>();
    BackupFolder::expectCopiedHead(*mVerifier, mContext.database->location());
    mChainVerdict = u"checking the history…"_s;
    checkMoreOfChain();
}

void HistoryWindow::checkMoreOfChain()
{
    // After each batch of 5000 rows the check yields to the event loop through a zero timer, so
    // the window stays in use during a long check.
    constexpr qint64 rowsAtOnce = 5000;
    if (!mVerifier)
        return;
    const bool known = trap({u"The history could not be checked."_s, u"History"_s}, [this] {
        ChangeHistory::verifyMore(*mContext.database, *mVerifier, rowsAtOnce);
    });
    // A false result from trap means the batch failed: the check stops and the verdict says so.
    if (!known) {
        mVerifier.reset();
        mChainVerdict = u"the history could not be checked"_s;
    } else if (mVerifier->done()) {
        mChainVerdict = mVerifier->verdict().text;
        mVerifier.reset();
    } else {
        QTimer::singleShot(0, this, &HistoryWindow::checkMoreOfChain);
        // Returning here leaves the label showing "checking" until the last batch.
        return;
    }
    showCount();
}

void HistoryWindow::applyFilter()
{
    if (!mModel)
        return;
    // The "any" date becomes an invalid date, which sets no bound.
    auto bound = [](const QDateEdit *date) { return date->date() == anyDate ? QDate() : date->date(); };
    trap({u"The history could not be read."_s, u"History"_s}, [&] {
        mModel->setFilter({mRecord->text().trimmed(), mUser->text().trimmed(),
                           mField->text().trimmed(), bound(mFrom), bound(mTo)});
    });
    showCount();
}

void HistoryWindow::showCount()
{
    if (!mModel)
        return;
    const qint64 shown = mModel->matching();
    // For example, 12 matches while the check runs read "12 changes shown; checking the history…".
    mCount->setText((shown == 1 ? u"1 change shown"_s : u"%1 changes shown"_s.arg(shown))
                    + u"; "_s + mChainVerdict);
}

void HistoryWindow::openAddedRow(const QModelIndex &index)
{
    // Before load there is no model, and nothing opens.
    const QString fields = mModel ? mModel->addedFieldsText(index.row()) : QString();
    if (!fields.isEmpty())
        mContext.messages->show(fields, u"Added"_s);
}

// Every row the filter lets through, newest first, with the times as stored
// (UTC), read and written a page at a time; under them the chain's head as
// the export began, so that a history cut later falls short of the file.
void HistoryWindow::exportRows()
{
    trap({u"The history could not be exported."_s, u"Export"_s, MessageStyle::Warning}, [&] {
        // These pages are separate from the grid's and use the same terms and stored filter, so
        // the export reads every matching row however far the grid has scrolled.
        HistoryPages pages(*mContext.database, mModel->terms(), mModel->storedFilter());
        const qint64 total = pages.count();
        const Database &database = *mContext.database;
        HistoryChain::Head head;
        // The head is read before any row is written, so rows added during the export lie beyond
        // it.
        database.read([&] { head = HistoryChain::tableHead(database.connection(), database.dialect()); });
        const QList<CellKind> kinds = cellKindsOf(Schema::changeHistory())
                                          .mid(0, Schema::changeHistoryShownFields);
        corvane::exportRows(
            this, mContext,
            {u"Export the history"_s, u"history"_s, u"Exporting the history…"_s, u"change"_s,
             u"changes"_s, kinds, [&](RowSink &sink, LongWork &work) {
                 const QStringList fields = Schema::changeHistory().fields;
                 sink.writeRow(fields.mid(0, Schema::changeHistoryShownFields));
                 qint64 written = 0;
                 while (!pages.atEnd()) {
                     const QList<HistoryChain::Row> rows = pages.next(2000);
                     for (const HistoryChain::Row &row : rows)
                         sink.writeRow(row.fields.mid(0, Schema::changeHistoryShownFields));
                     written += rows.size();
                     // Progress is counted in thousandths: 4000 rows written of 10000 is 400. The
                     // min keeps rows added since the count at 1000, and the max avoids a division
                     // by zero when nothing matches.
                     work.advance(int(std::min(written, total) * 1000 / std::max<qint64>(total, 1)),
                                  1000);
                 }
                 // The last row is as wide as the shown fields and holds its text in the first
                 // cell only.
                 QStringList foot(Schema::changeHistoryShownFields);
                 foot[0] = u"Change history at export: change %1, chain hash %2"_s.arg(head.number)
                               .arg(head.hash);
                 sink.writeRow(foot);
                 return written;
             }});
    });
}

} // namespace corvane
