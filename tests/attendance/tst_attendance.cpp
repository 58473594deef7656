// Marking attendance through the attendance screen: the date check, the
// lookup, "Present" and "Mark Attendance".

#include "appfixture.h"
#include "attendancemarks.h"
#include "attendancescreen.h"
#include "credentials.h"
#include "datacontrol.h"
#include "failure.h"
#include "focusorder.h"
#include "schema.h"

#include <QDateEdit>
#include <QLabel>
#include <QLocale>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

// Drives the attendance screen, loaded as "markattendance1" from an AppFixture with a set clock
// and three seeded employees, through its date check, id lookup, "Present" and "Mark Attendance",
// then reads the counts back through DataControl. init starts every test with a fresh fixture on
// 11/12/2026 at 09:30, holding ids 1, 2 and 3 with counts 0, 7 and 32767. The helpers follow the
// order the screen needs: open, enterToday to show the marking controls, search, btnpresent to
// raise the shown count, and btnattendance to store it and hide the screen. mToday is shared state
// that a test may move forward, so init sets it again each time. raisedCount checks the screen's
// static count rule without any widget.
class TestAttendance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fullSequenceRaisesTheCountByOne_data();
    void fullSequenceRaisesTheCountByOne();
    void aDayIsCountedOnce();
    void markIsRolledBackWithTheCount();
    void onlyTheDayOfLoadingIsAccepted();
    void screenLoadedBeforeMidnightKeepsItsDay();
    void backAfterPresentKeepsTheMarkedState();
    void searchRefusalsAndAnUnstoredCount();
    void mainScreenSeesTheCountAfterItsRefresh();
    void refusedLookupLeavesNobodyToMark_data();
    void refusedLookupLeavesNobodyToMark();
    void tabFollowsReadingOrder();
    void raisedCount_data();
    void raisedCount();

private:
    Screen *open();
    void enterToday();
    void search(const QString &id);
    void mark(const QString &id);
    QString storedCount(const QString &id);
    QStringList storedCounts();
    void seed(const QString &id, const QString &name, const QString &count);

    std::unique_ptr<AppFixture> mApp;
    // Set by open(), and directly in mainScreenSeesTheCountAfterItsRefresh; reopening the screen
    // returns this same object.
    Screen *mScreen = nullptr;
    // The day the fixture clock starts on; aDayIsCountedOnce moves it a day ahead.
    QDate mToday{2026, 12, 11};
};

// Under a month-first locale the day still shows as stored: day first.
void TestAttendance::initTestCase()
{
    QLocale::setDefault(QLocale(u"en_US"_s));
}

void TestAttendance::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    // Reset for every test, because aDayIsCountedOnce moves mToday on and enterToday must give the
    // day the screen loads on.
    mToday = QDate(2026, 12, 11);
    mApp = std::make_unique<AppFixture>();
    // Half past nine on the 11th, so lbldate shows 11/12/2026 and enterToday's date matches the
    // day of loading.
    mApp->clock.set(QDateTime(mToday, QTime(9, 30)));
    seed(u"1"_s, u"Asha"_s, u"0"_s);
    seed(u"2"_s, u"Ravi"_s, u"7"_s);
    // 32767 is the count raisedCount refuses to raise, so id 3 drives the refusal rows.
    seed(u"3"_s, u"Meera"_s, u"32767"_s);
}

void TestAttendance::cleanup()
{
    mApp.reset();
}

void TestAttendance::seed(const QString &id, const QString &name, const QString &count)
{
    // One row per call; Attendance is stored as text and the tests compare it as text.
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, id}, {u"Full Name"_s, name}, {u"Attendance"_s, count}}});
}

QStringList TestAttendance::storedCounts()
{
    QStringList counts;
    // Ids in seed order, so one comparison covers every seeded employee, e.g. {0, 7, 32767} when
    // nothing was stored.
    for (const char *id : {"1", "2", "3"})
        counts << storedCount(QString::fromLatin1(id));
    return counts;
}

