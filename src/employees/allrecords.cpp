#include "allrecords.h"

#include "appcontext.h"
#include "datacontrol.h"
#include "lockablecombobox.h"
#include "maincontrols.h"
#include "reportwindow.h"
#include "screen.h"
#include "screennames.h"
#include "screenregistry.h"
#include "unstoredchanges.h"

#include <QHeaderView>
#include <QItemSelectionModel>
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
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row picked in the grid is the record the fields show once it is hidden.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged,
                     mControls.screen, [this](const QModelIndex &current) {
                         if (current.isValid() && current.row() != mControls.employees->currentIndex()
                             && mControls.unstored->settle(UnstoredChanges::Dropped::NewRowOnly))
                             untrapped(*mControls.context->messages,
                                       [&] { mControls.employees->moveTo(current.row()); });
                     });
    auto *hide = mControls.screen->findChild<QPushButton *>(u"btnhidetable"_s);
    QObject::connect(hide, &QPushButton::clicked, mControls.screen, [this] { hideGrid(); });
}

void AllRecords::placeGrid()
{
    QWidget *area = mControls.datatable->parentWidget();
    const auto *hide = mControls.screen->findChild<QPushButton *>(u"btnhidetable"_s);
    const int bottom = hide->isVisible() ? hide->mapTo(area, QPoint(0, 0)).y() - 8 : area->height();
    mControls.datatable->setGeometry(0, 0, area->width(), bottom);
    mControls.datatable->raise();
}

void AllRecords::showGrid()
{
    trap(*mControls.context->messages,
         {u"Eroor detected while showing data please try again"_s, u"Error"_s}, [this] {
             mControls.designation->hide();
             mControls.datatable->show();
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

} // namespace corvane
