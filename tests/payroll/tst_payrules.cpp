// The pay rules as the office keeps them in the database: the rates in force
// from a month on and the designations, on a new database and on one made
// before they were kept, in the calculator, the pay run and the main screen.

#include "appfixture.h"
#include "backup.h"
#include "changehistory.h"
#include "designations.h"
#include "payexamples.h"
#include "payrunmodel.h"
#include "sqlrun.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

const QString todaysRates = u"0001-01|12.5|15|12|(built in)|"_s;

// Drops both rule tables so that the connection looks like a database made before the rules were
// kept; each DROP goes through runSql on the connection it is given, the live database or a backup
// file.
void dropRules(const QSqlDatabase &db)
{
    for (const TableSchema *table : {&Schema::payRates(), &Schema::designations()})
        runSql(db, u"DROP TABLE "_s + table->name);
}

// A backup file made before the rules were kept, opened as any SQLite file.
void dropRulesFromFile(const QString &path)
{
    {
        // The path doubles as the connection name, so this connection cannot clash with the
        // application's own. The inner braces end this handle before removeDatabase runs, which Qt
        // needs for the removal to go through while no handle still uses the connection.
        QSqlDatabase file = QSqlDatabase::addDatabase(u"QSQLITE"_s, path);
        file.setDatabaseName(path);
        // A backup that cannot be opened stops the whole run, because every check after it would
        // compare against the wrong file.
        if (!file.open())
            qFatal("cannot open %s", qPrintable(path));
        dropRules(file);
    }
    QSqlDatabase::removeDatabase(path);
}

// Expected stored form of each built-in designation: title, pay band, grade pay and an active flag
// of 1, joined with '|' like the rows storedRows returns.
QStringList builtInRows()
{
    QStringList rows;
    for (const Designation &designation : builtInDesignations())
        rows << QStringList{designation.title, designation.payBand, designation.gradePay, u"1"_s}
                    .join(u'|');
    return rows;
}

} // namespace

class TestPayRules : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Each slot below gets a fresh AppFixture from init, so no test sees rows another one added.
    void databasesStartWithTodaysRules();
    void ratesChangeFromAMonth();
    void payRunPaysEachMonthAtItsRates();
    void inactiveDesignationIsNotOfferedButKept();
    void rulesReadAsCaptions();
    void ratesAddedInTheWindow();
    void ratesForAPaidMonthAreAskedAbout();
    void designationsChangedInTheWindow();
    void ratesAndGradePaysOutsideTheirRangeAreRefused_data();
    void ratesAndGradePaysOutsideTheirRangeAreRefused();
    void ratesAbove100FromAnEarlierVersionAreNamed();

private:
    void addRates(const QString &month, const QString &da, const QString &hra, const QString &pf);
    void payOnCalculator(const QDate &month);

    // Rebuilt in init and dropped in cleanup; every helper and test reads the database, clock,
    // messages and screens through it.
    std::unique_ptr<AppFixture> mApp;
    // Holds the backup file for the life of the test object.
    QTemporaryDir mFiles;
};

void TestPayRules::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    // Fixes month names ("March 2027") and number formats in the captions and messages the tests
    // compare.
    QLocale::setDefault(QLocale(u"en_US"_s));
    mApp = std::make_unique<AppFixture>();
    // The one employee (id 1) that the calculator and pay run pay: basic 20000 plus grade pay
    // 1000. The expected DA and HRA figures below are percents of the 21000 these two make
    // together.
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha Rao"_s}, {u"Designation"_s, u"Clerk"_s},
              {u"Pay Band"_s, u"9,560 - 18,545"_s}, {u"Salary (Basic Pay)"_s, u"20000"_s},
              {u"Grade Pay"_s, u"1000"_s}}});
    // With the clock in May 2027, May is the month the pay run opens on and the calculator's
    // payment records. It is also the "when" that rows added through the windows carry.
    mApp->clock.set(QDateTime(QDate(2027, 5, 10), QTime(10, 0)));
}

