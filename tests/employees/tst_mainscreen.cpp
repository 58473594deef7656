// The main screen driven as the operator drives it: layouts, registration,
// update, search, moves, delete and the derived fields.

#include "appfixture.h"
#include "credentials.h"
#include "datacontrol.h"
#include "schema.h"

#include <algorithm>

#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// Writes the given employees straight into the employees table, without the screen, so a test
// starts from a known register; each Fields entry is one row given by column name.
void seed(const Database &database, const QList<Fields> &employees)
{
    addRows(database, Schema::employees(), employees);
}

// Expected states of a layout, written out from the screen's description.
struct Expect
{
    // Object names separated by single spaces; checkLayout splits on one space, so a doubled,
    // leading or trailing space yields an empty name to look up.
    const char *controls;
    // An empty optional skips that check. This member has no default, so every brace initializer
    // must give it, even as std::nullopt.
    std::optional<bool> shown;
    std::optional<bool> enabled = std::nullopt;
    // Compared with the readOnly property. A widget without that property gives an invalid
    // QVariant, whose toBool is false, so locked=false passes for it and locked=true fails.
    std::optional<bool> locked = std::nullopt;
};

// The fourteen record fields. txtadd is filled as a QPlainTextEdit in registersAnEmployee, so the
// loop in startStateAndDesignationList that reads QLineEdit text skips it.
const char *const recordBoxes = "txtid txtname txtgender txtcastmain txtcastsub txtdob txtage "
                                "txtsalery txtcontactnumber txtadd txtdoj txtadharnumber txtpb txtgp";
// The five upload buttons, which the layouts enable or disable as one group.
const char *const uploads = "btnphotoupload btnmarksheetupload btnrcupload btnccupload btnacupload";

} // namespace

// init and cleanup run around every test function and every data row, so each row gets a fresh
// AppFixture: its own database, clock and message log. mScreen is set by each test through show.
class TestMainScreen : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any fixture exists, so every screen formats numbers and dates in one fixed
    // locale.
    void initTestCase();
    // Qt calls this before each row of layouts, payAndCountsAreChecked and search as well, so rows
    // share no state.
    void init();
    void cleanup();

    void layouts_data();
    void layouts();
    void startStateAndDesignationList();
    void registersAnEmployee();
    void secondStoreOfAnIdIsRefused();
    void payAndCountsAreChecked_data();
    void payAndCountsAreChecked();
    void updateKeepsTheStoredDates();
    void search_data();
    void search();
    void movesAtBothEnds();
    void movesOnAnEmptyTable();
    void photoFollowsTheRow();
    void deleteAnsweredYesAndNo();
    void clearedBoxesAreNeverStored();
    void logoutKeepsTheScreenAsItWas();
    void fitsASmallScreen();

private:
    // Lookups by object name in the current screen; mScreen must be set by show before they are
    // used.
    QWidget *widget(const QString &name) { return control<QWidget>(mScreen, name); }
    QLineEdit *box(const QString &name) { return control<QLineEdit>(mScreen, name); }
    // Searches through the screen's own controls: the id goes into the search box, then Search is
    // pressed.
    void searchFor(const QString &id);
    // Checks each listed control against every set field of its group. A control named in two
    // groups is checked against both groups, so their settings must agree.
    void checkLayout(const QList<Expect> &expectations);

    std::unique_ptr<AppFixture> mApp;
    // Not owned; it points into the fixture's widgets and is only valid while mApp lives.
    Screen *mScreen = nullptr;
    // Lives as long as the test object, so files written here outlast the per-test fixture.
    QTemporaryDir mFiles;
};

void TestMainScreen::initTestCase()
{
    // en_US makes "42,000.50" a grouped amount with two decimals in payAndCountsAreChecked.
    QLocale::setDefault(QLocale(u"en_US"_s));
}

void TestMainScreen::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    // A fresh fixture per test function or data row; nothing typed, stored or answered carries
    // over.
    mApp = std::make_unique<AppFixture>();
}

void TestMainScreen::cleanup()
{
    // The fixture is released first and the pointer cleared after it, so no later test can reach a
    // widget of a destroyed fixture.
    mApp.reset();
    mScreen = nullptr;
}

void TestMainScreen::searchFor(const QString &id)
{
    typeInto(mScreen, u"txtsearch"_s, id);
    click(mScreen, u"btnsearch"_s);
}

// A failure message names the control and which property differed, for example "btnsave shown".
void TestMainScreen::checkLayout(const QList<Expect> &expectations)
{
    for (const Expect &expect : expectations) {
        // fromLatin1 is enough because every name is plain ASCII.
        for (const QString &name : QString::fromLatin1(expect.controls).split(u' ')) {
            QWidget *control = widget(name);
            const QByteArray what = name.toLatin1();
            if (expect.shown)
                QVERIFY2(control->isVisible() == *expect.shown, what + " shown");
            if (expect.enabled)
                QVERIFY2(control->isEnabled() == *expect.enabled, what + " enabled");
            if (expect.locked)
                QVERIFY2(control->property("readOnly").toBool() == *expect.locked, what + " locked");
        }
    }
}

