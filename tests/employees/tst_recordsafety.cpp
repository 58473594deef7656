// The main screen never acts on a record the operator cannot see, never
// copies a date from another employee, never drops typed work unasked, and
// ends the program with its last window. Runs on SQLite and PostgreSQL.

#include "appfixture.h"
#include "credentials.h"
#include "datacontrol.h"
#include "schema.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// Employee 1 has both dates in month/day/year form, so 3/4/1980 loads as 4 March 1980 and 6/1/2015
// as 1 June 2015 in datesAreNeverCopiedFromAnotherEmployee.
const Fields one{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"One"_s}, {u"Gender"_s, u"Male"_s},
                 {u"Date of Birth"_s, u"3/4/1980"_s}, {u"Date of Joining"_s, u"6/1/2015"_s}};
// Employee 2 has an empty birth date, a joining date that reads as no date, and no gender, so
// nothing in its row can give the pickers a value.
const Fields two{{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Two"_s}, {u"Date of Birth"_s, u""_s},
                 {u"Date of Joining"_s, u"not a date"_s}};

} // namespace

// Each test gets a fresh AppFixture holding employees 1 and 2, drives the main screen through its
// menu entries and buttons, and checks what the fixture's message log and database hold
// afterwards.
class TestRecordSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nothingActsOnARecordNotShown_data();
    void nothingActsOnARecordNotShown();
    void datesAreNeverCopiedFromAnotherEmployee();
    void typedDesignationIsKeptAsTyped();
    void optionsFollowEveryWayOfChoosing();
    void unstoredChangesAreAskedAbout_data();
    void unstoredChangesAreAskedAbout();
    void pendingRegistrationIsAskedAboutBeforeAMove();
    void closingTheLastWindowEndsTheProgram();
    void closingAsksAboutUnstoredChanges();
    void tabFollowsTheReadingOrder();

private:
    // Looks up a line edit on the current main screen by object name, so it is only usable after
    // showMainScreen.
    QLineEdit *box(const QString &name) { return control<QLineEdit>(mScreen, name); }
    void searchFor(const QString &id);
    void showMainScreen();

    // Built in init and destroyed in cleanup, so no rows, answers or messages carry over from one
    // test to the next.
    std::unique_ptr<AppFixture> mApp;
    // Set by showMainScreen and cleared in cleanup together with the fixture.
    Screen *mScreen = nullptr;
};

void TestRecordSafety::initTestCase()
{
    // Every test runs under the same default locale, which the date texts and expected QDate
    // values below are written against.
    QLocale::setDefault(QLocale(u"en_US"_s));
}

void TestRecordSafety::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    // Seeds only ids 1 and 2, so a lookup of 7 always fails and row 3 exists only where a test
    // adds it.
    addRows(*mApp->database, Schema::employees(), {one, two});
}

void TestRecordSafety::cleanup()
{
    mApp.reset();
    mScreen = nullptr;
}

void TestRecordSafety::showMainScreen()
{
    mScreen = mApp->show(u"mainscreen"_s);
    // Keyboard tests send focus, arrow and Tab keys, which need the window to be active before
    // they are sent.
    mScreen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mScreen));
}

void TestRecordSafety::searchFor(const QString &id)
{
    // Uses whichever entry was chosen before, so callers choose Updatetrecord, deleterecord or
    // searchemployee first.
    typeInto(mScreen, u"txtsearch"_s, id);
    click(mScreen, u"btnsearch"_s);
}

void TestRecordSafety::nothingActsOnARecordNotShown_data()
{
    // Each row reaches a state where the boxes are empty: a fresh load, a failed lookup of id 7,
    // or a confirmed delete of an added row 3.
    QTest::addColumn<QString>("state");
    QTest::newRow("after loading") << u"load"_s;
    QTest::newRow("after a refused lookup") << u"refused"_s;
    QTest::newRow("after a delete") << u"delete"_s;
}