void TestPayRules::cleanup()
{
    mApp.reset();
}

void TestPayRules::addRates(const QString &month, const QString &da, const QString &hra,
                            const QString &pf)
{
    // Adds one rates row straight into the table, stamped "office" and the clock's time, as if
    // added in the window; the tests use it to set rates up without the UI.
    addRows(*mApp->database, Schema::payRates(),
            {{{u"effective month"_s, month}, {u"da rate"_s, da}, {u"hra rate"_s, hra},
              {u"pf rate"_s, pf}, {u"who"_s, u"office"_s}, {u"when"_s, u"2027-05-10 10:00"_s}}});
}

// A new database, one made before the rules were kept (their tables gone),
// and one restored from a backup made then: each holds exactly the rates and
// the eleven designations the program had built in.
void TestPayRules::databasesStartWithTodaysRules()
{
    const Database &database = *mApp->database;
    // A fresh database holds exactly one rates row: effective "0001-01" (shown as "From the
    // start"), built in, with no time.
    QCOMPARE(storedRows(database, Schema::payRates()), QStringList{todaysRates});
    QCOMPARE(storedRows(database, Schema::designations()), builtInRows());

    const QString backup = mFiles.filePath(u"before-rules.sqlite"_s);
    // The backup is taken while the rule tables still exist; dropRulesFromFile then removes them
    // from the copy only.
    backUpDatabase(mApp->databases.location(currentTestBackend()), backup);
    dropRulesFromFile(backup);
    dropRules(database.connection());
    // Reopening a database whose rule tables were dropped must bring back the built-in rates and
    // designations.
    const auto reopened = mApp->databases.reopen(currentTestBackend());
    QCOMPARE(storedRows(*reopened, Schema::payRates()), QStringList{todaysRates});
    QCOMPARE(storedRows(*reopened, Schema::designations()), builtInRows());

    // A rates row added after the backup checks that the restore replaces the table rather than
    // merging: the April row must be gone afterwards.
    addRates(u"2027-04"_s, u"17"_s, u"15"_s, u"12"_s);
    restoreBackup(mApp->databases.location(currentTestBackend()), backup);
    QCOMPARE(storedRows(database, Schema::payRates()), QStringList{todaysRates});
    QCOMPARE(storedRows(database, Schema::designations()), builtInRows());
}

// Looks up employee 1 on the calculator for the given month and presses the calculate buttons. DA
// and HRA go before PF, because PF in the figures below is a percent of basic, grade pay, DA and
// HRA together; the salary goes last.
void TestPayRules::payOnCalculator(const QDate &month)
{
    Screen *calculator = mApp->show(u"salarycalculation"_s);
    control<QDateEdit>(calculator, u"dtpaymonth"_s)->setDate(month);
    typeInto(calculator, u"txteid"_s, u"1"_s);
    click(calculator, u"btnsearch1"_s);
    click(calculator, u"opt2"_s);
    for (const char *button : {"btncalculateda", "btncalculatehra", "btncalculateta",
                               "btncalculatepf", "btncalculatesalary"})
        click(calculator, QString::fromLatin1(button));
}