// Each row lists the menu entries to choose, in order, the dialog answers to queue, and the layout
// groups expected afterwards.
void TestMainScreen::layouts_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QList<Expect>>("expected");

    // At start every record box is read-only. The text date boxes and all navigation, search and
    // table controls are hidden, while the date pickers, Save and the designation list are shown.
    // Combo1 is shown and enabled yet still read-only, per the last group.
    const QList<Expect> start{
        {recordBoxes, std::nullopt, std::nullopt, true},
        {"txtid txtname txtgender txtcastmain txtcastsub txtage txtsalery txtcontactnumber txtadd "
         "txtadharnumber txtpb txtgp txtimgpath txtmarksheetpath txtrcpath txtccpath txtacpath "
         "imgbox dobpiker dojpiker frmclock",
         true},
        {"txtdob txtdoj lblattendance txtattendance lblsearch txtsearch btnsearch btnnext "
         "btnprevious btnfirst btnlast btnupdate btndelete datatable btnhidetable lbltime",
         false},
        {"Combo1 btnsave genderopt1 genderopt2 genderopt3 castopt1 castopt2 castopt3", true, true},
        {"btnagecalculate btnpbcalculate", true, false},
        {uploads, true, false},
        {"Combo1 txtattendance txtimgpath txtmarksheetpath txtrcpath txtccpath txtacpath",
         std::nullopt, std::nullopt, true},
    };
    // updating is true for Update Record. Then the search controls and Update are shown and Save
    // is hidden. New Registration is the reverse. Every other group is the same for both.
    auto editing = [](bool updating) {
        return QList<Expect>{
            {recordBoxes, std::nullopt, std::nullopt, false},
            {"Combo1", true, true, false},
            {"lblattendance txtattendance txtdob txtdoj btnnext btnprevious btnfirst btnlast "
             "btndelete datatable btnhidetable",
             false},
            {"btnagecalculate dobpiker dojpiker", true, true},
            {"btnpbcalculate", std::nullopt, true},
            {uploads, std::nullopt, true},
            {"lblsearch txtsearch btnsearch btnupdate", updating},
            {"btnsave", !updating},
            {"txtattendance txtimgpath txtacpath", std::nullopt, std::nullopt, true},
        };
    };
    // After Search Employee the record is view-only: boxes locked, pickers and calculators
    // disabled, and the navigation, search and text date boxes shown.
    const QList<Expect> search{
        {"lblattendance txtattendance btnagecalculate dobpiker dojpiker btnsave btndelete "
         "btnupdate datatable btnhidetable",
         false},
        {"txtdob txtdoj lblsearch txtsearch btnsearch btnnext btnprevious btnfirst btnlast", true},
        {"Combo1", true, false},
        {"btnagecalculate btnpbcalculate dobpiker dojpiker", std::nullopt, false},
        {uploads, std::nullopt, false},
        {recordBoxes, std::nullopt, std::nullopt, true},
    };
    // Yes is the answer to the confirmation that choosing Delete Record asks. Afterwards the
    // search controls and Delete are shown and moves are hidden.
    const QList<Expect> deleteYes{
        {"lblattendance txtattendance dobpiker dojpiker lblsearch txtsearch btnsearch btndelete "
         "Combo1",
         true},
        {"btnagecalculate txtdob txtdoj btnnext btnprevious btnfirst btnlast btnsave btnupdate "
         "datatable btnhidetable",
         false},
    };
    // Combo1 appears twice: the group above requires it shown, and this one requires it disabled.
    const QList<Expect> deleteNo{
        {"lblsearch txtsearch btnsearch btnnext btnprevious btnfirst btnlast btndelete btnupdate "
         "datatable btnhidetable",
         false},
        {"btnsave Combo1", true},
        {"Combo1", std::nullopt, false},
    };
    QTest::newRow("start") << QStringList() << QList<Answer>() << start;
    QTest::newRow("New Registration") << QStringList{u"newregistration"_s} << QList<Answer>()
                                      << editing(false);
    QTest::newRow("Update Record") << QStringList{u"Updatetrecord"_s} << QList<Answer>()
                                   << editing(true);
    QTest::newRow("Search Employee") << QStringList{u"searchemployee"_s} << QList<Answer>() << search;
    // One queued Yes: the Delete Record entry asks its question while it is being chosen.
    QTest::newRow("Delete Record, Yes") << QStringList{u"deleterecord"_s}
                                        << QList<Answer>{Answer::Yes} << deleteYes;
    QTest::newRow("Delete Record, No after a search")
        << QStringList{u"searchemployee"_s, u"deleterecord"_s} << QList<Answer>{Answer::No}
        << deleteNo;
}