// Save, Update, Delete and the options do nothing to the rows behind empty
// boxes; "Next" then starts from the first row.
void TestRecordSafety::nothingActsOnARecordNotShown()
{
    QFETCH(QString, state);
    showMainScreen();
    if (state == u"refused") {
        choose(mScreen, u"Updatetrecord"_s);
        searchFor(u"7"_s);
    } else if (state == u"delete") {
        addRows(*mApp->database, Schema::employees(), {{{u"id"_s, u"3"_s}}});
        // Two Yes answers are queued for the questions the delete may raise before it goes ahead.
        mApp->messages.answers << Answer::Yes << Answer::Yes;
        choose(mScreen, u"deleterecord"_s);
        searchFor(u"3"_s);
        click(mScreen, u"btndelete"_s);
    }
    // Precondition for the rest of the test: no record is shown in any of the three states.
    QCOMPARE(box(u"txtname"_s)->text(), QString());
    // Snapshots both seeded rows so that any write made by the steps below shows up as a
    // difference.
    const QStringList before[] = {storedRow(*mApp->database, u"1"_s),
                                  storedRow(*mApp->database, u"2"_s)};

    choose(mScreen, u"Updatetrecord"_s);
    // Clicking an option fills its text box even with no record shown, so the screen holds typed
    // data that belongs to no row.
    control<QRadioButton>(mScreen, u"genderopt2"_s)->click();
    QCOMPARE(box(u"txtgender"_s)->text(), u"Female"_s);
    typeInto(mScreen, u"txtname"_s, u"Renamed"_s);
    // One attempt pairs a menu entry with its button and a phrase the refusal message must
    // contain.
    struct Attempt { const char *entry; const char *button; const char *notDone; };
    const Attempt attempts[] = {{"Updatetrecord", "btnupdate", "nothing was updated"},
                                {"deleterecord", "btndelete", "nothing was deleted"}};
    for (const Attempt &attempt : attempts) {
        // Clearing the log and the queue lets last() return this attempt's message and gives each
        // attempt its own two Yes answers.
        mApp->messages.clear();
        mApp->messages.answers.clear();
        mApp->messages.answers << Answer::Yes << Answer::Yes;
        choose(mScreen, QString::fromLatin1(attempt.entry));
        click(mScreen, QString::fromLatin1(attempt.button));
        const Message said = mApp->messages.last();
        QVERIFY2(said.text.contains(QString::fromLatin1(attempt.notDone)), qPrintable(said.text));
        QCOMPARE(said.title, u"Mirelo"_s);
    }
    mApp->messages.answers.clear();
    mApp->messages.answers << Answer::No;
    choose(mScreen, u"deleterecord"_s); // answered No: the start layout's "Save"
    click(mScreen, u"btnsave"_s);
    // Save, like Update and Delete, reports that nothing was done when no record is shown.
    QVERIFY(mApp->messages.last().text.contains(u"nothing was saved"_s));

    QCOMPARE(storedRow(*mApp->database, u"1"_s), before[0]);
    QCOMPARE(storedRow(*mApp->database, u"2"_s), before[1]);
    choose(mScreen, u"searchemployee"_s);
    // Next from the empty state lands on the first row, and the row check after it shows that the
    // move did not store the typed "Renamed" there.
    click(mScreen, u"btnnext"_s);
    QCOMPARE(box(u"txtname"_s)->text(), u"One"_s);
    QCOMPARE(storedRow(*mApp->database, u"1"_s), before[0]);
}

