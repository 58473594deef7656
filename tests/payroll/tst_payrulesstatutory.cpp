// The statutory rules and professional tax slabs in the Statutory tab of Pay
// Rules: listed from the start, added from a month with their history, read
// back as the rules in force, refused when wrong, and asked about for a month
// already paid.

#include "appfixture.h"
#include "changehistory.h"
#include "statutoryrows.h"
#include "statutoryrules.h"

#include <QComboBox>
#include <QDateEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

// Each test gets a fresh AppFixture from init, with its clock fixed at 10 May 2027 10:00, so every
// stored "when" reads "2027-05-10 10:00". mRules is empty until showTab sets it, and cell reads
// it, so showTab must run before any cell call.
class TestPayRulesStatutory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // mRules is cleared before the fixture is reset, so no pointer to a screen of the destroyed
    // fixture is left for the next test.
    void cleanup();

    void startingRulesAndSlabsAreListed();
    void ruleAddedInTheTabIsInForceFromItsMonth();
    void slabAddedInTheTabIsTaxedBy();
    void wrongRulesAndSlabsAreRefused_data();
    void wrongRulesAndSlabsAreRefused();
    void aPaidMonthIsAskedAboutFirst();
    void storingTakesTheRightToChangePayRules();

private:
    // Opens the pay rules screen and switches its tab widget to the statutory page. The screen is
    // kept in mRules for cell.
    Screen *showTab();
    // If the rule text is not in the combo, findText gives -1, the selection clears and the
    // QCOMPARE fails. That returns from the helper before anything is typed or clicked.
    void addRule(Screen *rules, const QDate &month, const QString &rule, const QString &value);
    void fillSlab(Screen *rules, const QString &state, const QString &monthly,
                  const QString &upTo = {}, const QString &february = {});
    QString cell(const QString &table, int row, const QString &caption) const;

    // Holds the database, clock, messages and screens of one test, rebuilt in init and dropped in
    // cleanup.
    std::unique_ptr<AppFixture> mApp;
    Screen *mRules = nullptr;
};

void TestPayRulesStatutory::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    // With en_US as the default locale, months show by name as the expected texts spell them, such
    // as "June 2027".
    QLocale::setDefault(QLocale(u"en_US"_s));
    mApp = std::make_unique<AppFixture>();
    // The add-from-a-month tests pick April and June 2027 around this date, and the stored stamps
    // come from it.
    mApp->clock.set(QDateTime(QDate(2027, 5, 10), QTime(10, 0)));
}

void TestPayRulesStatutory::cleanup()
{
    mRules = nullptr;
    mApp.reset();
}

Screen *TestPayRulesStatutory::showTab()
{
    mRules = mApp->show(u"payrules"_s);
    auto *tabs = control<QTabWidget>(mRules, u"payrulestabs"_s);
    tabs->setCurrentWidget(control<QWidget>(mRules, u"tabstatutory"_s));
    return mRules;
}

void TestPayRulesStatutory::addRule(Screen *rules, const QDate &month, const QString &rule,
                                    const QString &value)
{
    control<QDateEdit>(rules, u"dtstatutorymonth"_s)->setDate(month);
    auto *combo = control<QComboBox>(rules, u"cmbstatutoryrule"_s);
    combo->setCurrentIndex(combo->findText(rule));
    QCOMPARE(combo->currentText(), rule);
    typeInto(rules, u"txtstatutoryvalue"_s, value);
    click(rules, u"btnaddstatutory"_s);
}

void TestPayRulesStatutory::fillSlab(Screen *rules, const QString &state, const QString &monthly,
                                     const QString &upTo, const QString &february)
{
    typeInto(rules, u"txtslabstate"_s, state);
    typeInto(rules, u"txtslabmonthly"_s, monthly);
    typeInto(rules, u"txtslabupto"_s, upTo);
    typeInto(rules, u"txtslabfebruary"_s, february);
}

// A cell as the table shows it, found by its column's caption.
QString TestPayRulesStatutory::cell(const QString &table, int row, const QString &caption) const
{
    const QAbstractItemModel *model = control<QTableView>(mRules, table)->model();
    // The first column whose caption matches wins. If no caption matches, a marker naming the
    // caption is returned instead of an empty string, so a failing QCOMPARE shows which caption
    // was missing.
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->headerData(column, Qt::Horizontal).toString() == caption)
            return model->index(row, column).data().toString();
    return u"(no column %1)"_s.arg(caption);
}