void TestMainScreen::layouts()
{
    QFETCH(QStringList, entries);
    QFETCH(QList<Answer>, answers);
    QFETCH(QList<Expect>, expected);
    mScreen = mApp->show(u"mainscreen"_s);
    // Answers are queued before any entry is chosen, because a question is asked during choose and
    // takes its answer from the queue.
    for (Answer answer : answers)
        mApp->messages.answers.enqueue(answer);
    for (const QString &entry : entries)
        choose(mScreen, entry);
    checkLayout(expected);
}

void TestMainScreen::startStateAndDesignationList()
{
    // The seeded attendance of 4 is never shown: with no employee current, the attendance box
    // stays empty.
    seed(*mApp->database, {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha"_s}, {u"Attendance"_s, u"4"_s}}});
    // The clock is set before show, so the first label text already reads this time.
    mApp->clock.set(QDateTime(QDate(2026, 5, 1), QTime(14, 3, 9)));
    mScreen = mApp->show(u"mainscreen"_s);
    QCOMPARE(mScreen->windowTitle(), u"Corvane / Mainscreen"_s);
    QCOMPARE(control<QLabel>(mScreen, u"lblclock"_s)->text(), u"14:03:09"_s);
    for (const QString &name : QString::fromLatin1(recordBoxes).split(u' '))
        if (name != u"txtadd")
            QVERIFY2(box(name)->text().isEmpty(), qPrintable(name));
    // No employee is current behind the empty boxes.
    QCOMPARE(box(u"txtattendance"_s)->text(), QString());
    // With no employee loaded, the birth picker shows this fixed date.
    QCOMPARE(control<QDateEdit>(mScreen, u"dobpiker"_s)->date(), QDate(2017, 12, 24));

    // keyClicks sends real key events, which a read-only QLineEdit ignores. Calling setText would
    // have bypassed the lock.
    QTest::keyClicks(box(u"txtname"_s), u"typed"_s);
    QCOMPARE(box(u"txtname"_s)->text(), QString());

    auto *designations = control<QComboBox>(mScreen, u"Combo1"_s);
    // Eleven designations; only the ends and the two middle entries are spot-checked.
    QCOMPARE(designations->count(), 11);
    QCOMPARE(designations->itemText(0), u"Clerk"_s);
    QCOMPARE(designations->itemText(5), u"Assistant Genreral Manager"_s);
    QCOMPARE(designations->itemText(6), u"Deputy Genreral Manager"_s);
    QCOMPARE(designations->itemText(10), u"President"_s);

    QStringList menu;
    // Actions come back in menu-bar order, so the comparison below also fixes their order.
    for (QAction *action : mScreen->findChild<QMenuBar *>()->actions())
        menu << action->objectName();
    // The twelve entries of the design, in their order, then the office's menu.
    QCOMPARE(menu, (QStringList{u"newregistration"_s, u"searchemployee"_s, u"Updatetrecord"_s,
                                u"deleterecord"_s, u"showalldata"_s, u"printemployeedetail"_s,
                                u"calculatesalary"_s, u"markattendance"_s, u"refresh"_s,
                                u"logout"_s, u"Help"_s, u"about"_s, u"office"_s}));
}

void TestMainScreen::registersAnEmployee()
{
    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"newregistration"_s);
    // Choosing New Registration shows exactly one plain message, and it moves the focus to the id
    // box.
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text, u"Start filling all the Information inside feilds."_s);
    QCOMPARE(mApp->messages.last().title, u"New Admission"_s);
    QCOMPARE(mApp->messages.last().style, MessageStyle::Plain);
    QTRY_VERIFY(box(u"txtid"_s)->hasFocus());
    // A new registration starts its attendance at 0, unlike the empty box at start.
    QCOMPARE(box(u"txtattendance"_s)->text(), u"0"_s);

    typeInto(mScreen, u"txtid"_s, u"7"_s);
    typeInto(mScreen, u"txtname"_s, u"Asha Rao"_s);
    // Each gender and caste pair is clicked twice; the second click wins, so the stored row holds
    // genderopt2 as "Female" and castopt2 as "Sc/St".
    click(mScreen, u"genderopt1"_s);
    click(mScreen, u"genderopt2"_s);
    click(mScreen, u"castopt1"_s);
    click(mScreen, u"castopt2"_s);
    typeInto(mScreen, u"txtcastsub"_s, u"Koli"_s);
    control<QDateEdit>(mScreen, u"dobpiker"_s)->setDate(QDate(1990, 12, 15));
    control<QDateEdit>(mScreen, u"dojpiker"_s)->setDate(QDate(2017, 1, 2));
    // The age is not typed: this button fills txtage, and 27 ends up stored.
    click(mScreen, u"btnagecalculate"_s);
    // Index 3 is "Senior Manager". The pay-band button then fills "31,705 - 45,950" and grade pay
    // 1500, as the stored row shows.
    control<QComboBox>(mScreen, u"Combo1"_s)->setCurrentIndex(3);
    click(mScreen, u"btnpbcalculate"_s);
    typeInto(mScreen, u"txtsalery"_s, u"42000"_s);
    typeInto(mScreen, u"txtcontactnumber"_s, u"98765 43210"_s);
    QTest::keyClicks(control<QPlainTextEdit>(mScreen, u"txtadd"_s), u"12 M.G. Road, Pune"_s);
    typeInto(mScreen, u"txtadharnumber"_s, u"1234 5678 9012"_s);
    // Cleared so last() is the save result, not the earlier registration notice.
    mApp->messages.clear();
    click(mScreen, u"btnsave"_s);
    QCOMPARE(mApp->messages.last().text, u"Saved Sucessfully"_s);
    QCOMPARE(mApp->messages.last().title, u"Sucessfull"_s);
    QCOMPARE(mApp->messages.last().style, MessageStyle::Plain);

    // The stored order is id, name, gender, caste, sub-caste, pay, contact, address, number, age,
    // birth and joining dates, designation, band, grade pay, attendance, then five empty file
    // paths. Dates are written here as day/month/year with two-digit fields.
    QCOMPARE(storedRow(*mApp->database, u"7"_s),
             (QStringList{u"7"_s, u"Asha Rao"_s, u"Female"_s, u"Sc/St"_s, u"Koli"_s, u"42000"_s,
                          u"98765 43210"_s, u"12 M.G. Road, Pune"_s, u"1234 5678 9012"_s, u"27"_s,
                          u"15/12/1990"_s, u"02/01/2017"_s, u"Senior Manager"_s,
                          u"31,705 - 45,950"_s, u"1500"_s, u"0"_s, u""_s, u""_s, u""_s, u""_s,
                          u""_s}
              + noStatutoryDetails()));
    QVERIFY(control<QRadioButton>(mScreen, u"genderopt2"_s)->isChecked());
}

