/*
 * Shows the employee report in its own window, one page at a time as an image inside a scroll
 * area. load opens a separate connection to the database location with a read-only employees
 * control. reload refreshes that control, builds a PagedTable stamped with the clock's time and
 * shows page 0. Toolbar actions print, save as PDF and step between pages. showReplacedData
 * rebuilds only once a report exists, and showPage does nothing before that.
 */
#include "reportwindow.h"

#include "clock.h"
#include "database.h"
#include "datacontrol.h"
#include "failure.h"
#include "filedialog.h"
#include "printing.h"
#include "reportpdf.h"
#include "screen.h"
#include "schema.h"
#include "screennames.h"

#include <QApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPixmap>
#include <QPrinter>
#include <QScrollArea>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {
constexpr double screenDotsPerInch = 96;
}

ReportWindow::ReportWindow(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::report), u"Corvane / Employee Report"_s)
{
    showOnlyInSession();
    auto *scroll = new QScrollArea(this);
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    mPage = new QLabel(scroll);
    mPage->setObjectName(u"reportpage"_s);
    mPage->setAccessibleName(u"Report page"_s);
    scroll->setWidget(mPage);
    setCentralWidget(scroll);
    buildToolBar();
    resize(860, 760);
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::buildToolBar()
{
    QToolBar *tools = addToolBar(u"Report"_s);
    tools->setMovable(false);
    // Each action gets an object name, a standard shortcut and a triggered handler connected with
    // this window as context.
    auto add = [&](const QString &name, const QString &text, const QKeySequence &keys, auto handler) {
        QAction *action = tools->addAction(text);
        action->setObjectName(name);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
    };
    add(u"printreport"_s, u"Print…"_s, QKeySequence::Print, [this] { printReport(); });
    add(u"savereportpdf"_s, u"Save as PDF…"_s, QKeySequence::Save, [this] { saveAsPdf(); });
    tools->addSeparator();
    // Previous and Next pass the current page plus or minus one; showPage clamps the result, so
    // pressing at either end stays on that page.
    add(u"previouspage"_s, u"Previous Page"_s, QKeySequence::MoveToPreviousPage,
        [this] { showPage(mCurrentPage - 1); });
    add(u"nextpage"_s, u"Next Page"_s, QKeySequence::MoveToNextPage,
        [this] { showPage(mCurrentPage + 1); });
    mPageNumber = new QLabel(tools);
    mPageNumber->setObjectName(u"pagenumber"_s);
    mPageNumber->setContentsMargins(12, 0, 12, 0);
    tools->addWidget(mPageNumber);
}

void ReportWindow::load()
{
    // The window reads through its own connection rather than the main screen's.
    mConnection = Database::open(mContext.database->location());
    mEmployees = new DataControl(*mConnection, Schema::employees(), this);
    mEmployees->setReadOnly(true);
}

void ReportWindow::reload()
{
    // Refreshes before the report is built, so the pages and the employee count come from the
    // current rows.
    mEmployees->refresh();
    mReport = std::make_unique<PagedTable>(employeeReportOf(*mEmployees, mContext.clock->now()));
    showPage(0);
}

void ReportWindow::showReplacedData()
{
    if (mReport)
        reload();
}

int ReportWindow::pageCount() const
{
    // Gives 0 while no report has been built.
    return mReport ? mReport->pageCountOnPaper() : 0;
}

void ReportWindow::showPage(int page)
{
    if (!mReport)
        return;
    // Clamps into the page range; with 3 pages, 5 becomes 2 and -1 becomes 0.
    mCurrentPage = std::clamp(page, 0, pageCount() - 1);
    mPage->setPixmap(QPixmap::fromImage(mReport->pageImage(mCurrentPage, screenDotsPerInch)));
    mPage->adjustSize();
    // Shows the page number from 1 rather than 0. Page index 0 of 3 pages with 40 rows reads "Page
    // 1 of 3 (40 employees)".
    mPageNumber->setText(u"Page %1 of %2 (%3 employees)"_s.arg(mCurrentPage + 1).arg(pageCount())
                             .arg(mEmployees->recordCount()));
}


void ReportWindow::printReport()
{
    trap({u"The report could not be printed."_s, u"Print"_s},
         [this] {
             // Printing and PDF saving both work on the document of the report already built, not
             // on rows read again.
             printOnChosenPrinter(*this, *mContext.printer, u"Printing the employee report…"_s,
                                  mReport->document());
         });
}

void ReportWindow::saveAsPdf()
{
    trap({u"The report could not be saved as a PDF file."_s, u"Save as PDF"_s}, [this] {
        corvane::saveAsPdf(*this, *mContext.files, u"Save the employee report"_s,
                           u"employees.pdf"_s, u"Saving the employee report…"_s,
                           mReport->document());
    });
}

} // namespace corvane
