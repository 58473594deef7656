// The Income Tax tab of Pay Rules: the rules in force for a financial year,
// another year's until the office adds its own; a year's rules and slabs
// added with their history and in force at once; wrong values refused; TDS
// already deducted asked about; and a role without the right only reads.
// Besides, the tds rule as the Statutory tab sets it.

#include "appfixture.h"
#include "changehistory.h"
#include "incometaxrules.h"
#include "incometaxtab.h"
#include "rightscontrols.h"
#include "statutoryrules.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

// Each test shows the Pay Rules window through showTab first; the helpers below work on mRules and
// assume it is set.
class TestPayRulesIncomeTax : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theCurrentYearShowsTheRulesOf2025_26();
    void aYearsRulesAndSlabsAddedAreInForce();
    void wrongValuesAreRefused_data();
    void wrongValuesAreRefused();
    void tdsDeductedInTheYearIsAskedAboutFirst();
    void aRoleWithoutTheRightOnlyReads();
    void theStatutoryTabSetsTds();

private:
    void showTab(const QString &tab = u"tabincometax"_s);
    void chooseYear(const QString &year);
    void fillYear(const QString &standardDeduction, const QString &rebateLimit,
                  const QString &rebateMost, const QString &cessRate);
    void addSlab(const QString &upTo, const QString &rate);
    QString label(const QString &name) const;
    QStringList slabsShown() const;
    QStringList storedRules() const;

    std::unique_ptr<AppFixture> mApp;
    // Set by showTab; left null in the test that builds the tab on its own, where the helpers are
    // not used.
    Screen *mRules = nullptr;
};

void TestPayRulesIncomeTax::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    QLocale::setDefault(QLocale(u"en_US"_s));
    mApp = std::make_unique<AppFixture>();
    // May 2026 falls in the financial year 2026-27, which the tab opens on and to which payments
    // from April 2026 on belong.
    mApp->clock.set(QDateTime(QDate(2026, 5, 10), QTime(10, 0)));
}

void TestPayRulesIncomeTax::cleanup()
{
    // Cleared before the fixture is reset, so no pointer to a destroyed screen outlives the
    // application.
    mRules = nullptr;
    mApp.reset();
}

void TestPayRulesIncomeTax::showTab(const QString &tab)
{
    mRules = mApp->show(u"payrules"_s);
    auto *tabs = control<QTabWidget>(mRules, u"payrulestabs"_s);
    // The tab is chosen by its page widget, not by index.
    tabs->setCurrentWidget(control<QWidget>(mRules, tab));
}

// Typed, as a year without rows of its own is.
void TestPayRulesIncomeTax::chooseYear(const QString &year)
{
    // The combo is editable. Clearing the whole text with select-all and Delete first stops the
    // new year being appended to the one shown. The check after typing makes sure the text arrived
    // as typed.
    QLineEdit *typed = control<QComboBox>(mRules, u"cmbtaxyear"_s)->lineEdit();
    typed->setFocus();
    typed->selectAll();
    QTest::keyClick(typed, Qt::Key_Delete);
    QTest::keyClicks(typed, year);
    QCOMPARE(typed->text(), year);
}

void TestPayRulesIncomeTax::fillYear(const QString &standardDeduction,
                                     const QString &rebateLimit, const QString &rebateMost,
                                     const QString &cessRate)
{
    typeInto(mRules, u"txtstandarddeduction"_s, standardDeduction);
    typeInto(mRules, u"txtrebatelimit"_s, rebateLimit);
    typeInto(mRules, u"txtrebatemost"_s, rebateMost);
    typeInto(mRules, u"txtcessrate"_s, cessRate);
}

void TestPayRulesIncomeTax::addSlab(const QString &upTo, const QString &rate)
{
    typeInto(mRules, u"txttaxslabupto"_s, upTo);
    typeInto(mRules, u"txttaxslabrate"_s, rate);
    click(mRules, u"btnaddtaxslab"_s);
}

