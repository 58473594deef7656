// The employee's statutory details: entered in their own window for the
// record the main screen shows, checked and stored as the main screen
// stores a record, with their history; imported with a file's other
// columns or left empty by a file without them; kept by a backup restored.

#include "appfixture.h"
#include "backup.h"
#include "employeeimport.h"
#include "csvinput.h"
#include "rightscontrols.h"
#include "rowstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// The history rows of the employee's changed fields, as "field|old|new".
QStringList fieldChanges(const Database &database, const QString &id)
{
    QStringList changes;
    for (const QString &row : storedRows(database, Schema::changeHistory())) {
        const QStringList fields = row.split(u'|');
        if (fields.at(3) == u"employeedetails" && fields.at(4) == id && fields.at(5) == u"changed")
            changes << fields.mid(6, 3).join(u'|');
    }
    return changes;
}

// Escape as the operator presses it, in the window that has the focus.
void pressEscape(QWidget *window)
{
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

} // namespace

class TestStatutoryDetails : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void enteredForTheRecordShownAndStoredWithHistory();
    void aRefusalNamesTheFieldAndStoresNothing_data();
    void aRefusalNamesTheFieldAndStoresNothing();
    void declaredForAFinancialYearWithHistory();
    void aFieldAnotherUserChangedIsRefused();
    void aRoleThatMayNotStoreEmployeesOnlyReads();
    void unstoredChangesAreAskedAboutOnLeaving();
    void importChecksTheColumnsAndLeavesThemEmptyWithout();
    void aBackupRestoredKeepsTheDetails();

private:
    // The main screen showing the employee, and the window opened from its menu.
    Screen *openFor(const QString &id);

    std::unique_ptr<AppFixture> mApp;
};

void TestStatutoryDetails::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha Rao"_s}, {u"Date of Joining"_s, u"01/04/2015"_s}},
             {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Ravi Kumar"_s}, {u"Date of Joining"_s, u"15/06/2020"_s},
              {u"PAN"_s, u"ABCDE1234F"_s}}});
}

void TestStatutoryDetails::cleanup()
{
    mApp.reset();
}

Screen *TestStatutoryDetails::openFor(const QString &id)
{
    Screen *main = mApp->show(u"mainscreen"_s);
    choose(main, u"searchemployee"_s);
    typeInto(main, u"txtsearch"_s, id);
    click(main, u"btnsearch"_s);
    choose(main, u"statutorydetails"_s);
    Screen *details = mApp->loaded(u"statutorydetails"_s);
    if (!details || !details->isVisible())
        qFatal("Statutory Details did not open");
    return details;
}

void TestStatutoryDetails::enteredForTheRecordShownAndStoredWithHistory()
{
    Screen *details = openFor(u"2"_s);
    QCOMPARE(textOf(details, u"txtstatutoryid"_s), u"2"_s);
    QCOMPARE(textOf(details, u"txtstatutoryname"_s), u"Ravi Kumar"_s);
    QCOMPARE(textOf(details, u"txtpan"_s), u"ABCDE1234F"_s);
    QVERIFY(control<QLineEdit>(details, u"txtstatutoryname"_s)->isReadOnly());

    typeInto(details, u"txtuan"_s, u"100200300400"_s);
    typeInto(details, u"txtpan"_s, u"pqrst6789k"_s);
    typeInto(details, u"txtesinumber"_s, u"3100123456"_s);
    typeInto(details, u"txtbankaccount"_s, u"000123456789"_s);
    typeInto(details, u"txtifsc"_s, u"sbin0001234"_s);
    typeInto(details, u"txtemail"_s, u"ravi@office.in"_s);
    control<QComboBox>(details, u"cmbworkstate"_s)->setCurrentText(u"Karnataka"_s);
    control<QCheckBox>(details, u"chkpfonfullwages"_s)->setChecked(true);
    control<QDateEdit>(details, u"dtpdateofleaving"_s)->setDate(QDate(2025, 3, 31));
    control<QComboBox>(details, u"cmbreasonofleaving"_s)->setCurrentText(u"Retired"_s);
    click(details, u"btnsavestatutory"_s);

    QCOMPARE(mApp->messages.last().text, u"The statutory details of Ravi Kumar are stored."_s);
    QCOMPARE(storedRow(*mApp->database, u"2"_s).mid(21), (QStringList{u"100200300400"_s, u"PQRST6789K"_s, u"3100123456"_s,
                                  u"000123456789"_s, u"SBIN0001234"_s, u"ravi@office.in"_s,
                                  u"Karnataka"_s, u"Yes"_s, u"31/03/2025"_s, u"Retired"_s, {}, {}, {}}));
    // Shown as stored, in capitals; the other employee is untouched.
    QCOMPARE(textOf(details, u"txtpan"_s), u"PQRST6789K"_s);
    QCOMPARE(storedRow(*mApp->database, u"1"_s).mid(21), noStatutoryDetails());
    QCOMPARE(fieldChanges(*mApp->database, u"2"_s),
             (QStringList{u"UAN||100200300400"_s, u"PAN|ABCDE1234F|PQRST6789K"_s,
                          u"ESI IP Number||3100123456"_s, u"Bank Account||000123456789"_s,
                          u"IFSC||SBIN0001234"_s, u"E-mail||ravi@office.in"_s,
                          u"Work State||Karnataka"_s, u"PF on Full Wages||Yes"_s,
                          u"Date of Leaving||31/03/2025"_s, u"Reason of Leaving||Retired"_s}));

    // Enter stores as Save does: only what changed, one history row more.
    control<QCheckBox>(details, u"chkpfonfullwages"_s)->setChecked(false);
    click(details, u"btnnodateofleaving"_s);
    QTest::keyClick(control<QLineEdit>(details, u"txtemail"_s), Qt::Key_Return);
    QCOMPARE(stored(*mApp->database, u"2"_s, u"PF on Full Wages"_s), u"No"_s);
    QCOMPARE(stored(*mApp->database, u"2"_s, u"Date of Leaving"_s), QString());
    QCOMPARE(fieldChanges(*mApp->database, u"2"_s).mid(10),
             (QStringList{u"PF on Full Wages|Yes|No"_s, u"Date of Leaving|31/03/2025|"_s}));
}