void TestRecordSafety::datesAreNeverCopiedFromAnotherEmployee()
{
    showMainScreen();
    auto *birth = control<QDateEdit>(mScreen, u"dobpiker"_s);
    auto *joining = control<QDateEdit>(mScreen, u"dojpiker"_s);
    choose(mScreen, u"Updatetrecord"_s);
    searchFor(u"1"_s);
    QCOMPARE(birth->date(), QDate(1980, 3, 4));
    QCOMPARE(joining->date(), QDate(2015, 6, 1));

    // Employee 2's dates are empty and unreadable: the pickers do not keep
    // employee 1's, and Update keeps both texts as stored.
    searchFor(u"2"_s);
    // 24 December 2017 is the pickers' start date; the birth picker falls back to it instead of
    // keeping employee 1's 1980 date.
    QCOMPARE(birth->date(), QDate(2017, 12, 24));
    typeInto(mScreen, u"txtcontactnumber"_s, u"555"_s);
    // Only the contact number changes, and both date texts stay exactly as stored: empty stays
    // empty and "not a date" is kept.
    click(mScreen, u"btnupdate"_s);
    QCOMPARE(mApp->messages.last().text, u"updated Sucessfully"_s);
    QCOMPARE(stored(*mApp->database, u"2"_s, u"Contact Number"_s), u"555"_s);
    QCOMPARE(stored(*mApp->database, u"2"_s, u"Date of Birth"_s), QString());
    QCOMPARE(stored(*mApp->database, u"2"_s, u"Date of Joining"_s), u"not a date"_s);

    // A picker the operator changes is stored.
    birth->setFocus();
    // Giving the picker focus first stands for the operator working in it; the stored text then
    // puts the day first, so 15 December 1990 becomes 15/12/1990.
    birth->setDate(QDate(1990, 12, 15));
    click(mScreen, u"btnupdate"_s);
    QCOMPARE(stored(*mApp->database, u"2"_s, u"Date of Birth"_s), u"15/12/1990"_s);
    QCOMPARE(stored(*mApp->database, u"2"_s, u"Date of Joining"_s), u"not a date"_s);

    // A new registration starts from the start date, not from the last employee.
    searchFor(u"1"_s);
    // Employee 1 is loaded first so the pickers hold 1980 and 2015; a new registration must reset
    // both to the start date.
    choose(mScreen, u"newregistration"_s);
    QCOMPARE(birth->date(), QDate(2017, 12, 24));
    QCOMPARE(joining->date(), QDate(2017, 12, 24));
}

void TestRecordSafety::typedDesignationIsKeptAsTyped()
{
    showMainScreen();
    // A Yes is queued for any question that choosing newregistration raises.
    mApp->messages.answers << Answer::Yes;
    choose(mScreen, u"newregistration"_s);
    auto *designation = control<QComboBox>(mScreen, u"Combo1"_s);
    typeInto(mScreen, u"txtpb"_s, u"kept"_s);
    designation->setFocus();
    QTest::keyClicks(designation, u"clerk"_s);
    // Return commits the free text "clerk", which is not picked from the list, and moving focus
    // away must not replace it.
    QTest::keyClick(designation, Qt::Key_Return);
    box(u"txtid"_s)->setFocus();
    QCOMPARE(designation->currentText(), u"clerk"_s);
    // Calculating leaves the pay text already typed, "kept", as it was for the typed designation.
    click(mScreen, u"btnpbcalculate"_s);
    QCOMPARE(box(u"txtpb"_s)->text(), u"kept"_s);
}

void TestRecordSafety::optionsFollowEveryWayOfChoosing()
{
    showMainScreen();
    mApp->messages.answers << Answer::Yes;
    choose(mScreen, u"newregistration"_s);
    auto *female = control<QRadioButton>(mScreen, u"genderopt2"_s);
    // setChecked changes the choice without a click, and the gender text must still follow.
    female->setChecked(true); // as a screen reader's toggle does
    QCOMPARE(box(u"txtgender"_s)->text(), u"Female"_s);
    female->setFocus();
    QTest::keyClick(female, Qt::Key_Right); // the arrow keys move the choice
    QCOMPARE(box(u"txtgender"_s)->text(), u"Other"_s);
    auto *obc = control<QRadioButton>(mScreen, u"castopt1"_s);
    obc->setFocus();
    // Space checks the focused option, which must fill the caste text just as a mouse click does.
    QTest::keyClick(obc, Qt::Key_Space);
    QCOMPARE(box(u"txtcastmain"_s)->text(), u"OBC"_s);
}