// Every rule and slab the program starts with, their months by name.
void TestPayRulesStatutory::startingRulesAndSlabsAreListed()
{
    showTab();
    // The table holds exactly the starting rows, so the indexes used below are positions in
    // startingRows.
    QCOMPARE(control<QTableView>(mRules, u"statutorytable"_s)->model()->rowCount(),
             Schema::statutoryRates().startingRows.size());
    QCOMPARE(cell(u"statutorytable"_s, 0, u"From"_s), u"From the start"_s);
    QCOMPARE(cell(u"statutorytable"_s, 0, u"Rule"_s), u"pf-rule"_s);
    QCOMPARE(cell(u"statutorytable"_s, 0, u"Value"_s), u"parts"_s);
    QCOMPARE(cell(u"statutorytable"_s, 10, u"Rule"_s) + u'=' + cell(u"statutorytable"_s, 10, u"Value"_s),
             u"esi=off"_s);

    const QList<QStringList> &slabs = Schema::taxSlabs().startingRows;
    QCOMPARE(control<QTableView>(mRules, u"taxslabstable"_s)->model()->rowCount(), slabs.size());
    // This index is checked against startingRows before the cells are read. If that list is
    // reordered, the failure points at the wrong row rather than at six mismatched cells.
    const int karnataka = 8; // from April 2025, for everyone, above 24,999.99
    QCOMPARE(slabs.at(karnataka).first(), u"Karnataka"_s);
    // The six cells are compared as one list, so a failure prints all of them at once.
    QCOMPARE((QStringList{cell(u"taxslabstable"_s, karnataka, u"State"_s),
                          cell(u"taxslabstable"_s, karnataka, u"Gender"_s),
                          cell(u"taxslabstable"_s, karnataka, u"From"_s),
                          cell(u"taxslabstable"_s, karnataka, u"Up To"_s),
                          cell(u"taxslabstable"_s, karnataka, u"Monthly"_s),
                          cell(u"taxslabstable"_s, karnataka, u"February"_s)}),
             (QStringList{u"Karnataka"_s, u"Everyone"_s, u"April 2025"_s, u"No limit"_s, u"200"_s,
                          u"300"_s}));
    // The first slab row has no month and shows the same "From the start" wording as the rules
    // table.
    QCOMPARE(cell(u"taxslabstable"_s, 0, u"From"_s), u"From the start"_s);
}

// The rule is stored with who and when and a history row, and is in force
// from its month on, not before.
void TestPayRulesStatutory::ruleAddedInTheTabIsInForceFromItsMonth()
{
    // While this object lives, stored changes carry "office" as their user. That name appears in
    // the stored row and in the history row.
    ChangeHistory::ActingUser acting(u"office"_s);
    showTab();
    // The value is typed with surrounding spaces and stored as "on", so it is trimmed before it is
    // checked and stored.
    addRule(mRules, QDate(2027, 6, 1), u"esi"_s, u" on "_s);
    QCOMPARE(mApp->messages.last().text, u"The statutory rule esi is on from June 2027."_s);
    // A stored row reads month|rule|value|who|when. The month is kept as "2027-06" while the
    // message names it "June 2027".
    QCOMPARE(storedRows(*mApp->database, Schema::statutoryRates()).last(),
             u"2027-06|esi|on|office|2027-05-10 10:00"_s);
    // A successful add empties the value box, ready for the next rule.
    QCOMPARE(textOf(mRules, u"txtstatutoryvalue"_s), QString());
    QCOMPARE(control<QTableView>(mRules, u"statutorytable"_s)->model()->rowCount(),
             Schema::statutoryRates().startingRows.size() + 1);
    // The history row is checked only for its user, table and quoted rule name, because its other
    // fields are not fixed here.
    const QString history = storedRows(*mApp->database, Schema::changeHistory()).last();
    QVERIFY2(history.contains(u"|office|"_s) && history.contains(u"|statutory_rates|"_s)
                 && history.contains(u"\"esi\""_s),
             qPrintable(history));

    // In force from the month it starts, and still in a later month. In May 2027, before the added
    // month, esi reads off.
    QVERIFY(statutoryRulesInForce(*mApp->database, u"2027-06"_s).esi);
    QVERIFY(statutoryRulesInForce(*mApp->database, u"2028-01"_s).esi);
    QVERIFY(!statutoryRulesInForce(*mApp->database, u"2027-05"_s).esi);
}