// Each check names the field and its rule in the message box, and nothing
// of the employee is stored, not even the boxes that passed.
void TestStatutoryDetails::aRefusalNamesTheFieldAndStoresNothing_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("PAN") << u"txtpan"_s << u"ABCD1234"_s
                         << u"PAN \"ABCD1234\" is not five letters, four digits and one letter"_s;
    QTest::newRow("UAN") << u"txtuan"_s << u"10020030040"_s << u"UAN \"10020030040\" is not 12 digits"_s;
    QTest::newRow("e-mail") << u"txtemail"_s << u"ravi at office.in"_s
                            << u"E-mail \"ravi at office.in\" is not an address (one @, a dot in the "
                               "domain, no spaces)"_s;
    QTest::newRow("previous employer's TDS")
        << u"txtpreviousemployertds"_s << u"-500"_s
        << u"Previous Employer TDS \"-500\" is not an amount of 0 or more"_s;
    QTest::newRow("left before joining") << QString() << QString()
                                         << u"Date of Leaving 31/12/2019 is before the Date of "
                                            "Joining 15/06/2020"_s;
}

void TestStatutoryDetails::aRefusalNamesTheFieldAndStoresNothing()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    Screen *details = openFor(u"2"_s);
    const QStringList before = storedRow(*mApp->database, u"2"_s);
    typeInto(details, u"txtifsc"_s, u"SBIN0001234"_s);
    if (box.isEmpty())
        control<QDateEdit>(details, u"dtpdateofleaving"_s)->setDate(QDate(2019, 12, 31));
    else
        typeInto(details, box, typed);
    click(details, u"btnsavestatutory"_s);
    QCOMPARE(mApp->messages.last().text, u"The statutory details were not stored.\n"_s + refusal);
    QCOMPARE(mApp->messages.last().style, MessageStyle::Warning);
    QCOMPARE(storedRow(*mApp->database, u"2"_s), before);
    // The refused box keeps what was typed, to be put right.
    if (!box.isEmpty())
        QCOMPARE(textOf(details, box), typed);
}