// Rates taking effect from April: March is paid at the old ones, April and
// May at the new; a later correction for April wins over the first row.
void TestPayRules::ratesChangeFromAMonth()
{
    // Only the April row is added; March still falls under the built-in row from the start.
    addRates(u"2027-04"_s, u"17"_s, u"16"_s, u"10"_s);
    struct Case
    {
        QDate month;
        QString rates, da, hra, pf, finalSalary;
    };
    // March at 12.5/15/12: DA 21000 × 12.5 % = 2625 and HRA 21000 × 15 % = 3150. PF is 12 % of
    // 26775 = 3213, and the final salary is 26775 − 3213 = 23562. April and May at 17/16/10 give
    // 3570, 3360, 10 % of 27930 = 2793, and 25137.
    const QList<Case> cases{
        {QDate(2027, 3, 1), u": 12.5 %|: 15 %|: 12 %"_s, u"2625"_s, u"3150"_s, u"3213"_s,
         u"23562"_s},
        {QDate(2027, 4, 1), u": 17 %|: 16 %|: 10 %"_s, u"3570"_s, u"3360"_s, u"2793"_s,
         u"25137"_s},
        {QDate(2027, 5, 1), u": 17 %|: 16 %|: 10 %"_s, u"3570"_s, u"3360"_s, u"2793"_s,
         u"25137"_s},
    };
    // Each month is paid afresh on the same calculator, so the later checks see only what that
    // month's calculation put in the boxes.
    for (const Case &month : cases) {
        payOnCalculator(month.month);
        Screen *calculator = mApp->loaded(u"salarycalculation"_s);
        QStringList strip;
        for (const char16_t *name : {u"lblrateda", u"lblratehra", u"lblratepf"})
            strip << control<QLabel>(calculator, QString::fromUtf16(name))->text();
        QCOMPARE(strip.join(u'|'), month.rates);
        QCOMPARE(textOf(calculator, u"txtda"_s), month.da);
        QCOMPARE(textOf(calculator, u"txthra"_s), month.hra);
        QCOMPARE(textOf(calculator, u"txtpf"_s), month.pf);
        QCOMPARE(textOf(calculator, u"txtfinalsalary"_s), month.finalSalary);
    }
    // The payment records the rates it was worked out with.
    mApp->messages.answers.enqueue(Answer::Yes);
    // The payslip is printed for the last month left on the calculator, May, so the stored row
    // carries 2027-05 and the April rates in force then. The queued Yes answers the confirmation
    // the click asks for.
    click(mApp->loaded(u"salarycalculation"_s), u"btnprintpayslip"_s);
    const QStringList payments = storedRows(*mApp->database, Schema::payments());
    QVERIFY2(payments.size() == 1, qPrintable(mApp->messages.last().text));
    QVERIFY2(payments.first().endsWith(u"|2027-05|17|16|10|paid|||"_s + noStatutoryShares), qPrintable(payments.first()));

    // A second row for the same month: the later one is the one in force, so DA becomes 21000 × 18
    // % = 3780.
    addRates(u"2027-04"_s, u"18"_s, u"16"_s, u"10"_s);
    payOnCalculator(QDate(2027, 4, 1));
    QCOMPARE(textOf(mApp->loaded(u"salarycalculation"_s), u"txtda"_s), u"3780"_s);
}

void TestPayRules::payRunPaysEachMonthAtItsRates()
{
    addRates(u"2027-04"_s, u"17"_s, u"16"_s, u"10"_s);
    Screen *payRun = mApp->show(u"payrun"_s);
    auto *month = control<QDateEdit>(payRun, u"dtpaymonth"_s);
    // Looks the table model up again on every call, so each reading reflects the month just set
    // rather than a stale pointer.
    const auto da = [&] {
        const QAbstractItemModel *model = payRun->findChild<QTableView *>()->model();
        return model->index(0, PayRunModel::Da).data().toString();
    };
    month->setDate(QDate(2027, 3, 1));
    QCOMPARE(da(), u"2625"_s);
    month->setDate(QDate(2027, 4, 1));
    QCOMPARE(da(), u"3570"_s);
    mApp->messages.answers.enqueue(Answer::Yes);
    // Only the month on screen, April, is stored, so exactly one payment row results, carrying
    // April's rates.
    click(payRun, u"btnstorepayments"_s);
    const QStringList payments = storedRows(*mApp->database, Schema::payments());
    QCOMPARE(payments.size(), 1);
    QVERIFY2(payments.first().contains(u"|2027-04|17|16|10|"_s), qPrintable(payments.first()));
}