void TestMainScreen::secondStoreOfAnIdIsRefused()
{
    // Id 7 is taken before the screen opens, so the first attempt collides.
    seed(*mApp->database, {{{u"id"_s, u"7"_s}, {u"Full Name"_s, u"First"_s}}});
    mScreen = mApp->show(u"mainscreen"_s);
    // A duplicate id, an empty id and a non-numeric id are each refused the same way.
    for (const QString &id : {u"7"_s, u""_s, u"seven"_s}) {
        choose(mScreen, u"newregistration"_s);
        typeInto(mScreen, u"txtid"_s, id);
        typeInto(mScreen, u"txtname"_s, u"Second"_s);
        mApp->messages.clear();
        click(mScreen, u"btnsave"_s);
        QCOMPARE(mApp->messages.last().text, u"Failed to save try again"_s);
        QCOMPARE(mApp->messages.last().title, u"failed"_s);
        QCOMPARE(mApp->messages.last().style, MessageStyle::Information);
        QTRY_VERIFY(widget(u"btnsave"_s)->hasFocus());
        // A refused save keeps what was typed.
        QCOMPARE(box(u"txtname"_s)->text(), u"Second"_s);
    }
    // A fresh DataControl counts rows straight from the database: still only the seeded one.
    QCOMPARE(DataControl(*mApp->database, Schema::employees()).recordCount(), 1);

    // The pending row stays: with a free id the same press stores it.
    typeInto(mScreen, u"txtid"_s, u"8"_s);
    // No new registration is chosen before this press: the name "Second" from the last refused
    // attempt is still in the boxes and is stored under the new id.
    click(mScreen, u"btnsave"_s);
    QCOMPARE(mApp->messages.last().text, u"Saved Sucessfully"_s);
    QCOMPARE(stored(*mApp->database, u"8"_s, u"Full Name"_s), u"Second"_s);
}

// As the import checks them: the field is named, nothing is stored, and an
// amount typed in the locale's form is stored in the one form of the register.
void TestMainScreen::payAndCountsAreChecked_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    // When result starts with "<field>:" the row expects a refusal and holds the reason appended
    // to the message. Otherwise it holds the value expected in the database.
    QTest::addColumn<QString>("result"); // stored, or the reason under the message
    QTest::newRow("negative basic pay") << u"txtsalery"_s << u"-5000"_s << u"Salary (Basic Pay)"_s
        << u"Salary (Basic Pay): \"-5000\" is a negative amount; pay is 0 or more"_s;
    QTest::newRow("negative grade pay") << u"txtgp"_s << u"-1000"_s << u"Grade Pay"_s
        << u"Grade Pay: \"-1000\" is a negative amount; pay is 0 or more"_s;
    QTest::newRow("no amount") << u"txtsalery"_s << u"42k"_s << u"Salary (Basic Pay)"_s
        << u"Salary (Basic Pay): \"42k\" is not an amount"_s;
    QTest::newRow("age in letters") << u"txtage"_s << u"thirty"_s << u"Age"_s
        << u"Age: \"thirty\" is not an age in whole years from 0 to 150"_s;
    const QString hidden = u"Full Name: holds the character U+%1 (a control character, an escape "
                           "sequence or a bidi override), which no text may hold"_s;
    QTest::newRow("escape sequence in a name") << u"txtname"_s << u"Asha\u001b[2J"_s
                                               << u"Full Name"_s << hidden.arg(u"001B"_s);
    QTest::newRow("bidi override in a name") << u"txtname"_s << u"Asha\u202eoaR"_s
                                             << u"Full Name"_s << hidden.arg(u"202E"_s);
    // 201 characters is one past the 200-character limit named in the reason.
    QTest::newRow("name too long") << u"txtname"_s << QString(201, u'a') << u"Full Name"_s
        << u"Full Name: the name is longer than 200 characters"_s;
    // Under the en_US locale set in initTestCase, the grouping comma is dropped and the trailing
    // zero trimmed: "42,000.50" is stored as "42000.5".
    QTest::newRow("grouped, two decimals") << u"txtsalery"_s << u"42,000.50"_s
                                           << u"Salary (Basic Pay)"_s << u"42000.5"_s;
    // Zero is accepted and stored as "0", so only amounts below zero are refused as negative.
    QTest::newRow("no pay yet") << u"txtsalery"_s << u"0"_s << u"Salary (Basic Pay)"_s << u"0"_s;
}