// What the employee declared for the income tax: the year this one or the
// last as the clock has it, or typed, and refused when it is no financial
// year; the amounts stored as amounts are, each change in the history.
void TestStatutoryDetails::declaredForAFinancialYearWithHistory()
{
    mApp->clock.set(QDateTime(QDate(2027, 2, 10), QTime(10, 0)));
    Screen *details = openFor(u"2"_s);
    auto *year = control<QComboBox>(details, u"cmbdeclaredfor"_s);
    QStringList offered;
    for (int item = 0; item < year->count(); ++item)
        offered << year->itemText(item);
    QCOMPARE(offered, (QStringList{{}, u"2026-27"_s, u"2025-26"_s}));
    QCOMPARE(year->currentText(), QString());

    typeInto(details, u"txtotherincome"_s, u"50000"_s);
    typeInto(details, u"txtpreviousemployertds"_s, u"12000.75"_s);
    year->setCurrentText(u"2026-28"_s);
    click(details, u"btnsavestatutory"_s);
    QCOMPARE(mApp->messages.last().text,
             u"The statutory details were not stored.\nDeclared For \"2026-28\" is not a "
             "financial year (such as 2026-27)"_s);
    QCOMPARE(storedRow(*mApp->database, u"2"_s).mid(31), QStringList(3));

    year->setCurrentIndex(1);
    click(details, u"btnsavestatutory"_s);
    QCOMPARE(storedRow(*mApp->database, u"2"_s).mid(31),
             (QStringList{u"50000"_s, u"12000.75"_s, u"2026-27"_s}));
    QCOMPARE(fieldChanges(*mApp->database, u"2"_s),
             (QStringList{u"Other Income||50000"_s, u"Previous Employer TDS||12000.75"_s,
                          u"Declared For||2026-27"_s}));
}

// As on the main screen: a field changed by another workstation since the
// window read it is not overwritten; the window shows it as it now stands.
void TestStatutoryDetails::aFieldAnotherUserChangedIsRefused()
{
    Screen *details = openFor(u"2"_s);
    {
        const auto other = mApp->databases.reopen(currentTestBackend());
        RowStore employees(*other, Schema::employees());
        employees.find(u"id=2"_s);
        employees.setValue(u"PAN"_s, u"ZZZZZ9999Z"_s);
        employees.update();
    }
    typeInto(details, u"txtpan"_s, u"PQRST6789K"_s);
    click(details, u"btnsavestatutory"_s);
    QVERIFY2(mApp->messages.last().text.contains(u"Another user changed this employee"_s),
             qPrintable(mApp->messages.last().text));
    QCOMPARE(stored(*mApp->database, u"2"_s, u"PAN"_s), u"ZZZZZ9999Z"_s);
    QCOMPARE(textOf(details, u"txtpan"_s), u"ZZZZZ9999Z"_s);
}

// A payroll clerk sees the details; neither Save nor Enter stores them.
void TestStatutoryDetails::aRoleThatMayNotStoreEmployeesOnlyReads()
{
    Session::begin(u"clerk"_s, Role::Payroll);
    Screen *details = openFor(u"2"_s);
    QCOMPARE(textOf(details, u"txtpan"_s), u"ABCDE1234F"_s);
    QVERIFY(!control<QPushButton>(details, u"btnsavestatutory"_s)->isEnabled());
    typeInto(details, u"txtuan"_s, u"100200300400"_s);
    QTest::keyClick(control<QLineEdit>(details, u"txtuan"_s), Qt::Key_Return);
    QCOMPARE(stored(*mApp->database, u"2"_s, u"UAN"_s), QString());
}

// Escape with a change unstored asks, as the main screen does: Cancel
// keeps the window, No drops the change, Yes stores it.
void TestStatutoryDetails::unstoredChangesAreAskedAboutOnLeaving()
{
    Screen *details = openFor(u"2"_s);
    mApp->messages.clear();
    pressEscape(details);
    QVERIFY(!details->isVisible());
    QVERIFY(mApp->messages.shown.isEmpty());

    details = openFor(u"2"_s);
    typeInto(details, u"txtuan"_s, u"100200300400"_s);
    mApp->messages.answers.enqueue(Answer::Cancel);
    pressEscape(details);
    QVERIFY(details->isVisible());
    QCOMPARE(mApp->messages.last().style, MessageStyle::YesNoCancel);
    mApp->messages.answers.enqueue(Answer::No);
    pressEscape(details);
    QVERIFY(!details->isVisible());
    QCOMPARE(stored(*mApp->database, u"2"_s, u"UAN"_s), QString());

    details = openFor(u"2"_s);
    typeInto(details, u"txtuan"_s, u"100200300400"_s);
    mApp->messages.answers.enqueue(Answer::Yes);
    pressEscape(details);
    QVERIFY(!details->isVisible());
    QCOMPARE(stored(*mApp->database, u"2"_s, u"UAN"_s), u"100200300400"_s);
}