// The window names what is stored: a month by its name, the starting rates
// "From the start", a designation "Active" or "Inactive".
void TestPayRules::rulesReadAsCaptions()
{
    // A row added directly with another "who", to show the window lists rows it did not add
    // itself.
    addRows(*mApp->database, Schema::payRates(),
            {{{u"effective month"_s, u"2027-03"_s}, {u"da rate"_s, u"17"_s}, {u"hra rate"_s, u"16"_s},
              {u"pf rate"_s, u"10"_s}, {u"who"_s, u"asha"_s}, {u"when"_s, u"2027-05-10 10:00"_s}}});
    runSql(mApp->database->connection(),
           u"UPDATE designations SET active = '0' WHERE designation = 'Clerk'"_s);
    Screen *rules = mApp->show(u"payrules"_s);
    QCOMPARE(gridColumn(rules, u"ratestable"_s, 0),
             (QStringList{u"From the start"_s, u"March 2027"_s}));
    const QAbstractItemModel *rates = control<QTableView>(rules, u"ratestable"_s)->model();
    QStringList captions;
    for (int column = 0; column < rates->columnCount(); ++column)
        captions << rates->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{u"From"_s, u"DA %"_s, u"HRA %"_s, u"PF %"_s, u"Added By"_s,
                                    u"Added On"_s}));
    const QStringList designations = gridColumn(rules, u"designationstable"_s, 0);
    // Column 3 holds the state caption. Only Clerk was made inactive, so every other designation
    // must read "Active".
    const QStringList states = gridColumn(rules, u"designationstable"_s, 3);
    QCOMPARE(states.at(designations.indexOf(u"Clerk"_s)), u"Inactive"_s);
    QCOMPARE(states.count(u"Active"_s), designations.size() - 1);
}

// An inactive designation is no longer offered on the main screen, and an
// employee who has it keeps its pay band and grade pay.
void TestPayRules::inactiveDesignationIsNotOfferedButKept()
{
    runSql(mApp->database->connection(),
           u"UPDATE designations SET active = '0' WHERE designation = 'Clerk'"_s);
    Screen *main = mApp->show(u"mainscreen"_s);
    choose(main, u"newregistration"_s);
    auto *designation = control<QComboBox>(main, u"Combo1"_s);
    QStringList offered;
    for (int index = 0; index < designation->count(); ++index)
        offered << designation->itemText(index);
    // Ten of the eleven built-in designations remain once Clerk is inactive.
    QCOMPARE(offered.size(), 10);
    QVERIFY(!offered.contains(u"Clerk"_s));
    QVERIFY(offered.contains(u"Officer"_s));

    // Typed by hand, the inactive designation still yields the stored pay band and grade pay, so
    // employees who hold it can be worked with.
    designation->setEditText(u"Clerk"_s);
    click(main, u"btnpbcalculate"_s);
    QCOMPARE(textOf(main, u"txtpb"_s), u"9,560 - 18,545"_s);
    QCOMPARE(textOf(main, u"txtgp"_s), u"1000"_s);
}

// The office adds rates in the Pay Rules window: the row names who and when,
// the change history keeps it, and the calculator pays the month with them.
// A rate that is no percent adds nothing.
void TestPayRules::ratesAddedInTheWindow()
{
    // For this scope, rows and history entries are recorded as added by "office".
    ChangeHistory::ActingUser acting(u"office"_s);
    choose(mApp->show(u"mainscreen"_s), u"payrules"_s);
    Screen *rules = mApp->loaded(u"payrules"_s);
    QVERIFY(rules && rules->isVisible());
    QCOMPARE(rules->windowTitle(), u"Corvane / Pay Rules"_s);
    control<QDateEdit>(rules, u"dteffectivemonth"_s)->setDate(QDate(2027, 6, 1));
    typeInto(rules, u"txtdarate"_s, u"17"_s);
    // A rate that is no number refuses the whole row, even though the other two rates are valid;
    // the check after the message shows the table unchanged.
    typeInto(rules, u"txthrarate"_s, u"abc"_s);
    typeInto(rules, u"txtpfrate"_s, u"12"_s);
    click(rules, u"btnaddrates"_s);
    QCOMPARE(mApp->messages.last().text,
             u"The rates were not added: each is a percent from 0 to 100, such as 12.5."_s);
    QCOMPARE(storedRows(*mApp->database, Schema::payRates()), QStringList{todaysRates});

    typeInto(rules, u"txthrarate"_s, u"16.25"_s);
    click(rules, u"btnaddrates"_s);
    QCOMPARE(mApp->messages.last().text, u"DA 17 %, HRA 16.25 %, PF 12 % are in force from June 2027."_s);
    QCOMPARE(storedRows(*mApp->database, Schema::payRates()),
             (QStringList{todaysRates, u"2027-06|17|16.25|12|office|2027-05-10 10:00"_s}));
    QCOMPARE(rules->findChild<QTableView *>(u"ratestable"_s)->model()->rowCount(), 2);
    const QStringList history = storedRows(*mApp->database, Schema::changeHistory());
    QVERIFY2(history.last().contains(u"|office|"_s) && history.last().contains(u"|pay_rates|"_s),
             qPrintable(history.last()));

    payOnCalculator(QDate(2027, 6, 1));
    // June at DA 17 % of 21000 gives 3570.
    QCOMPARE(textOf(mApp->loaded(u"salarycalculation"_s), u"txtda"_s), u"3570"_s);
}

