/*
 * Builds the screen that marks one employee present for the day the screen was loaded, and wires
 * its steps in order. The operator first confirms the date, which shows the count and its buttons.
 * Then the operator looks an employee up by id through the DataControl over the employees table,
 * whose bound boxes show the name and count. Present raises the count in its box and queues a mark
 * for the next store. Mark Attendance moves the row, which stores both, and puts the main screen
 * in this one's place, while Refresh brings the date check back.
 */
#include "attendancescreen.h"

#include "attendancemarks.h"
#include "attendancesheetwindow.h"
#include "clock.h"
#include "datacontrol.h"
#include "dates.h"
#include "employeelookup.h"
#include "failure.h"
#include "rightscontrols.h"
#include "rowsmodel.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The date the picker is set back to; the operator then picks today.
const QDate resetDate(1894, 6, 21);

// Sets the object name and returns the same widget, so a widget can be created, named and placed
// in one expression.
template<typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

AttendanceScreen::AttendanceScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::attendance), u"Corvane / Mark Attendance"_s)
{
    showOnlyInSession();
    // The control reads the employees table, and the name and count boxes bound below follow its
    // current row.
    mEmployees = new DataControl(*context.database, Schema::employees(), this);
    mEmployees->setObjectName(u"Adodc1"_s);

    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    grid->setContentsMargins(24, 16, 24, 24);
    grid->setVerticalSpacing(10);
    int line = 0;

    mDate = named(new QLabel(central), u"lbldate"_s);
    grid->addWidget(named(new QLabel(u"Date:"_s, central), u"Label1"_s), line, 0);
    grid->addWidget(mDate, line++, 1);

    mSearchBox = named(new QLineEdit(central), u"txtsearch"_s);
    mSearchBox->setAccessibleName(u"Id Number"_s);
    auto *search = named(new QPushButton(u"Search"_s, central), u"btnsearch"_s);
    grid->addWidget(named(new QLabel(u"Enter Id Number :"_s, central), u"lblsearch"_s), line, 0);
    grid->addWidget(mSearchBox, line, 1);
    grid->addWidget(search, line++, 2);

    // The picker starts on a fixed date, not today, so the operator must pick the loaded day
    // before Enter shows the marking controls.
    mPicker = named(new QDateEdit(QDate(2018, 1, 1), central), u"dtpiker"_s);
    mPicker->setAccessibleName(u"Today's date"_s);
    mPicker->setCalendarPopup(true);
    mPicker->setMinimumDate(QDate(1800, 1, 1));
    mPicker->setDisplayFormat(u"dd MMMM yyyy"_s);
    mEnter = named(new QPushButton(u"Enter"_s, central), u"btnenter"_s);
    grid->addWidget(mPicker, line, 1);
    grid->addWidget(mEnter, line++, 2);

    mName = named(new QLineEdit(central), u"txtname"_s);
    mName->setReadOnly(true);
    mName->setAccessibleName(u"Full Name"_s);
    grid->addWidget(named(new QLabel(u"Full Name :"_s, central), u"lblname"_s), line, 0);
    grid->addWidget(mName, line++, 1, 1, 2);

    mCount = named(new QLineEdit(central), u"txtattendance"_s);
    mCount->setReadOnly(true);
    mCount->setAccessibleName(u"Attendance"_s);
    mCountLabel = named(new QLabel(u"Attendance:"_s, central), u"lblattendance"_s);
    grid->addWidget(mCountLabel, line, 0);
    grid->addWidget(mCount, line++, 1);

    mPresent = named(new QPushButton(u"Present"_s, central), u"btnpresent"_s);
    mMarkAttendance = named(new QPushButton(u"Mark Attendance"_s, central), u"btnattendance"_s);
    giveStandardKey(mMarkAttendance, QKeySequence::Save);
    // Every role looks attendance up and opens the sheet; marking takes a right.
    requireRight(mPresent, Right::MarkAttendance);
    requireRight(mMarkAttendance, Right::MarkAttendance);
    grid->addWidget(mPresent, line++, 1);
    grid->addWidget(mMarkAttendance, line++, 1);
    grid->setRowStretch(line, 1);

    auto *table = named(new QTableView(central), u"datatable2"_s);
    table->setModel(new RowsModel(mEmployees, table));
    table->hide();
    mMarkingControls = {mCountLabel, mCount, mPresent, mMarkAttendance};
    for (QWidget *control : std::as_const(mMarkingControls))
        control->hide();
    setCentralWidget(central);

    mEmployees->bind(mName, u"Full Name"_s);
    mEmployees->bind(mCount, u"Attendance"_s);
    buildMenu();
    connect(mEnter, &QPushButton::clicked, this, &AttendanceScreen::checkDate);
    connect(search, &QPushButton::clicked, this, &AttendanceScreen::lookUpEmployee);
    // Return in the search box presses Search, so every lookup goes through the same slot.
    connect(mSearchBox, &QLineEdit::returnPressed, search, &QPushButton::click);
    connect(mPresent, &QPushButton::clicked, this, &AttendanceScreen::markPresent);
    connect(mMarkAttendance, &QPushButton::clicked, this, &AttendanceScreen::storeAndReturn);
    resize(480, 340);
}

