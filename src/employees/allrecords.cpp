/*
 * Actions of the main screen's grid and record buttons, all working on one shared MainControls.
 * wire connects the grid, filter box, hide and export buttons once; showGrid and hideGrid swap the
 * grid widgets with the designation field, and placeGrid lays the filter, export button and grid
 * out inside the grid's parent. Picking a grid row moves the employees data control to that stored
 * row, after any unstored typing is settled. The report, history and statutory-details actions
 * open registered screens by name, each inside trap so a failure shows its message; the
 * employee-specific ones first ask shownStoredEmployee for a stored id.
 */
#include "allrecords.h"

#include "appcontext.h"
#include "datacontrol.h"
#include "exportrows.h"
#include "lockablecombobox.h"
#include "longwork.h"
#include "maincontrols.h"
#include "reportwindow.h"
#include "rowsmodel.h"
#include "schema.h"
#include "screen.h"
#include "screennames.h"
#include "screenregistry.h"
#include "unstoredchanges.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace corvane {

void AllRecords::wire()
{
    QTableView *grid = mControls.datatable;
    // The grid is read-only and picks whole rows, one at a time; Tab leaves the grid instead of
    // moving between its cells.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    // Fixed row heights: no row is measured from its contents.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows keep the order they were added in until a header is clicked.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Sorting is enabled only after the indicator is cleared, because enabling it sorts at once by
    // the indicator's column.
    grid->setSortingEnabled(true);
    // Widths fitted to the captions and the first rows: reading every one of
    // a hundred thousand rows would take seconds.
    grid->horizontalHeader()->setResizeContentsPrecision(200);
    // After each model reset the widths are fitted again, within the 200-row precision set above.
    QObject::connect(mControls.rows, &QAbstractItemModel::modelReset, grid,
                     [grid] { grid->resizeColumnsToContents(); });

    // The row picked in the grid is the record the fields show once it is hidden.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged,
                     mControls.screen, [this](const QModelIndex &current) {
                         // storedRow turns the grid's line, after sorting and filtering, into the
                         // data control's row; a negative row is none. settle is asked only when
                         // the row really changes, and a false answer leaves the record where it
                         // is.
                         const int row = mControls.rows->storedRow(current.row());
                         if (row >= 0 && row != mControls.employees->currentIndex()
                             && mControls.unstored->settle(UnstoredChanges::Dropped::NewRowOnly))
                             untrapped(*mControls.context->messages,
                                       [&] { mControls.employees->moveTo(row); });
                     });
    const TableSchema &table = Schema::employees();
    // The filter text is matched against these three columns only, by their indexes in the
    // employees schema.
    const QList<int> filtered{table.fieldIndex(u"id"_s), table.fieldIndex(u"Full Name"_s),
                              table.fieldIndex(u"Designation"_s)};
    QObject::connect(mControls.txtfilter, &QLineEdit::textChanged, grid,
                     [this, filtered](const QString &text) { mControls.rows->setFilter(text, filtered); });
    auto *hide = mControls.screen->findChild<QPushButton *>(u"btnhidetable"_s);
    QObject::connect(hide, &QPushButton::clicked, mControls.screen, [this] { hideGrid(); });
    QObject::connect(mControls.btnexport, &QPushButton::clicked, mControls.screen,
                     [this] { exportRows(); });
}

void AllRecords::placeGrid()
{
    QWidget *area = mControls.datatable->parentWidget();
    const auto *hide = mControls.screen->findChild<QPushButton *>(u"btnhidetable"_s);
    // The grid stops 8 px above the hide button while that button is visible, else fills the area.
    // Example: area 600 px high, hide button at y 560, filter 24 px high: bottom 552, grid at y 28
    // and 552 - 24 - 4 = 524 px high.
    const int bottom = hide->isVisible() ? hide->mapTo(area, QPoint(0, 0)).y() - 8 : area->height();
    const int filterHeight = mControls.txtfilter->sizeHint().height();
    // The filter is at most 420 px wide; the export button sits 8 px to its right at the filter's
    // height.
    const int filterWidth = std::min(area->width(), 420);
    mControls.txtfilter->setGeometry(0, 0, filterWidth, filterHeight);
    mControls.btnexport->setGeometry(filterWidth + 8, 0, mControls.btnexport->sizeHint().width(),
                                     filterHeight);
    mControls.datatable->setGeometry(0, filterHeight + 4, area->width(), bottom - filterHeight - 4);
    // Raised so they lie above the record fields sharing the same parent.
    mControls.txtfilter->raise();
    mControls.btnexport->raise();
    mControls.datatable->raise();
}