// Rates from a month that already has payments are added only when the
// office says so; the payments stay as they were.
void TestPayRules::ratesForAPaidMonthAreAskedAbout()
{
    // Two payments, in April and May, both fall on or after the new rates' effective month, so the
    // question counts 2.
    addRows(*mApp->database, Schema::payments(),
            {{{u"eid"_s, u"1"_s}, {u"pay month"_s, u"2027-04"_s}, {u"final salary"_s, u"23562"_s}},
             {{u"eid"_s, u"1"_s}, {u"pay month"_s, u"2027-05"_s}, {u"final salary"_s, u"23562"_s}}});
    const QStringList payments = storedRows(*mApp->database, Schema::payments());
    Screen *rules = mApp->show(u"payrules"_s);
    control<QDateEdit>(rules, u"dteffectivemonth"_s)->setDate(QDate(2027, 4, 1));
    for (const auto &[box, rate] : {std::pair{u"txtdarate"_s, u"17"_s}, {u"txthrarate"_s, u"15"_s},
                                    {u"txtpfrate"_s, u"12"_s}})
        typeInto(rules, box, rate);
    // Answering No must leave only the built-in row. Yes, on the same filled form, must add the
    // row and leave the stored payments exactly as the snapshot taken before.
    mApp->messages.answers.enqueue(Answer::No);
    click(rules, u"btnaddrates"_s);
    QVERIFY2(mApp->messages.last().text.startsWith(u"2 payments stored from April 2027 on"_s),
             qPrintable(mApp->messages.last().text));
    QCOMPARE(storedRows(*mApp->database, Schema::payRates()).size(), 1);

    mApp->messages.answers.enqueue(Answer::Yes);
    click(rules, u"btnaddrates"_s);
    QCOMPARE(storedRows(*mApp->database, Schema::payRates()).size(), 2);
    QCOMPARE(storedRows(*mApp->database, Schema::payments()), payments);
}