QString TestAttendance::storedCount(const QString &id)
{
    // A DataControl of its own, apart from the screen, so the value read is what is stored and not
    // what the screen shows.
    DataControl employees(*mApp->database, Schema::employees());
    employees.find(u"id="_s + id);
    return employees.value(u"Attendance"_s);
}

Screen *TestAttendance::open()
{
    // Reopening hands back the same Screen, as fullSequenceRaisesTheCountByOne checks.
    mScreen = mApp->show(u"markattendance1"_s);
    return mScreen;
}

void TestAttendance::enterToday()
{
    // The date must be mToday; onlyTheDayOfLoadingIsAccepted shows that any other date keeps the
    // marking controls hidden.
    control<QDateEdit>(mScreen, u"dtpiker"_s)->setDate(mToday);
    click(mScreen, u"btnenter"_s);
}

void TestAttendance::search(const QString &id)
{
    // A refused id clears txtsearch and shows one message, as searchRefusalsAndAnUnstoredCount
    // checks.
    typeInto(mScreen, u"txtsearch"_s, id);
    click(mScreen, u"btnsearch"_s);
}

void TestAttendance::mark(const QString &id)
{
    // The whole sequence on one screen, which may be the one kept from an earlier call: refresh,
    // the date, the lookup, the raise and the store.
    open();
    choose(mScreen, u"refresh"_s);
    enterToday();
    search(id);
    click(mScreen, u"btnpresent"_s);
    click(mScreen, u"btnattendance"_s);
}

void TestAttendance::fullSequenceRaisesTheCountByOne_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("shownAfterPresent");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    // Id 1 holds 0: Present shows 1, Mark Attendance stores 1, and no message appears.
    QTest::newRow("0 to 1") << u"1"_s << u"1"_s << u"1"_s << QString();
    QTest::newRow("7 to 8") << u"2"_s << u"8"_s << u"8"_s << QString();
    // Id 3 holds 32767, which cannot be raised: the field keeps 32767, the stored count stays
    // 32767 and the message is shown.
    QTest::newRow("32767 stays") << u"3"_s << u"32767"_s << u"32767"_s << u"Error refresh & retry"_s;
}

void TestAttendance::fullSequenceRaisesTheCountByOne()
{
    QFETCH(QString, id);
    QFETCH(QString, shownAfterPresent);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    open();
    QCOMPARE(mScreen->windowTitle(), u"Corvane / Mark Attendance"_s);
    // Day first, 11/12/2026, under the month-first default locale.
    QCOMPARE(control<QLabel>(mScreen, u"lbldate"_s)->text(), u"11/12/2026"_s);
    QCOMPARE(textOf(mScreen, u"txtname"_s), QString());
    // Before a date is entered, only the date check is offered.
    QVERIFY(!control<QWidget>(mScreen, u"btnpresent"_s)->isVisible());
    enterToday();
    for (const char *shown : {"lblattendance", "txtattendance", "btnpresent", "btnattendance"})
        QVERIFY2(control<QWidget>(mScreen, QString::fromLatin1(shown))->isVisible(), shown);
    QVERIFY(!control<QWidget>(mScreen, u"dtpiker"_s)->isVisible());
    QVERIFY(!control<QWidget>(mScreen, u"btnenter"_s)->isVisible());

    search(id);
    click(mScreen, u"btnpresent"_s);
    QCOMPARE(textOf(mScreen, u"txtattendance"_s), shownAfterPresent);
    // On the refused row Present shows a message. Otherwise Present hides and focus passes to
    // btnattendance, which may arrive only once events are processed, hence QTRY_VERIFY.
    if (!message.isEmpty()) {
        QCOMPARE(mApp->messages.last().text, message);
        QCOMPARE(mApp->messages.last().title, u"Mirelo"_s);
    } else {
        QVERIFY(!control<QWidget>(mScreen, u"btnpresent"_s)->isVisible());
        QTRY_VERIFY(control<QWidget>(mScreen, u"btnattendance"_s)->hasFocus());
    }
    click(mScreen, u"btnattendance"_s);
    QCOMPARE(storedCount(id), stored);
    // Storing hides this screen and leaves the main screen showing.
    QVERIFY(!mScreen->isVisible());
    QVERIFY(mApp->loaded(u"mainscreen"_s)->isVisible());
    // After a store the date edit holds this fixed date, not mToday.
    QCOMPARE(control<QDateEdit>(mScreen, u"dtpiker"_s)->date(), QDate(1894, 6, 21));
    // Reopened, the screen stands on the first employee.
    QCOMPARE(open(), mScreen);
    QCOMPARE(textOf(mScreen, u"txtname"_s), u"Asha"_s);
}