void AllRecords::showGrid()
{
    trap(*mControls.context->messages,
         {u"Eroor detected while showing data please try again"_s, u"Error"_s}, [this] {
             mControls.designation->hide();
             mControls.txtfilter->show();
             mControls.btnexport->show();
             mControls.datatable->show();
             mControls.datatable->resizeColumnsToContents();
             // The hide button is shown before placeGrid runs, because placeGrid reads its
             // visibility to decide where the grid ends.
             mControls.screen->findChild<QPushButton *>(u"btnhidetable"_s)->show();
             placeGrid();
         });
}

void AllRecords::hideGrid()
{
    auto *hide = mControls.screen->findChild<QPushButton *>(u"btnhidetable"_s);
    trap(*mControls.context->messages,
         {u"Error detected please try again"_s, u"Error"_s, MessageStyle::Information, hide}, [&] {
             // The designation field comes back and the four grid widgets go; no layout is needed
             // while they are hidden.
             mControls.designation->show();
             mControls.txtfilter->hide();
             mControls.btnexport->hide();
             mControls.datatable->hide();
             hide->hide();
         });
}

// The rows as the grid lists them: narrowed by the filter, in its order.
void AllRecords::exportRows()
{
    AppContext &context = *mControls.context;
    trap(*context.messages,
         {u"The employees could not be exported."_s, u"Export"_s, MessageStyle::Warning}, [&] {
             // The line count is read once, before the export starts, and is both the progress
             // total and the count returned.
             const int lines = mControls.rows->rowCount();
             corvane::exportRows(
                 mControls.screen, context,
                 {u"Export the employees"_s, u"employees"_s, u"Exporting the employees…"_s,
                  u"employee"_s, u"employees"_s, cellKindsOf(Schema::employees()),
                  [&](RowSink &sink, LongWork &work) {
                      // For each listed line the callback reports progress and returns the stored
                      // row to write, so the file follows the grid's filter and sort order.
                      writeListedRows(sink, *mControls.employees, lines, [&](int line) {
                          work.advance(line, lines);
                          return mControls.rows->storedRow(line);
                      });
                      return qint64(lines);
                  }});
         });
}

void AllRecords::showReport()
{
    trap(*mControls.context->messages,
         {u"Error while showing data report please try again"_s, u"Error"_s}, [this] {
             ScreenRegistry &screens = *mControls.context->screens;
             const QString name = QString::fromUtf16(ScreenName::report);
             // The report screen is shown first and then reloaded, so it reads the data as it is
             // now.
             screens.show(name);
             screens.loaded<ReportWindow>(name)->reload();
         });
}

void AllRecords::showHistory()
{
    trap(*mControls.context->messages,
         {u"The history could not be shown; please try again."_s, u"History"_s},
         [this] { openHistory({}); });
}

void AllRecords::showEmployeeHistory()
{
    trap(*mControls.context->messages,
         {u"The history could not be shown; please try again."_s, u"History"_s}, [this] {
             // When no stored employee is shown, shownStoredEmployee has already told the
             // operator, and nothing opens.
             if (const std::optional<QString> id = shownStoredEmployee())
                 openHistory(*id);
         });
}

// For the employee shown, once what was typed for them is stored or dropped.
void AllRecords::showStatutoryDetails()
{
    // Settled outside trap: if the operator keeps the unstored typing, the window is not opened
    // and no error message appears.
    if (!mControls.unstored->settle(UnstoredChanges::Dropped::Any))
        return;
    trap(*mControls.context->messages,
         {QObject::tr("The statutory details could not be shown; please try again."),
          QObject::tr("Statutory Details")},
         [this] {
             if (const std::optional<QString> id = shownStoredEmployee()) {
                 ScreenRegistry &screens = *mControls.context->screens;
                 screens.show(QString::fromUtf16(ScreenName::statutoryDetails))->showFor(*id);
             }
         });
}

std::optional<QString> AllRecords::shownStoredEmployee() const
{
    const DataControl &employees = *mControls.employees;
    // A new row has no stored id yet, so it counts like no row at all.
    if (employees.hasCurrentRow() && !employees.isNewRow())
        return employees.value(u"id"_s);
    mControls.context->messages->show(
        u"No stored employee is shown. Find the employee first (Search Employee)."_s);
    return std::nullopt;
}

void AllRecords::openHistory(const QString &record)
{
    ScreenRegistry &screens = *mControls.context->screens;
    const QString name = QString::fromUtf16(ScreenName::history);
    // The screen is shown before loaded is asked for it, then given the record whose history it
    // lists.
    screens.show(name);
    screens.loaded(name)->showFor(record);
}

} // namespace corvane