// A designation added, a repeated one refused, a grade pay changed and given
// to the employee who has it, and a designation made inactive: the main
// screen offers what the office decided when it comes to the front again.
void TestPayRules::designationsChangedInTheWindow()
{
    Screen *main = mApp->show(u"mainscreen"_s);
    Screen *rules = mApp->show(u"payrules"_s);
    // Index 1 is the designations tab; the form's fields are typed into there.
    control<QTabWidget>(rules, u"payrulestabs"_s)->setCurrentIndex(1);
    const auto fill = [&](const QString &name, const QString &payBand, const QString &gradePay) {
        typeInto(rules, u"txtdesignationname"_s, name);
        typeInto(rules, u"txtdesignationpayband"_s, payBand);
        typeInto(rules, u"txtdesignationgradepay"_s, gradePay);
    };
    fill(u"Accountant"_s, u"20,000 - 40,000"_s, u"1800"_s);
    click(rules, u"btnadddesignation"_s);
    QCOMPARE(mApp->messages.last().text, u"Accountant is added to the designations."_s);
    // Clerk already exists, so it is refused whatever pay band and grade pay come with it; the
    // stored list stays the built-ins plus Accountant.
    fill(u"Clerk"_s, u"1 - 2"_s, u"100"_s);
    click(rules, u"btnadddesignation"_s);
    QVERIFY(mApp->messages.last().text.startsWith(u"The designation was not added"_s));
    QStringList expected = builtInRows() << u"Accountant|20,000 - 40,000|1800|1"_s;
    QCOMPARE(storedRows(*mApp->database, Schema::designations()), expected);

    auto *table = control<QTableView>(rules, u"designationstable"_s);
    // Choosing row 0 (Clerk, first of the built-ins) loads it into the form, which the change and
    // inactive buttons then act on.
    table->setCurrentIndex(table->model()->index(0, 0));
    QCOMPARE(textOf(rules, u"txtdesignationname"_s), u"Clerk"_s);
    typeInto(rules, u"txtdesignationgradepay"_s, u"1200"_s);
    mApp->messages.answers.enqueue(Answer::Yes);
    click(rules, u"btnchangedesignation"_s);
    // The question about the employee is the second-last message, because a message after it
    // reports the change.
    QCOMPARE(mApp->messages.shown.at(mApp->messages.shown.size() - 2).text,
             u"One employee with the designation Clerk has another grade pay. Give them the "
             "grade pay 1200?"_s);
    // Employee 1 held grade pay 1000; after Yes it holds 1200, and the history records that one
    // field's old and new value.
    QCOMPARE(stored(*mApp->database, u"1"_s, u"Grade Pay"_s), u"1200"_s);
    const QStringList history = storedRows(*mApp->database, Schema::changeHistory());
    QVERIFY2(history.last().contains(u"|employeedetails|1|changed|Grade Pay|1000|1200|"_s),
             qPrintable(history.last()));

    // Acts on the row still selected, so Clerk's active flag becomes 0 while its new grade pay
    // stays.
    click(rules, u"btninactivedesignation"_s);
    expected[0] = u"Clerk|9,560 - 18,545|1200|0"_s;
    QCOMPARE(storedRows(*mApp->database, Schema::designations()), expected);

    mApp->show(u"mainscreen"_s);
    // Window activation arrives through the event loop, so the check retries until the main screen
    // is active again; the combo is filled anew only then.
    QTRY_VERIFY(main->isActiveWindow());
    auto *designation = control<QComboBox>(main, u"Combo1"_s);
    QStringList offered;
    for (int index = 0; index < designation->count(); ++index)
        offered << designation->itemText(index);
    QVERIFY(!offered.contains(u"Clerk"_s));
    // Designations added in the window are offered after the built-ins.
    QCOMPARE(offered.last(), u"Accountant"_s);
}

void TestPayRules::ratesAndGradePaysOutsideTheirRangeAreRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // An empty refusal means the value is valid and a row must be added.
    QTest::addColumn<QString>("refusal"); // empty: taken
    const QString rates = u"The rates were not added: each is a percent from 0 to 100, such as 12.5."_s;
    QTest::newRow("PF of 150 %") << u"txtpfrate"_s << u"150"_s << rates;
    // The bounds are inclusive: 100 and 0 are taken, while anything just past 100 is refused.
    QTest::newRow("DA just past 100 %") << u"txtdarate"_s << u"100.000001"_s << rates;
    QTest::newRow("PF of 100 %") << u"txtpfrate"_s << u"100"_s << QString();
    QTest::newRow("HRA of 0 %") << u"txthrarate"_s << u"0"_s << QString();
    const QString gradePay = u"The designation was not added: give a name no other designation "
                             "has, and a grade pay that is an amount of 0 or more."_s;
    QTest::newRow("negative grade pay") << u"txtdesignationgradepay"_s << u"-1000"_s
                                        << gradePay + u"\nGrade Pay \"-1000\" is less than 0"_s;
    QTest::newRow("no grade pay") << u"txtdesignationgradepay"_s << u"0"_s << QString();
}