// A day is counted once: a second "Present" on the same date changes
// nothing; the next day counts again. The mark is stored with the count.
void TestAttendance::aDayIsCountedOnce()
{
    // Days of December 2026 marked for each employee, keyed by id.
    auto marks = [this] { return AttendanceMarks::daysInMonth(*mApp->database, 2026, 12); };
    mark(u"2"_s);
    QCOMPARE(storedCount(u"2"_s), u"8"_s);
    // The first mark of the day shows no message.
    QVERIFY(mApp->messages.shown.isEmpty());
    QCOMPARE(marks().value(u"2"_s), QSet<int>{11});

    mark(u"2"_s);
    QCOMPARE(mApp->messages.last().text, u"Ravi is already marked present on 11/12/2026"_s);
    QCOMPARE(storedCount(u"2"_s), u"8"_s);
    QCOMPARE(marks().value(u"2"_s), QSet<int>{11});

    // Closed before the clock moves, since an open screen keeps the day it was loaded on.
    mScreen->close();
    mApp->clock.set(QDateTime(mToday.addDays(1), QTime(9, 0)));
    // Cleared so that the check after the next mark sees only that mark's messages.
    mApp->messages.clear();
    mToday = mToday.addDays(1);
    mark(u"2"_s);
    QVERIFY(mApp->messages.shown.isEmpty());
    QCOMPARE(storedCount(u"2"_s), u"9"_s);
    // Days 11 and 12 now; the count went 7, 8, 9.
    QCOMPARE(marks().value(u"2"_s), (QSet<int>{11, 12}));
}

// A count that cannot be stored (another workstation changed it) leaves no mark.
void TestAttendance::markIsRolledBackWithTheCount()
{
    open();
    enterToday();
    search(u"2"_s);
    click(mScreen, u"btnpresent"_s);
    // A second DataControl acts as another workstation: it sets Attendance to 20 after Present
    // raised the shown 7 to 8.
    DataControl other(*mApp->database, Schema::employees());
    other.find(u"id=2"_s);
    other.setValue(u"Attendance"_s, u"20"_s);
    other.update();
    click(mScreen, u"btnattendance"_s);
    // Only the first line of the message is compared.
    QCOMPARE(mApp->messages.last().text.section(u'\n', 0, 0), u"Error refresh & retry"_s);
    QCOMPARE(storedCount(u"2"_s), u"20"_s);
    // No mark in December: the mark does not outlast the count that failed to store.
    QVERIFY(AttendanceMarks::daysInMonth(*mApp->database, 2026, 12).isEmpty());
}

void TestAttendance::onlyTheDayOfLoadingIsAccepted()
{
    open();
    // The day before, the day after and a far date are each refused without a message; btnenter
    // stays and btnpresent stays hidden.
    for (const QDate &other : {mToday.addDays(-1), mToday.addDays(1), QDate(2018, 1, 1)}) {
        control<QDateEdit>(mScreen, u"dtpiker"_s)->setDate(other);
        click(mScreen, u"btnenter"_s);
        QVERIFY(control<QWidget>(mScreen, u"btnenter"_s)->isVisible());
        QVERIFY(!control<QWidget>(mScreen, u"btnpresent"_s)->isVisible());
    }
    QVERIFY(mApp->messages.shown.isEmpty());
}