void TestMainScreen::payAndCountsAreChecked()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, result);
    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"newregistration"_s);
    typeInto(mScreen, u"txtid"_s, u"7"_s);
    typeInto(mScreen, u"txtname"_s, u"Asha Rao"_s);
    // What cannot be typed is pasted.
    const bool printable = std::all_of(typed.cbegin(), typed.cend(),
                                       [](QChar c) { return c >= u' ' && c <= u'~'; });
    if (printable) {
        typeInto(mScreen, box, typed);
    } else {
        // this-> is needed because the local QString named box hides the member function.
        // selectAll makes insert replace rather than append.
        this->box(box)->selectAll();
        this->box(box)->insert(typed);
    }
    mApp->messages.clear();
    click(mScreen, u"btnsave"_s);
    // For a refusal: the reason follows the fixed text on a new line, no row with id 7 exists, and
    // the box still holds the refused text.
    if (result.startsWith(field + u':')) {
        QCOMPARE(mApp->messages.last().text, u"Failed to save try again\n"_s + result);
        QCOMPARE(storedRow(*mApp->database, u"7"_s), QStringList());
        QCOMPARE(this->box(box)->text(), typed);
    } else {
        QCOMPARE(mApp->messages.last().text, u"Saved Sucessfully"_s);
        QCOMPARE(stored(*mApp->database, u"7"_s, field), result);
    }
}

void TestMainScreen::updateKeepsTheStoredDates()
{
    // The dates are seeded as month/day/year without padding, unlike what a new registration
    // writes. The test checks they come back unchanged after an update.
    seed(*mApp->database, {{{u"id"_s, u"1"_s}, {u"Date of Birth"_s, u"3/4/1980"_s}},
                           {{u"id"_s, u"4"_s},
                            {u"Contact Number"_s, u"555"_s},
                            {u"Date of Birth"_s, u"11/17/1946"_s},
                            {u"Date of Joining"_s, u"6/28/1971"_s}}});
    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"Updatetrecord"_s);
    searchFor(u"4"_s);
    QCOMPARE(box(u"txtcontactnumber"_s)->text(), u"555"_s);
    QCOMPARE(control<QDateEdit>(mScreen, u"dobpiker"_s)->date(), QDate(1946, 11, 17));
    typeInto(mScreen, u"txtcontactnumber"_s, u"98200 00000"_s);
    mApp->messages.clear();
    // Only the contact number was edited. Both dates of row 4 and the whole of row 1 must keep
    // their stored text.
    click(mScreen, u"btnupdate"_s);
    QCOMPARE(mApp->messages.last().text, u"updated Sucessfully"_s);
    QCOMPARE(mApp->messages.last().title, u"Sucessfull"_s);
    QCOMPARE(stored(*mApp->database, u"4"_s, u"Contact Number"_s), u"98200 00000"_s);
    QCOMPARE(stored(*mApp->database, u"4"_s, u"Date of Birth"_s), u"11/17/1946"_s);
    QCOMPARE(stored(*mApp->database, u"4"_s, u"Date of Joining"_s), u"6/28/1971"_s);
    QCOMPARE(stored(*mApp->database, u"1"_s, u"Date of Birth"_s), u"3/4/1980"_s);

    // A failed update says so, and why, without an icon and keeps the focus
    // on Update; the refused edit does not stay pending.
    DataControl other(*mApp->database, Schema::employees());
    // A second DataControl deletes row 4 behind the screen, so the screen's next update targets a
    // row that is gone.
    other.find(u"id=4"_s);
    other.remove();
    typeInto(mScreen, u"txtcontactnumber"_s, u"1"_s);
    click(mScreen, u"btnupdate"_s);
    QCOMPARE(mApp->messages.last().text,
             u"Failed to Update\nAnother user deleted this employee since you opened it."_s);
    QCOMPARE(mApp->messages.last().title, u"Failed"_s);
    QCOMPARE(mApp->messages.last().style, MessageStyle::Plain);
    QTRY_VERIFY(widget(u"btnupdate"_s)->hasFocus());
    // The refused edit is not kept: the contact box is empty after the failure.
    QCOMPARE(box(u"txtcontactnumber"_s)->text(), QString());
    choose(mScreen, u"newregistration"_s);
    QCOMPARE(mApp->messages.last().text, u"Start filling all the Information inside feilds."_s);
    typeInto(mScreen, u"txtid"_s, u"5"_s);
    // This save proves that neither row 4 nor the refused contact "1" comes back when another
    // employee is stored.
    click(mScreen, u"btnsave"_s);
    QCOMPARE(mApp->messages.last().text, u"Saved Sucessfully"_s);
    QCOMPARE(storedRow(*mApp->database, u"4"_s), QStringList());
    QCOMPARE(stored(*mApp->database, u"5"_s, u"Contact Number"_s), QString());
}