void AttendanceScreen::buildMenu()
{
    connect(addMenuEntry(u"back"_s, u"&Back"_s, QKeySequence::keyBindings(QKeySequence::Back)), &QAction::triggered, this,
            &AttendanceScreen::backToMainScreen);
    connect(addMenuEntry(u"refresh"_s, u"&Refresh"_s,
                                 QKeySequence::keyBindings(QKeySequence::Refresh)), &QAction::triggered, this,
            &AttendanceScreen::resetScreen);
    connect(addMenuEntry(u"attendancesheet"_s, u"&Attendance Sheet"_s), &QAction::triggered, this, [this] {
        // show() throws when the sheet fails to load, and that failure is caught here and reported
        // with this message.
        trap({u"The attendance sheet could not be shown; please try again."_s, u"Attendance Sheet"_s},
             [this] {
                 ScreenRegistry &screens = *mContext.screens;
                 const QString name = QString::fromUtf16(ScreenName::attendanceSheet);
                 // show() loads a screen only on its first showing, so a sheet that is already
                 // loaded is reloaded here to pick up marks stored since then; a fresh sheet reads
                 // them in its own load.
                 const bool wasLoaded = screens.isLoaded(name);
                 screens.show(name);
                 if (wasLoaded)
                     screens.loaded<AttendanceSheetWindow>(name)->reload();
             });
    });
}

void AttendanceScreen::load()
{
    // Nobody is shown until a lookup finds someone.
    mEmployees->moveBeforeFirst();
    // The day is fixed when the screen loads, so marks made after midnight still go to that day
    // until the screen is loaded again.
    mDay = mContext.clock->now().date();
    mDate->setText(shortDate(mDay));
}

QString AttendanceScreen::raisedCount(const QString &count)
{
    // An employee imported without a count has none yet: no day marked.
    if (count.trimmed().isEmpty())
        return u"1"_s;
    // The C locale reads the count, so a decimal point is expected rather than a local comma: "7"
    // gives "8", and "2.5" rounds to 2 and gives "3".
    bool ok = false;
    const double value = std::nearbyint(QLocale::c().toDouble(count.trimmed(), &ok));
    // Only values from -32768 up to 32766 pass, so "32766" gives "32767" while "32767" throws;
    // text that is not a number throws as well.
    if (!ok || value < std::numeric_limits<qint16>::min()
        || value >= std::numeric_limits<qint16>::max())
        throw Failure(u"the count \"%1\" cannot be raised"_s.arg(count));
    return QString::number(qint16(value) + 1);
}