void TestAttendance::screenLoadedBeforeMidnightKeepsItsDay()
{
    // Loaded ten seconds before midnight; advancing twenty seconds puts the clock at 00:00:10 on
    // the 12th.
    mApp->clock.set(QDateTime(mToday, QTime(23, 59, 50)));
    open();
    mApp->clock.advance(20);
    // The clock's new day is refused, while the day the screen was loaded on is still accepted.
    control<QDateEdit>(mScreen, u"dtpiker"_s)->setDate(mToday.addDays(1));
    click(mScreen, u"btnenter"_s);
    QVERIFY(!control<QWidget>(mScreen, u"btnpresent"_s)->isVisible());
    enterToday();
    QVERIFY(control<QWidget>(mScreen, u"btnpresent"_s)->isVisible());

    // Closed and opened again, the screen takes the new day.
    mScreen->close();
    open();
    QCOMPARE(control<QLabel>(mScreen, u"lbldate"_s)->text(), u"12/12/2026"_s);
}

void TestAttendance::backAfterPresentKeepsTheMarkedState()
{
    open();
    enterToday();
    search(u"2"_s);
    click(mScreen, u"btnpresent"_s);
    // Back hides the screen without storing, so the count stays 7.
    choose(mScreen, u"back"_s);
    QVERIFY(!mScreen->isVisible());
    QCOMPARE(storedCount(u"2"_s), u"7"_s);

    QCOMPARE(open(), mScreen);
    // Reopened, the screen still shows the raised 8 and waits for Mark Attendance, which stores
    // it.
    QVERIFY(!control<QWidget>(mScreen, u"btnpresent"_s)->isVisible());
    QVERIFY(control<QWidget>(mScreen, u"btnattendance"_s)->isVisible());
    QCOMPARE(textOf(mScreen, u"txtattendance"_s), u"8"_s);
    click(mScreen, u"btnattendance"_s);
    QCOMPARE(storedCount(u"2"_s), u"8"_s);
}

void TestAttendance::searchRefusalsAndAnUnstoredCount()
{
    open();
    enterToday();
    // Empty, letters, 0, a fraction and 9, which is above the three seeded ids, are each refused
    // the same way.
    for (const QString &refused : {u""_s, u"abc"_s, u"0"_s, u"2.5"_s, u"9"_s}) {
        mApp->messages.clear();
        search(refused);
        // Exactly one message for each refused search.
        QCOMPARE(mApp->messages.shown.size(), 1);
        QCOMPARE(mApp->messages.last().text, u"Record does not exist"_s);
        QCOMPARE(mApp->messages.last().title, u"error"_s);
        QCOMPARE(textOf(mScreen, u"txtsearch"_s), QString());
        // The search field is emptied and gets the focus back for the next id.
        QTRY_VERIFY(control<QWidget>(mScreen, u"txtsearch"_s)->hasFocus());
    }
    // A raised count that was not stored is dropped by the next search.
    search(u"2"_s);
    click(mScreen, u"btnpresent"_s);
    search(u"2"_s);
    // The second lookup of id 2 shows the stored 7 again rather than the raised 8, so Mark
    // Attendance stores 7.
    QCOMPARE(textOf(mScreen, u"txtattendance"_s), u"7"_s);
    click(mScreen, u"btnattendance"_s);
    QCOMPARE(storedCount(u"2"_s), u"7"_s);
}