// A slab for a state the program did not know taxes that state from its
// month, February at its own amount.
void TestPayRulesStatutory::slabAddedInTheTabIsTaxedBy()
{
    ChangeHistory::ActingUser acting(u"office"_s);
    showTab();
    // The slab starts in April 2027, a month before the fixture clock.
    control<QDateEdit>(mRules, u"dtslabmonth"_s)->setDate(QDate(2027, 4, 1));
    auto *gender = control<QComboBox>(mRules, u"cmbslabgender"_s);
    gender->setCurrentIndex(gender->findText(u"Female"_s));
    // Up-to is left empty and February is given as "250.50". The stored row shows up-to as an
    // empty field and February as "250.5".
    fillSlab(mRules, u"Tamil Nadu"_s, u"208"_s, {}, u"250.50"_s);
    click(mRules, u"btnaddslab"_s);
    QCOMPARE(mApp->messages.last().text,
             u"The professional tax slab of Tamil Nadu from April 2027 is added."_s);
    QCOMPARE(storedRows(*mApp->database, Schema::taxSlabs()).last(),
             u"Tamil Nadu|Female|2027-04||208|250.5|office|2027-05-10 10:00"_s);
    const QString history = storedRows(*mApp->database, Schema::changeHistory()).last();
    QVERIFY2(history.contains(u"|tax_slabs|"_s) && history.contains(u"Tamil Nadu"_s),
             qPrintable(history));

    const QList<Statutory::TaxSlab> slabs =
        statutoryRulesInForce(*mApp->database, u"2027-04"_s).taxSlabs;
    // A gross of 30000 is used. The slab has no up-to limit, so any gross falls inside it.
    const Money gross = Money::read(u"30000"_s);
    // The monthly amount applies in April 2027, the slab's first month.
    QCOMPARE(Statutory::professionalTax(slabs, u"Tamil Nadu"_s, u"Female"_s, gross, u"2027-04"_s),
             Money::read(u"208"_s));
    // February of a later year takes the slab's own February amount instead of the monthly one.
    QCOMPARE(Statutory::professionalTax(slabs, u"Tamil Nadu"_s, u"Female"_s, gross, u"2028-02"_s),
             Money::read(u"250.50"_s));
    // March 2027 comes before the slab's month, so no slab applies and the tax is a default Money.
    QCOMPARE(Statutory::professionalTax(slabs, u"Tamil Nadu"_s, u"Female"_s, gross, u"2027-03"_s),
             Money());
}

void TestPayRulesStatutory::wrongRulesAndSlabsAreRefused_data()
{
    QTest::addColumn<QString>("rule");  // empty: a slab
    QTest::addColumn<QString>("value"); // a slab's monthly tax
    QTest::addColumn<QString>("refusal");
    // Every rule refusal starts with this line, followed by a line naming the rule and the values
    // it takes.
    const QString rule = u"The statutory rule was not added.\n"_s;
    QTest::newRow("esi yes") << u"esi"_s << u"yes"_s << rule + u"esi takes on or off."_s;
    QTest::newRow("pf-rule full") << u"pf-rule"_s << u"full"_s
                                  << rule + u"pf-rule takes parts or statutory."_s;
    QTest::newRow("pf-employee 150") << u"pf-employee"_s << u"150"_s
                                     << rule + u"pf-employee takes a rate from 0 to 100."_s;
    QTest::newRow("pf-ceiling negative") << u"pf-ceiling"_s << u"-1"_s
                                         << rule + u"pf-ceiling takes an amount of 0 or more."_s;
    // An empty value is refused like a wrong one, with the range the rule takes.
    QTest::newRow("no age") << u"eps-end-age"_s << QString()
                            << rule + u"eps-end-age takes an age from 14 to 100."_s;
    // A slab refusal is this sentence plus a line naming the field that failed.
    const QString slab = u"The slab was not added: give its state, its monthly tax, and amounts "
                         "of 0 or more for the pay it goes up to and the tax in February, or "
                         "leave those empty."_s;
    // The test matches by prefix, so only "Monthly " is pinned here and the rest of that line may
    // vary.
    QTest::newRow("slab without tax") << QString() << QString() << slab + u"\nMonthly "_s;
    QTest::newRow("slab negative") << QString() << u"-5"_s
                                   << slab + u"\nMonthly \"-5\" is less than 0"_s;
}

// Nothing is stored, and the refusal names the rule and what it takes.
void TestPayRulesStatutory::wrongRulesAndSlabsAreRefused()
{
    QFETCH(QString, rule);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    showTab();
    // Both tables are snapshotted after the tab is shown, so either path can be checked against
    // both.
    const QStringList rules = storedRows(*mApp->database, Schema::statutoryRates());
    const QStringList slabs = storedRows(*mApp->database, Schema::taxSlabs());
    if (rule.isEmpty()) {
        // Only the state and monthly tax are filled. Up-to and February take their empty defaults.
        fillSlab(mRules, u"Tamil Nadu"_s, value);
        click(mRules, u"btnaddslab"_s);
    } else {
        addRule(mRules, QDate(2027, 6, 1), rule, value);
    }
    // Matched by prefix. The full message is printed if it does not match.
    QVERIFY2(mApp->messages.last().text.startsWith(refusal), qPrintable(mApp->messages.last().text));
    QCOMPARE(storedRows(*mApp->database, Schema::statutoryRates()), rules);
    QCOMPARE(storedRows(*mApp->database, Schema::taxSlabs()), slabs);
}