QString TestPayRulesIncomeTax::label(const QString &name) const
{
    return control<QLabel>(mRules, name)->text();
}

// Each slab as the table shows it: year, up to, rate.
QStringList TestPayRulesIncomeTax::slabsShown() const
{
    // Reads every column of every row as shown, so "No limit" and the year appear as the table
    // displays them.
    const QAbstractItemModel *model = control<QTableView>(mRules, u"tbltaxslabs"_s)->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList TestPayRulesIncomeTax::storedRules() const
{
    // Both tables in one list, so a single before/after comparison catches a row added to either.
    return storedRows(*mApp->database, Schema::incomeTaxYears())
           + storedRows(*mApp->database, Schema::incomeTaxSlabs());
}

// 2026-27 has no rows of its own: it shows 2025-26's, said to be theirs; a
// year before any rules shows none.
void TestPayRulesIncomeTax::theCurrentYearShowsTheRulesOf2025_26()
{
    showTab();
    auto *years = control<QComboBox>(mRules, u"cmbtaxyear"_s);
    QCOMPARE(years->currentText(), u"2026-27"_s);
    // Only 2025-26, which has rules, and the current 2026-27 are listed.
    QCOMPARE(years->count(), 2);
    QCOMPARE(years->itemText(0), u"2025-26"_s);
    QCOMPARE((QStringList{label(u"lblstandarddeduction"_s), label(u"lblrebatelimit"_s),
                          label(u"lblrebatemost"_s), label(u"lblcessrate"_s)}),
             (QStringList{u"75000"_s, u"1200000"_s, u"60000"_s, u"4"_s}));
    // The year's own fields are empty, so the tab shows 2025-26's and says whose they are.
    QCOMPARE(label(u"lbltaxrulesof"_s), u"The rules of 2025-26, as 2026-27 has none of its own."_s);
    QCOMPARE(slabsShown(),
             (QStringList{u"2025-26|400000|0"_s, u"2025-26|800000|5"_s, u"2025-26|1200000|10"_s,
                          u"2025-26|1600000|15"_s, u"2025-26|2000000|20"_s,
                          u"2025-26|2400000|25"_s, u"2025-26|No limit|30"_s}));
    QVERIFY(control<QLabel>(mRules, u"lbltaxwarning"_s)->isHidden());

    years->setCurrentIndex(0);
    // Choosing 2025-26 itself needs no note, as the rules are its own.
    QCOMPARE(label(u"lbltaxrulesof"_s), QString());
    QCOMPARE(slabsShown().size(), 7);

    // 2024-25 is earlier than any year with rules, so nothing is in force and nothing is borrowed.
    chooseYear(u"2024-25"_s);
    QCOMPARE(label(u"lbltaxrulesof"_s),
             u"No income tax rules are in force for 2024-25: no tax is deducted in it."_s);
    QCOMPARE(label(u"lblstandarddeduction"_s), QString());
    QCOMPARE(slabsShown(), QStringList());
}

// The year's rules, then its slabs: while none lies above the others the tab
// and the message warn, as the year's tax cannot be worked out; the slabs
// list lowest first; each row names who added it, with its history.
void TestPayRulesIncomeTax::aYearsRulesAndSlabsAddedAreInForce()
{
    ChangeHistory::ActingUser acting(u"office"_s);
    showTab();
    // "65000.50" is stored and shown as 65000.5, its value without the trailing zero.
    fillYear(u"100000"_s, u"1300000"_s, u"65000.50"_s, u"4"_s);
    click(mRules, u"btnaddtaxyear"_s);
    QCOMPARE(mApp->messages.last().text, u"The income tax rules of 2026-27 are added."_s);
    QCOMPARE(storedRows(*mApp->database, Schema::incomeTaxYears()).last(),
             u"2026-27|100000|1300000|65000.5|4|office|2026-05-10 10:00"_s);
    QCOMPARE(label(u"lblrebatemost"_s), u"65000.5"_s);
    QCOMPARE(label(u"lbltaxrulesof"_s), QString());
    // The form is emptied once the rules are added.
    QCOMPARE(textOf(mRules, u"txtstandarddeduction"_s), QString());
    QCOMPARE(slabsShown().first(), u"2025-26|400000|0"_s); // until the year has slabs

    // The first slab has a limit, so no slab covers incomes above 1000000; the add message and the
    // tab's warning both say so until a top slab exists.
    addSlab(u"1000000"_s, u"10"_s);
    const QString noTop = u"The income tax slabs in force for 2026-27 have none for the income "
                          "above the last limit: add it in Pay Rules."_s;
    QCOMPARE(mApp->messages.last().text,
             u"The slab of 2026-27 up to 1000000, at 10 %, is added.\n"_s + noTop);
    QCOMPARE(label(u"lbltaxwarning"_s), noTop);
    QVERIFY(!control<QLabel>(mRules, u"lbltaxwarning"_s)->isHidden());
    // An empty limit makes the slab the one above the others, which clears the warning.
    addSlab(QString(), u"20"_s);
    QCOMPARE(mApp->messages.last().text,
             u"The slab of 2026-27 above the others, at 20 %, is added."_s);
    QVERIFY(control<QLabel>(mRules, u"lbltaxwarning"_s)->isHidden());
    addSlab(u"500000"_s, u"0"_s);
    // Shown lowest limit first with "No limit" last, although 500000 was added last; storage keeps
    // the order of adding.
    QCOMPARE(slabsShown(), (QStringList{u"2026-27|500000|0"_s, u"2026-27|1000000|10"_s,
                                        u"2026-27|No limit|20"_s}));
    QCOMPARE(storedRows(*mApp->database, Schema::incomeTaxSlabs()).last(),
             u"2026-27|500000|0|office|2026-05-10 10:00"_s);
    const QString history = storedRows(*mApp->database, Schema::changeHistory()).last();
    QVERIFY2(history.contains(u"|office|"_s) && history.contains(u"|income_tax_slabs|"_s),
             qPrintable(history));

    // The lookup the pay code uses must see the new year's own rules and slabs at once. It must
    // also leave 2025-26's seven slabs as they were.
    const IncomeTaxRules rules = incomeTaxRulesFor(*mApp->database, u"2026-27"_s);
    QCOMPARE(rules.rulesOf, u"2026-27"_s);
    QCOMPARE(rules.rebateMost, Money::read(u"65000.50"_s));
    QCOMPARE(rules.slabs.size(), 3);
    QCOMPARE(rules.slabs.last().rate, Rate::read(u"20"_s));
    const IncomeTaxRules before = incomeTaxRulesFor(*mApp->database, u"2025-26"_s);
    QCOMPARE(before.standardDeduction, Money::read(u"75000"_s));
    QCOMPARE(before.slabs.size(), 7);
}

void TestPayRulesIncomeTax::wrongValuesAreRefused_data()
{
    QTest::addColumn<QString>("year");
    // Every other field gets a valid value, so the refusal can only come from this box.
    QTest::addColumn<QString>("box");   // the one given a wrong value
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal");
    const QString rules = u"The income tax rules were not added.\n"_s;
    const QString slab = u"The income tax slab was not added.\n"_s;
    QTest::newRow("negative deduction")
        << u"2026-27"_s << u"txtstandarddeduction"_s << u"-1"_s
        << rules + u"The standard deduction takes an amount of 0 or more, not \"-1\"."_s;
    QTest::newRow("no rebate limit")
        << u"2026-27"_s << u"txtrebatelimit"_s << QString()
        << rules + u"The rebate limit takes an amount of 0 or more, not \"\"."_s;
    QTest::newRow("cess over 100")
        << u"2026-27"_s << u"txtcessrate"_s << u"101"_s
        << rules + u"The cess rate takes a rate from 0 to 100, not \"101\"."_s;
    // The second year must follow the first: 2026 is followed by 27, not 28.
    QTest::newRow("year not following")
        << u"2026-28"_s << u"txtcessrate"_s << u"4"_s
        << rules + u"\"2026-28\" is no financial year: write it as 2026-27."_s;
    QTest::newRow("slab of a short year")
        << u"26-27"_s << u"txttaxslabrate"_s << u"5"_s
        << slab + u"\"26-27\" is no financial year: write it as 2026-27."_s;
    QTest::newRow("slab rate over 100")
        << u"2026-27"_s << u"txttaxslabrate"_s << u"150"_s
        << slab + u"The slab's rate takes a rate from 0 to 100, not \"150\"."_s;
    // An empty limit is valid (no limit); only a negative amount is refused.
    QTest::newRow("negative limit")
        << u"2026-27"_s << u"txttaxslabupto"_s << u"-5"_s
        << slab + u"A slab goes up to an amount of 0 or more, or has no limit (empty), "
                  "not \"-5\"."_s;
}

// The refusal names the value and what it takes; nothing is stored.
void TestPayRulesIncomeTax::wrongValuesAreRefused()
{
    QFETCH(QString, year);
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    const QStringList before = storedRules();
    showTab();
    chooseYear(year);
    fillYear(u"75000"_s, u"1200000"_s, u"60000"_s, u"4"_s);
    typeInto(mRules, u"txttaxslabupto"_s, u"400000"_s);
    typeInto(mRules, u"txttaxslabrate"_s, u"0"_s);
    typeInto(mRules, box, value);
    // The slab boxes share the "txttaxslab" prefix; a wrong slab value is sent with the slab
    // button, any other with the year button.
    const bool slab = box.startsWith(u"txttaxslab"_s);
    click(mRules, slab ? u"btnaddtaxslab"_s : u"btnaddtaxyear"_s);
    QCOMPARE(mApp->messages.last().text, refusal);
    // Nothing reaches either table when a value is refused.
    QCOMPARE(storedRules(), before);
}

// Payments of the year or later that deducted TDS keep it: adding rules
// asks first, No adds nothing; a year with no such payment is not asked about.
void TestPayRulesIncomeTax::tdsDeductedInTheYearIsAskedAboutFirst()
{
    // Only the first row counts: it is in 2026-27 and deducted TDS. The second deducted none, and
    // the third, March 2026, belongs to the year before. Hence "One payment".
    addRows(*mApp->database, Schema::payments(),
            {{{u"eid"_s, u"1"_s}, {u"pay month"_s, u"2026-04"_s}, {u"tds"_s, u"9100"_s}},
             {{u"eid"_s, u"2"_s}, {u"pay month"_s, u"2026-04"_s}, {u"tds"_s, QString()}},
             {{u"eid"_s, u"1"_s}, {u"pay month"_s, u"2026-03"_s}, {u"tds"_s, u"9100"_s}}});
    const QStringList payments = storedRows(*mApp->database, Schema::payments());
    const QStringList before = storedRules();
    showTab();
    fillYear(u"75000"_s, u"1200000"_s, u"60000"_s, u"4"_s);
    mApp->messages.answers.enqueue(Answer::No);
    click(mRules, u"btnaddtaxyear"_s);
    QVERIFY2(mApp->messages.last().text.startsWith(
                 u"One payment stored from April 2026 on deducted income tax (TDS)"_s),
             qPrintable(mApp->messages.last().text));
    QCOMPARE(mApp->messages.last().style, MessageStyle::YesNo);
    // Adding a slab to the same year asks the same question, and No leaves both tables unchanged.
    typeInto(mRules, u"txttaxslabrate"_s, u"30"_s);
    mApp->messages.answers.enqueue(Answer::No);
    click(mRules, u"btnaddtaxslab"_s);
    QCOMPARE(mApp->messages.last().style, MessageStyle::YesNo);
    QCOMPARE(storedRules(), before);

    mApp->messages.answers.enqueue(Answer::Yes);
    click(mRules, u"btnaddtaxyear"_s);
    QCOMPARE(mApp->messages.last().text, u"The income tax rules of 2026-27 are added."_s);
    // Yes adds the year row alone; the payments keep their stored TDS.
    QCOMPARE(storedRules().size(), before.size() + 1);
    QCOMPARE(storedRows(*mApp->database, Schema::payments()), payments);

    chooseYear(u"2027-28"_s);
    fillYear(u"75000"_s, u"1200000"_s, u"60000"_s, u"4"_s);
    const int shown = mApp->messages.shown.size();
    click(mRules, u"btnaddtaxyear"_s);
    // 2027-28 has no payments, so no question comes: the only new message is the one saying the
    // rules were added.
    QCOMPARE(mApp->messages.shown.size(), shown + 1);
    QCOMPARE(mApp->messages.last().text, u"The income tax rules of 2027-28 are added."_s);
}

// The window admits only a role that may change the pay rules; the tab
// itself, under a role that may not, shows the rules with its forms
// disabled, each saying why.
void TestPayRulesIncomeTax::aRoleWithoutTheRightOnlyReads()
{
    // Ends the viewer session even when a check fails and returns early, so later tests do not run
    // as the viewer.
    const auto back = qScopeGuard([] { Rights::clearSession(); });
    Session::begin(u"viewer"_s, Role::Viewer);
    // The tab is built on its own because the window does not admit this role. The lambda passes
    // its failures to the fixture's message capture through trap.
    IncomeTaxTab tab(mApp->context, [this](const TrapMessage &failure,
                                           const std::function<void()> &steps) {
        return trap(mApp->messages, failure, steps);
    }, nullptr);
    tab.load();
    // No window is shown, so mRules stays null and the checks use the tab directly.
    mRules = nullptr;
    QCOMPARE(tab.findChild<QLabel *>(u"lblstandarddeduction"_s)->text(), u"75000"_s);
    // Choosing a year stays possible, so the viewer can still read other years' rules.
    QVERIFY(tab.findChild<QComboBox *>(u"cmbtaxyear"_s)->isEnabled());
    for (const QString &name : {u"btnaddtaxyear"_s, u"btnaddtaxslab"_s, u"txtstandarddeduction"_s,
                               u"txtcessrate"_s, u"txttaxslabupto"_s, u"txttaxslabrate"_s}) {
        const QWidget *control = tab.findChild<QWidget *>(name);
        QVERIFY2(!control->isEnabled(), qPrintable(name));
        // Each disabled control's tooltip names the role, to say why it cannot be used.
        QVERIFY2(control->toolTip().contains(u"Viewer"_s), qPrintable(control->toolTip()));
    }
}

// tds is among the Statutory tab's rules, explained, and set from a month.
void TestPayRulesIncomeTax::theStatutoryTabSetsTds()
{
    showTab(u"tabstatutory"_s);
    control<QDateEdit>(mRules, u"dtstatutorymonth"_s)->setDate(QDate(2026, 6, 1));
    auto *rule = control<QComboBox>(mRules, u"cmbstatutoryrule"_s);
    rule->setCurrentIndex(rule->findText(u"tds"_s));
    QCOMPARE(rule->currentText(), u"tds"_s);
    QCOMPARE(rule->toolTip(), u"Deduct income tax at source (TDS)"_s);
    // The combo's tooltip is the one stored with the chosen item.
    QCOMPARE(rule->itemData(rule->currentIndex(), Qt::ToolTipRole).toString(), rule->toolTip());
    QCOMPARE(control<QLineEdit>(mRules, u"txtstatutoryvalue"_s)->placeholderText(), u"on or off"_s);
    typeInto(mRules, u"txtstatutoryvalue"_s, u"on"_s);
    click(mRules, u"btnaddstatutory"_s);
    QCOMPARE(mApp->messages.last().text, u"The statutory rule tds is on from June 2026."_s);
    // Set from June, tds is on for June and still off for May.
    QVERIFY(statutoryRulesInForce(*mApp->database, u"2026-06"_s).tds);
    QVERIFY(!statutoryRulesInForce(*mApp->database, u"2026-05"_s).tds);
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestPayRulesIncomeTax)
#include "tst_payrulesincometax.moc"