void TestAttendance::mainScreenSeesTheCountAfterItsRefresh()
{
    // Opened from the main screen, which stays visible alongside it.
    Screen *main = mApp->show(u"mainscreen"_s);
    choose(main, u"markattendance"_s);
    mScreen = mApp->loaded(u"markattendance1"_s);
    QVERIFY(mScreen && mScreen->isVisible());
    QVERIFY(main->isVisible());
    enterToday();
    search(u"1"_s);
    click(mScreen, u"btnpresent"_s);
    click(mScreen, u"btnattendance"_s);
    QCOMPARE(storedCount(u"1"_s), u"1"_s);

    choose(main, u"searchemployee"_s);
    click(main, u"btnfirst"_s);
    // The main screen's employee view keeps the 0 it had read until refresh reads the stored 1.
    QCOMPARE(textOf(main, u"txtattendance"_s), u"0"_s);
    choose(main, u"refresh"_s);
    QCOMPARE(textOf(main, u"txtattendance"_s), u"1"_s);
}

void TestAttendance::refusedLookupLeavesNobodyToMark_data()
{
    QTest::addColumn<QString>("refused");
    // 9 is above the three seeded ids.
    QTest::newRow("above the row count") << u"9"_s;
    QTest::newRow("0") << u"0"_s;
    QTest::newRow("a fraction") << u"2.5"_s;
    QTest::newRow("not a number") << u"abc"_s;
    QTest::newRow("empty") << u""_s;
}

// Whatever refused the id, "Present" finds nobody to mark, even right after
// another employee was shown and raised, until a lookup succeeds.
void TestAttendance::refusedLookupLeavesNobodyToMark()
{
    QFETCH(QString, refused);
    open();
    enterToday();
    search(u"2"_s);
    // A refused lookup right after a good one clears the name and the count.
    search(refused);
    QCOMPARE(textOf(mScreen, u"txtname"_s), QString());
    QCOMPARE(textOf(mScreen, u"txtattendance"_s), QString());
    mApp->messages.clear();
    click(mScreen, u"btnpresent"_s);
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text, u"No employee is shown. Search the employee by id first."_s);
    QCOMPARE(mApp->messages.last().title, u"Mirelo"_s);
    // Present stays visible, so nothing was raised.
    QVERIFY(control<QWidget>(mScreen, u"btnpresent"_s)->isVisible());

    search(u"2"_s);
    click(mScreen, u"btnpresent"_s);
    // Id 2 raised to 8 on screen, then a refused lookup: Mark Attendance stores nothing and every
    // count stays as seeded.
    search(refused);
    click(mScreen, u"btnattendance"_s);
    QCOMPARE(storedCounts(), (QStringList{u"0"_s, u"7"_s, u"32767"_s}));

    // A later full sequence still works: id 1 goes from 0 to 1.
    mark(u"1"_s);
    QCOMPARE(storedCounts(), (QStringList{u"1"_s, u"7"_s, u"32767"_s}));
}

void TestAttendance::tabFollowsReadingOrder()
{
    open();
    // Checked before and after enterToday, because entering the date hides some controls and shows
    // others.
    QCOMPARE(readingOrderFault(mScreen), QString());
    enterToday();
    QCOMPARE(readingOrderFault(mScreen), QString());
}

void TestAttendance::raisedCount_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("raised"); // empty: refused
    QTest::newRow("0") << u"0"_s << u"1"_s;
    QTest::newRow("7") << u"7"_s << u"8"_s;
    // 2.5 rises to 3: rounding half to even gives 2, and one is added.
    QTest::newRow("half to even") << u"2.5"_s << u"3"_s;
    QTest::newRow("32766") << u"32766"_s << u"32767"_s;
    // 32767 is refused rather than raised, and so is text holding no number.
    QTest::newRow("32767") << u"32767"_s << QString();
    // An empty count is taken as 0 and rises to 1.
    QTest::newRow("none yet (imported without one)") << u""_s << u"1"_s;
    QTest::newRow("letters") << u"seven"_s << QString();
}

void TestAttendance::raisedCount()
{
    QFETCH(QString, count);
    QFETCH(QString, raised);
    if (raised.isEmpty())
        QVERIFY_THROWS_EXCEPTION(Failure, AttendanceScreen::raisedCount(count));
    else
        QCOMPARE(AttendanceScreen::raisedCount(count), raised);
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestAttendance)
#include "tst_attendance.moc"