// A rule or slab from a month with payments is added only when the office
// says so; the payments stay as they were.
void TestPayRulesStatutory::aPaidMonthIsAskedAboutFirst()
{
    // A payment for April 2027 is added with only the fields the question needs.
    addRows(*mApp->database, Schema::payments(),
            {{{u"eid"_s, u"1"_s}, {u"pay month"_s, u"2027-04"_s}, {u"final salary"_s, u"23562"_s}}});
    const QStringList payments = storedRows(*mApp->database, Schema::payments());
    const int rules = storedRows(*mApp->database, Schema::statutoryRates()).size();
    const int slabs = storedRows(*mApp->database, Schema::taxSlabs()).size();
    showTab();
    // Answers are queued before the click, because the question is asked during the click.
    mApp->messages.answers.enqueue(Answer::No);
    // April 2027 is the paid month, so the question is asked before storing.
    addRule(mRules, QDate(2027, 4, 1), u"pf-rule"_s, u"statutory"_s);
    QVERIFY2(mApp->messages.last().text.startsWith(
                 u"One payment stored from April 2027 on were worked out with the statutory rules"_s),
             qPrintable(mApp->messages.last().text));
    control<QDateEdit>(mRules, u"dtslabmonth"_s)->setDate(QDate(2027, 4, 1));
    fillSlab(mRules, u"Tamil Nadu"_s, u"208"_s);
    mApp->messages.answers.enqueue(Answer::No);
    click(mRules, u"btnaddslab"_s);
    // The slab question is matched only by its mention of professional tax slabs.
    QVERIFY2(mApp->messages.last().text.contains(u"professional tax slabs"_s),
             qPrintable(mApp->messages.last().text));
    // Answering No to both questions stores neither the rule nor the slab.
    QCOMPARE(storedRows(*mApp->database, Schema::statutoryRates()).size(), rules);
    QCOMPARE(storedRows(*mApp->database, Schema::taxSlabs()).size(), slabs);

    mApp->messages.answers.enqueue(Answer::Yes);
    addRule(mRules, QDate(2027, 4, 1), u"pf-rule"_s, u"statutory"_s);
    QCOMPARE(storedRows(*mApp->database, Schema::statutoryRates()).size(), rules + 1);
    // pf-rule set to statutory reads back as statutoryPf in April. The stored payment row is
    // unchanged, so a new rule does not rework pay already stored.
    QVERIFY(statutoryRulesInForce(*mApp->database, u"2027-04"_s).statutoryPf);
    QCOMPARE(storedRows(*mApp->database, Schema::payments()), payments);

    // A later month is not paid: nothing is asked.
    const int asked = mApp->messages.shown.size();
    // June 2027 has no payments, so the click shows one message, the confirmation, and no
    // question.
    fillSlab(mRules, u"Tamil Nadu"_s, u"208"_s);
    control<QDateEdit>(mRules, u"dtslabmonth"_s)->setDate(QDate(2027, 6, 1));
    click(mRules, u"btnaddslab"_s);
    QCOMPARE(mApp->messages.shown.size(), asked + 1);
    QCOMPARE(storedRows(*mApp->database, Schema::taxSlabs()).size(), slabs + 1);
}

// A role without the right to change the pay rules stores neither a rule
// nor a slab, whatever reaches the store.
void TestPayRulesStatutory::storingTakesTheRightToChangePayRules()
{
    // The session runs as a role without the right to change pay rules.
    Rights::beginSession(u"clerk"_s, Role::Records);
    // The guard clears the session even when a QFAIL or QCOMPARE returns early, so later tests do
    // not run as this clerk.
    const auto back = qScopeGuard([] { Rights::clearSession(); });
    const QStringList rules = storedRows(*mApp->database, Schema::statutoryRates());
    try {
        // The store is called directly, not through the tab, so the refusal comes from
        // StatutoryRows itself and not from the screen.
        StatutoryRows::addRules(*mApp->database, u"2027-06"_s, {{u"esi"_s, u"on"_s}},
                                u"clerk"_s, {});
        // Reached only if addRules did not throw. The catch below then never runs.
        QFAIL("stored without the right");
    } catch (const Failure &failure) {
        QCOMPARE(failure.kind(), Failure::Kind::NotAllowed);
    }
    // Only the exception type is checked for the slab, not its kind.
    QVERIFY_THROWS_EXCEPTION(Failure, StatutoryRows::addSlab(*mApp->database,
                                                             {u"Goa"_s, {}, u"2027-06"_s, {},
                                                              u"0"_s, {}},
                                                             u"clerk"_s, {}));
    QCOMPARE(storedRows(*mApp->database, Schema::statutoryRates()), rules);
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestPayRulesStatutory)
#include "tst_payrulesstatutory.moc"