namespace {
// Expected for text that is not read as a number, with the title "Error".
const QString notANumber = u"Error detected While Searching record please try again"_s;
// Expected for a number that matches no stored id, with the title lowercase "error".
const QString missing = u"Record does not exist"_s;
} // namespace

void TestMainScreen::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << u""_s << notANumber << QString();
    QTest::newRow("abc") << u"abc"_s << notANumber << QString();
    // "0", "-2" and "2.5" all get the missing message rather than the not-a-number one, so each is
    // taken as a number with no matching row.
    QTest::newRow("0") << u"0"_s << missing << QString();
    QTest::newRow("negative") << u"-2"_s << missing << QString();
    QTest::newRow("fraction") << u"2.5"_s << missing << QString();
    QTest::newRow("deleted") << u"3"_s << missing << QString();
    QTest::newRow("beyond the ids") << u"99"_s << missing << QString();
    QTest::newRow("existing") << u"2"_s << QString() << u"Two"_s;
    // Id 5 is still found after id 3 is deleted.
    QTest::newRow("highest after a delete") << u"5"_s << QString() << u"Five"_s;
}

void TestMainScreen::search()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, name);
    seed(*mApp->database, {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"One"_s}},
                           {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Two"_s}},
                           {{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Three"_s}},
                           {{u"id"_s, u"4"_s}, {u"Full Name"_s, u"Four"_s}},
                           {{u"id"_s, u"5"_s}, {u"Full Name"_s, u"Five"_s}}});
    DataControl other(*mApp->database, Schema::employees());
    // Row 3 is deleted before the screen opens, so its id is a gap between stored rows.
    other.find(u"id=3"_s);
    other.remove();

    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"searchemployee"_s);
    // A first search makes employee 4 current, so each failed search can be seen either keeping or
    // dropping it.
    searchFor(u"4"_s);
    QCOMPARE(box(u"txtname"_s)->text(), u"Four"_s);
    searchFor(typed);
    QVERIFY(widget(u"txtattendance"_s)->isVisible());
    if (message.isEmpty()) {
        QVERIFY(mApp->messages.shown.isEmpty());
        QCOMPARE(box(u"txtname"_s)->text(), name);
        QCOMPARE(box(u"txtsearch"_s)->text(), typed);
        return;
    }
    // Exactly one message on a failed search, after which the search box is emptied and given the
    // focus.
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text, message);
    QCOMPARE(mApp->messages.last().title,
             message == u"Record does not exist"_s ? u"error"_s : u"Error"_s);
    QCOMPARE(box(u"txtsearch"_s)->text(), QString());
    QTRY_VERIFY(box(u"txtsearch"_s)->hasFocus());
    // Text that is no number searches nothing; a lookup that found nobody
    // leaves no employee shown, and the next move starts from the first row.
    QCOMPARE(box(u"txtname"_s)->text(), message == missing ? QString() : u"Four"_s);
    // After a missing id, Next shows the first row, One, rather than the row after 4.
    if (message == missing) {
        click(mScreen, u"btnnext"_s);
        QCOMPARE(box(u"txtname"_s)->text(), u"One"_s);
    }
}