void TestRecordSafety::unstoredChangesAreAskedAbout_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Answer>("answer");
    // Three operations with three answers each give nine rows; refresh and logout are also the
    // names of the menu entries chosen below.
    for (const QString &operation : {u"search"_s, u"refresh"_s, u"logout"_s}) {
        const QByteArray name = operation.toLatin1();
        QTest::newRow(name + ", Yes") << operation << Answer::Yes;
        QTest::newRow(name + ", No") << operation << Answer::No;
        QTest::newRow(name + ", Cancel") << operation << Answer::Cancel;
    }
}

void TestRecordSafety::unstoredChangesAreAskedAbout()
{
    QFETCH(QString, operation);
    QFETCH(Answer, answer);
    addCredentials(*mApp->database, u"office"_s, u"Secret1"_s);
    showMainScreen();
    choose(mScreen, u"Updatetrecord"_s);
    searchFor(u"1"_s);
    typeInto(mScreen, u"txtname"_s, u"One Renamed"_s);
    mApp->messages.clear();
    // Exactly the answer under test is queued, for the one question the operation raises about the
    // typed rename.
    mApp->messages.answers << answer;
    if (operation == u"search")
        searchFor(u"2"_s);
    else
        choose(mScreen, operation);

    // The first message shown must be a three-way Yes/No/Cancel question, not a plain notice.
    QCOMPARE(mApp->messages.shown.first().style, MessageStyle::YesNoCancel);
    QCOMPARE(mApp->messages.shown.first().title, u"Mirelo"_s);
    QCOMPARE(stored(*mApp->database, u"1"_s, u"Full Name"_s),
             answer == Answer::Yes ? u"One Renamed"_s : u"One"_s);
    // Only logout answered Yes or No hides the screen; for example, logout with Cancel leaves it
    // visible and search with any answer keeps it.
    QCOMPARE(mScreen->isVisible(), operation != u"logout"_s || answer == Answer::Cancel);
    if (answer == Answer::Cancel)
        QCOMPARE(box(u"txtname"_s)->text(), u"One Renamed"_s);
    // Whatever was answered, nothing stays pending to be stored later.
    if (answer != Answer::Cancel) {
        // A later move would store anything still pending, so the name checked afterwards proves
        // that No discarded the edit instead of keeping it.
        mApp->show(u"mainscreen"_s);
        choose(mScreen, u"searchemployee"_s);
        click(mScreen, u"btnlast"_s);
        QCOMPARE(stored(*mApp->database, u"1"_s, u"Full Name"_s),
                 answer == Answer::Yes ? u"One Renamed"_s : u"One"_s);
    }
}

void TestRecordSafety::pendingRegistrationIsAskedAboutBeforeAMove()
{
    showMainScreen();
    choose(mScreen, u"newregistration"_s);
    // Id 9 is not stored yet, so the move below finds an unsaved registration rather than an
    // edited row.
    typeInto(mScreen, u"txtid"_s, u"9"_s);
    typeInto(mScreen, u"txtname"_s, u"Nine"_s);
    choose(mScreen, u"searchemployee"_s);
    mApp->messages.clear();
    mApp->messages.answers << Answer::Cancel;
    // Cancel stops the move after exactly one question and keeps the typed name on screen.
    click(mScreen, u"btnlast"_s);
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(box(u"txtname"_s)->text(), u"Nine"_s);
    mApp->messages.answers << Answer::Yes;
    // Yes stores row 9 before moving; since 9 is now the highest id, Last shows it again.
    click(mScreen, u"btnlast"_s);
    QCOMPARE(stored(*mApp->database, u"9"_s, u"Full Name"_s), u"Nine"_s);
    QCOMPARE(box(u"txtname"_s)->text(), u"Nine"_s);
    // A stored row's changes are stored by a move, as before, without a question.
    typeInto(mScreen, u"txtname"_s, u"Nine Renamed"_s);
    mApp->messages.clear();
    // Row 9 is now stored, so the move stores the edit without asking anything.
    click(mScreen, u"btnfirst"_s);
    QVERIFY(mApp->messages.shown.isEmpty());
    QCOMPARE(stored(*mApp->database, u"9"_s, u"Full Name"_s), u"Nine Renamed"_s);
}

