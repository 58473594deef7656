/*
 * Shows one month's attendance sheet in a grid, built from the employees table and that month's
 * stored marks, with buttons to print it or save it as a PDF. The employees' DataControl is
 * created in load, not in the constructor, so reload does nothing until the screen has loaded.
 * After that, picking a month, a call from another screen or load itself rebuilds the whole sheet.
 * Print and Save as PDF turn the sheet the model holds into paged pages, stamped with the clock's
 * time.
 */
#include "attendancesheetwindow.h"

#include "attendancemarks.h"
#include "attendancesheet.h"
#include "clock.h"
#include "datacontrol.h"
#include "printing.h"
#include "schema.h"
#include "screennames.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

AttendanceSheetWindow::AttendanceSheetWindow(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::attendanceSheet), u"Corvane / Attendance Sheet"_s)
{
    showOnlyInSession();
    auto *central = new QWidget(this);
    auto *layout = new QGridLayout(central);
    mMonth = new QDateEdit(central);
    mMonth->setObjectName(u"dtpsheetmonth"_s);
    mMonth->setAccessibleName(u"Month"_s);
    mMonth->setDisplayFormat(u"MMMM yyyy"_s);
    mMonth->setCalendarPopup(true);
    auto *monthLabel = new QLabel(u"&Month:"_s, central);
    monthLabel->setBuddy(mMonth);
    auto *print = namedButton(central, u"btnprintsheet"_s, u"Print…"_s, u"Print"_s);
    giveStandardKey(print, QKeySequence::Print);
    auto *pdf = namedButton(central, u"btnsavesheetpdf"_s, u"Save as PDF…"_s, u"Save as PDF"_s);
    layout->addWidget(monthLabel, 0, 0);
    layout->addWidget(mMonth, 0, 1);
    layout->addWidget(print, 0, 3);
    layout->addWidget(pdf, 0, 4);
    layout->setColumnStretch(2, 1);

    mModel = new AttendanceSheetModel(this);
    mGrid = new QTableView(central);
    mGrid->setObjectName(u"sheetgrid"_s);
    mGrid->setAccessibleName(u"Attendance sheet"_s);
    mGrid->setModel(mModel);
    mGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mGrid->setTabKeyNavigation(false);
    mGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    mGrid->verticalHeader()->setDefaultSectionSize(22);
    mGrid->horizontalHeader()->setMinimumSectionSize(24);
    mGrid->horizontalHeader()->setDefaultSectionSize(28);
    layout->addWidget(mGrid, 1, 0, 1, 5);
    mTotal = new QLabel(central);
    mTotal->setObjectName(u"lblsheettotal"_s);
    layout->addWidget(mTotal, 2, 0, 1, 5);
    layout->setRowStretch(1, 1);
    setCentralWidget(central);

    // Every change of month rebuilds the sheet; before load, the null control makes the call do
    // nothing.
    connect(mMonth, &QDateEdit::dateChanged, this, [this] { untrapped([this] { reload(); }); });
    connect(print, &QPushButton::clicked, this, &AttendanceSheetWindow::print);
    connect(pdf, &QPushButton::clicked, this, &AttendanceSheetWindow::saveAsPdf);
    resize(1100, 600);
}

void AttendanceSheetWindow::load()
{
    mEmployees = new DataControl(*mContext.database, Schema::employees(), this);
    mEmployees->setReadOnly(true);
    const QDate today = mContext.clock->now().date();
    // Setting the first day of the current month may emit dateChanged and reload already; the call
    // below still covers the case where the date did not change.
    mMonth->setDate(QDate(today.year(), today.month(), 1));
    reload();
}

void AttendanceSheetWindow::reload()
{
    if (!mEmployees)
        return;
    // Refreshing rereads the employees, so any added since the last read appear.
    mEmployees->refresh();
    AttendanceSheet sheet;
    sheet.month = QDate(mMonth->date().year(), mMonth->date().month(), 1);
    // The marks come keyed by employee id; an employee with no marks gets an empty set from
    // value().
    const QHash<QString, QSet<int>> marks = AttendanceMarks::daysInMonth(
        *mContext.database, sheet.month.year(), sheet.month.month());
    const int id = Schema::employees().fieldIndex(u"id"_s);
    const int name = Schema::employees().fieldIndex(u"Full Name"_s);
    // Rows follow the control's row order, and both fields are found by name in the schema, so the
    // read does not depend on their position.
    for (int row = 0; row < mEmployees->recordCount(); ++row) {
        const QString employee = mEmployees->storedText(row, id);
        sheet.rows.append({employee, mEmployees->storedText(row, name), marks.value(employee)});
    }
    // The wording matches the closing line of the printed sheet.
    mTotal->setText(u"%1 employees, %2 days present in all"_s.arg(sheet.rows.size())
                        .arg(sheet.totalMarks()));
    mModel->setSheet(std::move(sheet));
    // The name column starts at 220; the loop below only widens columns, so it keeps at least that
    // width.
    mGrid->setColumnWidth(1, 220);
    // Every caption whole: the total's is wider than a day's.
    QHeaderView *header = mGrid->horizontalHeader();
    for (int column = 0; column < mModel->columnCount(); ++column)
        mGrid->setColumnWidth(column, std::max(header->sectionSize(column),
                                               header->sectionSizeHint(column)));
}

void AttendanceSheetWindow::print()
{
    trap({u"The attendance sheet could not be printed."_s, u"Print"_s}, [this] {
        // Pages are built from the sheet the model holds now, so the print matches the grid,
        // stamped with the current time.
        const PagedTable pages = mModel->sheet().pages(mContext.clock->now());
        printOnChosenPrinter(*this, *mContext.printer, u"Printing the attendance sheet…"_s,
                             pages.document());
    });
}

void AttendanceSheetWindow::saveAsPdf()
{
    trap({u"The attendance sheet could not be saved as a PDF file."_s, u"Save as PDF"_s}, [this] {
        const AttendanceSheet &sheet = mModel->sheet();
        const PagedTable pages = sheet.pages(mContext.clock->now());
        // The suggested file name carries the month in the form attendance-yyyy-MM.pdf.
        corvane::saveAsPdf(*this, *mContext.files, u"Save the attendance sheet"_s,
                           u"attendance-%1.pdf"_s.arg(sheet.month.toString(u"yyyy-MM"_s)),
                           u"Saving the attendance sheet…"_s, pages.document());
    });
}

} // namespace corvane