void TestMainScreen::movesAtBothEnds()
{
    seed(*mApp->database, {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"One"_s}},
                           {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Two"_s}}});
    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"searchemployee"_s);
    // An empty name means the boxes are cleared. A null message means no dialog is expected; focus
    // then names the control that must hold the focus after the dialog.
    struct Step { const char *button; const char *name; const char *message; const char *focus; };
    // Traced with two rows: Last shows Two; one Next past the end silently clears the boxes; a
    // second Next complains and moves focus to Previous; Previous then returns to Two. The start
    // end mirrors this.
    const Step steps[] = {
        {"btnlast", "Two", nullptr, nullptr},
        {"btnnext", "", nullptr, nullptr},
        {"btnnext", "", "Recoed not found", "btnprevious"},
        {"btnprevious", "Two", nullptr, nullptr},
        {"btnfirst", "One", nullptr, nullptr},
        {"btnprevious", "", nullptr, nullptr},
        {"btnprevious", "", "Recoed not found", "btnnext"},
        {"btnnext", "One", nullptr, nullptr},
    };
    for (const Step &step : steps) {
        mApp->messages.clear();
        click(mScreen, QString::fromLatin1(step.button));
        QCOMPARE(box(u"txtname"_s)->text(), QString::fromLatin1(step.name));
        if (!step.message) {
            // The button name labels the failure when an unexpected dialog appears.
            QVERIFY2(mApp->messages.shown.isEmpty(), step.button);
            continue;
        }
        QCOMPARE(mApp->messages.last().text, QString::fromLatin1(step.message));
        QCOMPARE(mApp->messages.last().title, u"Not found"_s);
        QCOMPARE(mApp->messages.last().style, MessageStyle::Plain);
        QTRY_VERIFY(widget(QString::fromLatin1(step.focus))->hasFocus());
    }
}

void TestMainScreen::movesOnAnEmptyTable()
{
    // An empty table: First and Last each report an end at once and move the focus to the opposite
    // button.
    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"searchemployee"_s);
    click(mScreen, u"btnfirst"_s);
    QCOMPARE(mApp->messages.last().text, u"This is the first Record"_s);
    QCOMPARE(mApp->messages.last().title, u"First record"_s);
    QTRY_VERIFY(widget(u"btnlast"_s)->hasFocus());
    click(mScreen, u"btnlast"_s);
    QCOMPARE(mApp->messages.last().text, u"This is last record"_s);
    QCOMPARE(mApp->messages.last().title, u"Last record"_s);
    QTRY_VERIFY(widget(u"btnfirst"_s)->hasFocus());
}

void TestMainScreen::photoFollowsTheRow()
{
    const QString photo = mFiles.filePath(u"asha.png"_s);
    // A 40×50 image saved as PNG, a format Qt picks from the suffix. The save must succeed, or row
    // 1 would also point at a missing file.
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(photo));
    // Row 1 has a readable photo, row 2 a path to a file never written, and row 3 no photo at all.
    seed(*mApp->database, {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha"_s}, {u"Photo"_s, photo}},
                           {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Gone"_s},
                            {u"Photo"_s, mFiles.filePath(u"missing.jpg"_s)}},
                           {{u"id"_s, u"3"_s}, {u"Full Name"_s, u"None"_s}}});
    mScreen = mApp->show(u"mainscreen"_s);
    auto *picture = control<QLabel>(mScreen, u"imgbox"_s);
    choose(mScreen, u"searchemployee"_s);
    searchFor(u"1"_s);
    QVERIFY(!picture->pixmap().isNull());
    QVERIFY(mApp->messages.shown.isEmpty());

    // Row 2 still loads its name, but its missing photo is reported with the search error text,
    // and the search box is cleared.
    searchFor(u"2"_s);
    QCOMPARE(box(u"txtname"_s)->text(), u"Gone"_s);
    QCOMPARE(mApp->messages.last().text, u"Error detected While Searching record please try again"_s);
    QCOMPARE(box(u"txtsearch"_s)->text(), QString());

    mApp->messages.clear();
    click(mScreen, u"btnlast"_s);
    QCOMPARE(box(u"txtname"_s)->text(), u"None"_s);
    // Row 3 has no photo, so the label is cleared, not left showing an earlier picture.
    QVERIFY(picture->pixmap().isNull());
    QVERIFY(mApp->messages.shown.isEmpty());
    // Moving onto row 2 shows its name and still gives the not-found message.
    click(mScreen, u"btnprevious"_s);
    QCOMPARE(box(u"txtname"_s)->text(), u"Gone"_s);
    QCOMPARE(mApp->messages.last().text, u"Recoed not found"_s);
}