// What the message says is what the check takes: rates from 0 to 100 %, a
// grade pay of 0 or more.
void TestPayRules::ratesAndGradePaysOutsideTheirRangeAreRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    Screen *rules = mApp->show(u"payrules"_s);
    // The box name decides which tab and table the row works with; the other fields are filled
    // with valid values so only the typed box can cause a refusal.
    const bool designation = box == u"txtdesignationgradepay";
    const TableSchema &table = designation ? Schema::designations() : Schema::payRates();
    const QStringList before = storedRows(*mApp->database, table);
    if (designation) {
        control<QTabWidget>(rules, u"payrulestabs"_s)->setCurrentIndex(1);
        typeInto(rules, u"txtdesignationname"_s, u"Accountant"_s);
        typeInto(rules, u"txtdesignationpayband"_s, u"20,000 - 40,000"_s);
    } else {
        control<QDateEdit>(rules, u"dteffectivemonth"_s)->setDate(QDate(2027, 6, 1));
        for (const QString &rate : {u"txtdarate"_s, u"txthrarate"_s, u"txtpfrate"_s})
            typeInto(rules, rate, u"12"_s);
    }
    typeInto(rules, box, typed);
    click(rules, designation ? u"btnadddesignation"_s : u"btnaddrates"_s);
    const QStringList after = storedRows(*mApp->database, table);
    if (!refusal.isEmpty()) {
        QCOMPARE(mApp->messages.last().text, refusal);
        // A refused value must leave the table exactly as it was.
        QCOMPARE(after, before);
        return;
    }
    QCOMPARE(after.size(), before.size() + 1);
    // Taken, the value is stored as typed, between two separators of the new last row.
    QVERIFY2(after.last().contains(u'|' + typed + u'|'), qPrintable(after.last()));
}

// A PF of 150 % an earlier version took would make every salary negative:
// neither the pay run nor the calculator works with it, and both say which
// rates to put right; a newer row corrects them.
void TestPayRules::ratesAbove100FromAnEarlierVersionAreNamed()
{
    // A PF of 150 % from April is also the PF in force for May, the clock's month, which the pay
    // run opens on.
    addRates(u"2027-04"_s, u"12.5"_s, u"15"_s, u"150"_s);
    const QString named = u"The rates in force for May 2027 (DA 12.5 %, HRA 15 %, PF 150 %) are not "
                          "all from 0 to 100 %: add rates in force from that month in Pay Rules."_s;
    Screen *payRun = mApp->show(u"payrun"_s);
    // Opening the pay run already fails, and the message names the month and every rate in force
    // for it.
    QCOMPARE(mApp->messages.last().text,
             u"The pay run could not be worked out. Use Refresh to try again.\n"_s + named);
    Screen *calculator = mApp->show(u"salarycalculation"_s);
    // The calculator shows a dash instead of a rate it cannot use.
    QCOMPARE(control<QLabel>(calculator, u"lblratepf"_s)->text(), u": –"_s);
    typeInto(calculator, u"txteid"_s, u"1"_s);
    click(calculator, u"btnsearch1"_s);
    click(calculator, u"btncalculateda"_s);
    QCOMPARE(mApp->messages.last().text, u"Error while calculating DA %, refresh and retry\n"_s + named);

    // A valid row from May supersedes April's for May; after Refresh the final salary is 23562
    // again, the figure at 12.5/15/12.
    addRates(u"2027-05"_s, u"12.5"_s, u"15"_s, u"12"_s);
    choose(payRun, u"refresh"_s);
    QCOMPARE(payRun->findChild<QTableView *>()->model()->index(0, PayRunModel::FinalSalary).data(),
             QVariant(u"23562"_s));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestPayRules)
#include "tst_payrules.moc"