// The day picked must be the day the screen was loaded, compared as text.
void AttendanceScreen::checkDate()
{
    // A mismatch is silent: nothing is reported and the picker stays up for another try.
    trap({u"Error accured refresh & retry"_s, {}}, [this] {
        if (mDate->text() != shortDate(mPicker->date()))
            return;
        // On a match the count and its buttons take the place of the picker and Enter, which stay
        // hidden until Refresh.
        for (QWidget *control : std::as_const(mMarkingControls))
            control->show();
        mPicker->hide();
        mEnter->hide();
    });
}

// Empty or non-numeric text is refused like an id that no row carries, and
// leaves nobody on the screen as well: a count raised and not stored is
// dropped, as any search drops it.
void AttendanceScreen::lookUpEmployee()
{
    // trap reports whether the lookup went through; the failure's own step clears the search box.
    const bool found = trap({u"Record does not exist"_s, u"error"_s, MessageStyle::Information,
                             mSearchBox, [this] { mSearchBox->clear(); }},
                            [this] {
                                // Qualified with the namespace so that the free function is
                                // called, not this member; its false result becomes a failure.
                                if (!corvane::lookUpEmployee(*mEmployees, mSearchBox->text()))
                                    throw Failure(u"no employee has the id %1"_s.arg(mSearchBox->text()));
                            });
    // Refreshing rereads the table, and moving before the first row leaves nobody current, so the
    // name and count boxes no longer hold the previous employee.
    if (!found && mEmployees->hasCurrentRow()) {
        untrapped([this] {
            mEmployees->refresh();
            mEmployees->moveBeforeFirst();
        });
    }
}

void AttendanceScreen::markPresent()
{
    trap({u"Error refresh & retry"_s, {}}, [this] {
        // Without a current row there is no id to mark, so the operator is told and nothing
        // changes.
        if (!mEmployees->hasCurrentRow()) {
            mContext.messages->show(u"No employee is shown. Search the employee by id first."_s);
            return;
        }
        // A day is counted once: the mark is stored with the raised count.
        const QString id = mEmployees->value(u"id"_s);
        const Database &database = *mContext.database;
        // isMarked checks the stored marks for this id and day, so the same employee is refused on
        // a later visit on the same day.
        if (AttendanceMarks::isMarked(database, id, mDay)) {
            mContext.messages->show(u"%1 is already marked present on %2"_s.arg(mName->text(),
                                                                               mDate->text()));
            return;
        }
        // The box is raised first; raisedCount throws on bad text, and in that case no mark is
        // queued.
        mCount->setText(raisedCount(mCount->text()));
        // The id and the day are captured by value and the database by reference, so the database
        // must outlive the control's next store, which runs the mark.
        mEmployees->addToNextStore(
            [&database, id, day = mDay] { return AttendanceMarks::mark(database, id, day); });
        mMarkAttendance->setFocus();
        // Hiding Present stops the same row from being raised a second time before it is stored.
        mPresent->hide();
    });
}

// Leaving the row stores the raised count.
void AttendanceScreen::storeAndReturn()
{
    trap({u"Error refresh & retry"_s, {}}, [this] {
        mEmployees->moveFirst();
        // The picker goes back to the fixed date, so the next visit starts again at the date
        // check.
        mPicker->setDate(resetDate);
        mMarkAttendance->hide();
        replaceWith(QString::fromUtf16(ScreenName::main));
    });
}

void AttendanceScreen::resetScreen()
{
    trap({u"Set system date today"_s, {}}, [this] {
        // Refresh reverses checkDate: Enter and the picker come back, the marking controls go, and
        // the picked date is reset.
        mEnter->show();
        for (QWidget *control : std::as_const(mMarkingControls))
            control->hide();
        mPicker->show();
        mPicker->setDate(resetDate);
    });
}

void AttendanceScreen::backToMainScreen()
{
    trap({u"Window not found"_s, {}}, [this] { replaceWith(QString::fromUtf16(ScreenName::main)); });
}

} // namespace corvane