void TestMainScreen::deleteAnsweredYesAndNo()
{
    seed(*mApp->database, {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"One"_s}},
                           {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Two"_s}}});
    mScreen = mApp->show(u"mainscreen"_s);
    // The Yes answers the question that choosing Delete Record asks.
    mApp->messages.answers.enqueue(Answer::Yes);
    choose(mScreen, u"deleterecord"_s);
    QCOMPARE(mApp->messages.last().text, u"Are You Sure You want to delete Record ?"_s);
    QCOMPARE(mApp->messages.last().title, u"Delete Record"_s);
    QCOMPARE(mApp->messages.last().style, MessageStyle::YesNo);
    searchFor(u"2"_s);

    mApp->messages.clear();
    mApp->messages.answers.enqueue(Answer::No);
    // Each press of Delete asks a confirmation first, answered from the queue. After the clear,
    // shown[0] is that question and shown[1] is "Record Not Deleted".
    click(mScreen, u"btndelete"_s);
    QCOMPARE(mApp->messages.last().text, u"Record Not Deleted"_s);
    QCOMPARE(mApp->messages.last().title, u"Canceld"_s);
    QCOMPARE(DataControl(*mApp->database, Schema::employees()).recordCount(), 2);

    mApp->messages.answers.enqueue(Answer::Yes);
    click(mScreen, u"btndelete"_s);
    // The Yes press adds its confirmation at index 2, followed by "Record Deleted".
    QCOMPARE(mApp->messages.shown.at(2).text, u"Confirm You Want to Delete"_s);
    QCOMPARE(mApp->messages.shown.at(2).title, u"Confermation"_s);
    QCOMPARE(mApp->messages.last().text, u"Record Deleted"_s);
    QCOMPARE(mApp->messages.last().title, u"Sucessfull"_s);
    QVERIFY(storedRow(*mApp->database, u"2"_s).isEmpty());
    QCOMPARE(stored(*mApp->database, u"1"_s, u"Full Name"_s), u"One"_s);

    // Nothing is current after a delete: a second Delete deletes nothing.
    QCOMPARE(box(u"txtname"_s)->text(), QString());
    mApp->messages.clear();
    mApp->messages.answers.enqueue(Answer::Yes);
    click(mScreen, u"btndelete"_s);
    // Only one message, so no confirmation is asked, and the queued Yes is left unused.
    QCOMPARE(mApp->messages.shown.size(), 1);
    QVERIFY(mApp->messages.last().text.startsWith(u"No employee is shown, so nothing was deleted."_s));
    QCOMPARE(mApp->messages.last().title, u"Mirelo"_s);
    QCOMPARE(DataControl(*mApp->database, Schema::employees()).recordCount(), 1);
}

void TestMainScreen::clearedBoxesAreNeverStored()
{
    // Row 1 stores an empty photo path. Moving onto it and off again clears and refills the boxes,
    // and none of that may be written back.
    seed(*mApp->database, {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"One"_s}, {u"Photo"_s, u""_s}},
                           {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Two"_s}}});
    // Captured before the screen opens, so the comparison covers everything the screen might
    // write.
    const QStringList before = storedRow(*mApp->database, u"1"_s);
    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"searchemployee"_s);
    click(mScreen, u"btnnext"_s);
    QCOMPARE(box(u"txtname"_s)->text(), u"One"_s);
    click(mScreen, u"btnnext"_s);
    QCOMPARE(box(u"txtname"_s)->text(), u"Two"_s);
    QCOMPARE(storedRow(*mApp->database, u"1"_s), before);
}

void TestMainScreen::logoutKeepsTheScreenAsItWas()
{
    // A login account exists, so the screen that logout opens has a user to accept.
    addCredentials(*mApp->database, u"office"_s, u"Secret1"_s);
    seed(*mApp->database, {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"One"_s}},
                           {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Two"_s}}});
    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"searchemployee"_s);
    click(mScreen, u"btnlast"_s);
    // Stored elsewhere; the screen reads it at its next Refresh.
    seed(*mApp->database, {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Three"_s}}});
    choose(mScreen, u"logout"_s);
    QVERIFY(!mScreen->isVisible());
    QVERIFY(mApp->loaded(u"loginscreen"_s));
    QVERIFY(mApp->loaded(u"loginscreen"_s)->isVisible());
    // Showing the main screen again returns the same widget. It is still on Two with moves
    // visible, and its designation list has not been filled a second time: it still has 11
    // entries.
    QCOMPARE(mApp->show(u"mainscreen"_s), mScreen);
    QCOMPARE(box(u"txtname"_s)->text(), u"Two"_s);
    QVERIFY(widget(u"btnnext"_s)->isVisible());
    QCOMPARE(control<QComboBox>(mScreen, u"Combo1"_s)->count(), 11);

    // Refresh rereads the table: it shows the first row, and Last now reaches row 3, which was
    // stored after the screen opened.
    choose(mScreen, u"refresh"_s);
    QCOMPARE(box(u"txtname"_s)->text(), u"One"_s);
    click(mScreen, u"btnlast"_s);
    QCOMPARE(box(u"txtname"_s)->text(), u"Three"_s);
    QVERIFY(widget(u"btnnext"_s)->isVisible());
}

void TestMainScreen::fitsASmallScreen()
{
    mScreen = mApp->show(u"mainscreen"_s);
    // The window must fit within 1366×728, and its minimum size hint within its actual size, so no
    // layout is squeezed below what it needs.
    QVERIFY(mScreen->width() <= 1366 && mScreen->height() <= 728);
    QVERIFY(mScreen->minimumSizeHint().width() <= mScreen->width());
    QVERIFY(mScreen->minimumSizeHint().height() <= mScreen->height());
}

// Supplies main for this test class. The moc include after it is needed because TestMainScreen
// declares Q_OBJECT inside this .cpp file.
CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestMainScreen)
#include "tst_mainscreen.moc"