// A file with the new columns has each value checked as the window checks
// it, a refused line naming its field; one without them imports as before.
void TestStatutoryDetails::importChecksTheColumnsAndLeavesThemEmptyWithout()
{
    auto check = [&](const QString &csv) {
        return EmployeeImport::check(readCsvTable(csv.toUtf8()), *mApp->database);
    };
    const QString header = u"id,Full Name,Date of Joining,UAN,PAN,IFSC,Work State,"
                           "PF on Full Wages,Date of Leaving,Reason of Leaving\n"_s;
    const EmployeeImport::Plan wrong = check(
        header + u"3,Sita,01/01/2020,1002003004,,,,,,\n"
                 "4,Gita,01/01/2020,,ABCD1234,,,,,\n"
                 "5,Uma,01/01/2020,,,SBIN1001234,Bombay,Y,,\n"
                 "6,Om,01/01/2020,,,,,,31/12/2019,Left service\n"
                 "7,Anil,01/01/2020,,,,,,31/02/2021,\n"_s);
    const EmployeeImport::Plan declared =
        check(u"id,Full Name,Date of Joining,Other Income,Declared For\n"
              "8,Ravi,01/01/2020,-5,2026-28\n"_s);
    QCOMPARE(EmployeeImport::problemLines(declared.problems),
             (QStringList{u"Line 2, Other Income: Other Income \"-5\" is not an amount of 0 or more"_s,
                          u"Line 2, Declared For: Declared For \"2026-28\" is not a financial "
                          "year (such as 2026-27)"_s}));
    QCOMPARE(EmployeeImport::problemLines(wrong.problems),
             (QStringList{
                 u"Line 2, UAN: UAN \"1002003004\" is not 12 digits"_s,
                 u"Line 3, PAN: PAN \"ABCD1234\" is not five letters, four digits and one letter"_s,
                 u"Line 4, IFSC: IFSC \"SBIN1001234\" is not four letters, a 0 and six letters or digits"_s,
                 u"Line 4, Work State: Work State \"Bombay\" is not a state or union territory of India"_s,
                 u"Line 4, PF on Full Wages: PF on Full Wages \"Y\" is neither Yes nor No"_s,
                 u"Line 5, Date of Leaving: Date of Leaving 31/12/2019 is before the Date of Joining "
                 "01/01/2020"_s,
                 u"Line 6, Date of Leaving: \"31/02/2021\" is no date (dd/mm/yyyy, dd-mm-yyyy, "
                 "dd.mm.yyyy or yyyy-mm-dd)"_s}));

    // Stored in the form the window stores.
    const EmployeeImport::Plan right = check(
        header + u"3,Sita,01/01/2020,100200300400,abcde1234f,sbin0abc123,west bengal,yes,"
                 "2025-03-31,Moved to Pune\n"_s);
    QCOMPARE(EmployeeImport::problemLines(right.problems), QStringList());
    EmployeeImport::store(*mApp->database, right, u"staff.csv"_s);
    QCOMPARE(storedRow(*mApp->database, u"3"_s).mid(21),
             (QStringList{u"100200300400"_s, u"ABCDE1234F"_s, {}, {}, u"SBIN0ABC123"_s, {},
                          u"West Bengal"_s, u"Yes"_s, u"31/03/2025"_s, u"Moved to Pune"_s, {}, {},
                          {}}));

    const EmployeeImport::Plan without = check(u"id,Full Name,Date of Joining\n4,Gita,01/01/2020\n"_s);
    QCOMPARE(EmployeeImport::problemLines(without.problems), QStringList());
    EmployeeImport::store(*mApp->database, without, u"staff.csv"_s);
    QCOMPARE(storedRow(*mApp->database, u"4"_s).mid(21), noStatutoryDetails());
}

// A backup holds the details and a restore brings them back; the history,
// which a restore never replaces, still names the change.
void TestStatutoryDetails::aBackupRestoredKeepsTheDetails()
{
    Screen *details = openFor(u"2"_s);
    typeInto(details, u"txtuan"_s, u"100200300400"_s);
    click(details, u"btnsavestatutory"_s);
    QTemporaryDir folder;
    const QString backup = folder.filePath(u"before.sqlite"_s);
    const DatabaseLocation location = mApp->databases.location(currentTestBackend());
    backUpDatabase(location, backup);

    typeInto(details, u"txtuan"_s, u"999888777666"_s);
    click(details, u"btnsavestatutory"_s);
    restoreBackup(location, backup);
    mApp->screens->showReplacedData();
    QCOMPARE(stored(*mApp->database, u"2"_s, u"UAN"_s), u"100200300400"_s);
    // The window still shows that employee (not the first), as restored.
    QCOMPARE(textOf(details, u"txtstatutoryid"_s), u"2"_s);
    QCOMPARE(textOf(details, u"txtuan"_s), u"100200300400"_s);
    QCOMPARE(fieldChanges(*mApp->database, u"2"_s),
             (QStringList{u"UAN||100200300400"_s, u"UAN|100200300400|999888777666"_s}));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestStatutoryDetails)
#include "tst_statutorydetails.moc"
