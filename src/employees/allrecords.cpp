#include "allrecords.h"

#include "appcontext.h"
#include "datacontrol.h"
#include "historywindow.h"
#include "lockablecombobox.h"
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
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows keep the order they were added in until a header is clicked.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid->setSortingEnabled(true);
    // Widths fitted to the captions and the first rows: reading every one of
    // a hundred thousand rows would take seconds.
    grid->horizontalHeader()->setResizeContentsPrecision(200);
    QObject::connect(mControls.rows, &QAbstractItemModel::modelReset, grid,
                     [grid] { grid->resizeColumnsToContents(); });

    // The row picked in the grid is the record the fields show once it is hidden.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged,
                     mControls.screen, [this](const QModelIndex &current) {
                         const int row = mControls.rows->storedRow(current.row());
                         if (row >= 0 && row != mControls.employees->currentIndex()
                             && mControls.unstored->settle(UnstoredChanges::Dropped::NewRowOnly))
                             untrapped(*mControls.context->messages,
                                       [&] { mControls.employees->moveTo(row); });
                     });
    const TableSchema &table = Schema::employees();
    const QList<int> filtered{table.fieldIndex(u"id"_s), table.fieldIndex(u"Full Name"_s),
                              table.fieldIndex(u"Designation"_s)};
    QObject::connect(mControls.txtfilter, &QLineEdit::textChanged, grid,
                     [this, filtered](const QString &text) { mControls.rows->setFilter(text, filtered); });
    auto *hide = mControls.screen->findChild<QPushButton *>(u"btnhidetable"_s);
    QObject::connect(hide, &QPushButton::clicked, mControls.screen, [this] { hideGrid(); });
}

void AllRecords::placeGrid()
{
    QWidget *area = mControls.datatable->parentWidget();
    const auto *hide = mControls.screen->findChild<QPushButton *>(u"btnhidetable"_s);
    const int bottom = hide->isVisible() ? hide->mapTo(area, QPoint(0, 0)).y() - 8 : area->height();
    const int filterHeight = mControls.txtfilter->sizeHint().height();
    mControls.txtfilter->setGeometry(0, 0, std::min(area->width(), 420), filterHeight);
    mControls.datatable->setGeometry(0, filterHeight + 4, area->width(), bottom - filterHeight - 4);
    mControls.txtfilter->raise();
    mControls.datatable->raise();
}

void AllRecords::showGrid()
{
    trap(*mControls.context->messages,
         {u"Eroor detected while showing data please try again"_s, u"Error"_s}, [this] {
             mControls.designation->hide();
             mControls.txtfilter->show();
             mControls.datatable->show();
             mControls.datatable->resizeColumnsToContents();
             mControls.screen->findChild<QPushButton *>(u"btnhidetable"_s)->show();
             placeGrid();
         });
}

void AllRecords::hideGrid()
{
    auto *hide = mControls.screen->findChild<QPushButton *>(u"btnhidetable"_s);
    trap(*mControls.context->messages,
         {u"Error detected please try again"_s, u"Error"_s, MessageStyle::Information, hide}, [&] {
             mControls.designation->show();
             mControls.txtfilter->hide();
             mControls.datatable->hide();
             hide->hide();
         });
}

void AllRecords::showReport()
{
    trap(*mControls.context->messages,
         {u"Error while showing data report please try again"_s, u"Error"_s}, [this] {
             ScreenRegistry &screens = *mControls.context->screens;
             const QString name = QString::fromUtf16(ScreenName::report);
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
             const DataControl &employees = *mControls.employees;
             if (!employees.hasCurrentRow() || employees.isNewRow()) {
                 mControls.context->messages->show(
                     u"No stored employee is shown. Find the employee first (Search Employee)."_s);
                 return;
             }
             openHistory(employees.value(u"id"_s));
         });
}

void AllRecords::openHistory(const QString &record)
{
    ScreenRegistry &screens = *mControls.context->screens;
    const QString name = QString::fromUtf16(ScreenName::history);
    screens.show(name);
    screens.loaded<HistoryWindow>(name)->reload(record);
}

} // namespace corvane