void TestRecordSafety::closingTheLastWindowEndsTheProgram()
{
    addCredentials(*mApp->database, u"office"_s, u"Secret1"_s);
    // Counts each time the registry reports that no screen is loaded any more.
    QSignalSpy ended(mApp->screens.get(), &ScreenRegistry::allUnloaded);
    showMainScreen();
    mScreen->close();
    // QTRY_COMPARE keeps the event loop running until the unloading triggered by the close has
    // been reported.
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(mApp->screens->loadedNames(), QStringList());

    showMainScreen();
    choose(mScreen, u"logout"_s);
    // After logout the login screen is the last window, and closing it must end the program a
    // second time.
    mApp->loaded(u"loginscreen"_s)->close();
    QTRY_COMPARE(ended.count(), 2);
    QCOMPARE(mApp->screens->loadedNames(), QStringList());
}

void TestRecordSafety::closingAsksAboutUnstoredChanges()
{
    showMainScreen();
    choose(mScreen, u"Updatetrecord"_s);
    searchFor(u"1"_s);
    typeInto(mScreen, u"txtname"_s, u"One Renamed"_s);
    mApp->messages.answers << Answer::Cancel;
    // With Cancel queued, the close is refused and the window stays open with its edit.
    mScreen->close();
    QVERIFY(mScreen->isVisible());
    mApp->messages.answers << Answer::Yes;
    mScreen->close();
    // With Yes queued, the rename is stored first and then every screen unloads.
    QTRY_VERIFY(mApp->screens->loadedNames().isEmpty());
    QCOMPARE(stored(*mApp->database, u"1"_s, u"Full Name"_s), u"One Renamed"_s);
}

// Tab walks each row left to right, the record column top to bottom, then
// the documents column, then the buttons at the bottom.
void TestRecordSafety::tabFollowsTheReadingOrder()
{
    showMainScreen();
    choose(mScreen, u"Updatetrecord"_s);
    const QStringList expected{
        u"txtsearch"_s, u"btnsearch"_s, u"txtid"_s, u"txtname"_s, u"genderopt1"_s,
        u"txtgender"_s, u"castopt1"_s, u"txtcastmain"_s, u"txtcastsub"_s, u"dobpiker"_s,
        u"txtage"_s, u"btnagecalculate"_s, u"Combo1"_s, u"btnpbcalculate"_s, u"txtpb"_s,
        u"txtsalery"_s, u"txtgp"_s, u"txtcontactnumber"_s, u"txtadd"_s, u"btnphotoupload"_s,
        u"txtimgpath"_s, u"btnmarksheetupload"_s, u"txtmarksheetpath"_s, u"btnrcupload"_s,
        u"txtrcpath"_s, u"btnccupload"_s, u"txtccpath"_s, u"btnacupload"_s, u"txtacpath"_s,
        u"txtadharnumber"_s, u"dojpiker"_s, u"btnupdate"_s};
    // The walk starts at the search box, the first name in the expected order.
    QWidget *focus = box(u"txtsearch"_s);
    focus->setFocus();
    QStringList walked{focus->objectName()};
    // The step limit (96 for the 32 expected names) ends a focus cycle that never reaches
    // btnupdate, so it fails the comparison instead of looping forever.
    for (int step = 0; walked.size() < expected.size() && step < 3 * expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        // The pickers' and the combo box's inner editors stand for them; Tab
        // first walks a picker's day, month and year.
        while (now && now->objectName().isEmpty() && now->parentWidget())
            now = now->parentWidget();
        // Repeated names are dropped, so a picker's three sections count once, and each option
        // group shows up only as its first button.
        if (now && now->objectName() != walked.last())
            walked << now->objectName();
    }
    QCOMPARE(walked, expected);
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestRecordSafety)

#include "tst_recordsafety.moc"
