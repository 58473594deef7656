// The income tax rules of a financial year as stored, on SQLite and on
// PostgreSQL: the rows a database starts with, and a year the office adds,
// which later years take too.

#include "database.h"
#include "failure.h"
#include "incometaxrows.h"
#include "incometaxrules.h"
#include "rights.h"
#include "schema.h"
#include "statutoryrows.h"
#include "testdatabases.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using corvane::testing::TestDatabases;

namespace {

// The rules as one text, each slab's limit and rate after the year's values.
QString described(const IncomeTaxRules &rules)
{
    // Amounts and rates appear through their text(), so 75,000 reads as 75000; a slab with no
    // limit is written as above.
    QStringList parts{rules.rulesOf, rules.standardDeduction.text(), rules.rebateLimit.text(),
                      rules.rebateMost.text(), rules.cessRate.text()};
    for (const IncomeTaxSlab &slab : rules.slabs)
        parts << (slab.upTo ? slab.upTo->text() : u"above"_s) + u'@' + slab.rate.text();
    return parts.join(u' ');
}

// The starting rows as described prints them, headed by 2025-26, the year they are rules of.
const QString builtIn = u"2025-26 75000 1200000 60000 4 400000@0 800000@5 1200000@10 "
                        "1600000@15 2000000@20 2400000@25 above@30"_s;

} // namespace

class TestIncomeTaxRules : public QObject
{
    Q_OBJECT

private slots:
    // Global data: every test function runs once for each backend TestDatabases lists.
    void initTestCase_data();
    void init();
    void cleanup();

    void theStartingRowsAreInForceFrom2025();
    void aYearAddedTakesOverFromThatYearOnly();
    void anUnreadableValueNamesTheYear();
    void addingTakesTheRightToChangeThePayRules();

private:
    void addYear(const QString &year, const QString &cessRate = u"4"_s);

    TestDatabases mDatabases;
    std::unique_ptr<Database> mDatabase;
};

void TestIncomeTaxRules::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : TestDatabases::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestIncomeTaxRules::init()
{
    QFETCH_GLOBAL(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    // init runs before every test function, and each time replaces mDatabase with what openFresh
    // returns for that backend.
    mDatabase = mDatabases.openFresh(backend);
}

void TestIncomeTaxRules::cleanup()
{
    // Ending the session keeps the Records clerk's rights from reaching the next test.
    Rights::clearSession();
    mDatabase.reset();
}

void TestIncomeTaxRules::addYear(const QString &year, const QString &cessRate)
{
    // The values go in as text in the order year, standard deduction, rebate limit, most rebate
    // and cess rate, the order described prints them in; the cess text goes in as given.
    IncomeTaxRows::addYear(*mDatabase, {year, u"100000"_s, u"1300000"_s, u"65000"_s, cessRate},
                           u"office"_s, u"01/04/2026 10:00"_s);
}

void TestIncomeTaxRules::theStartingRowsAreInForceFrom2025()
{
    QCOMPARE(described(incomeTaxRulesFor(*mDatabase, u"2025-26"_s)), builtIn);
    // A year with no rules of its own takes an earlier year's: financialYear is the year asked
    // for, while rulesOf, which described prints first, stays 2025-26.
    const IncomeTaxRules later = incomeTaxRulesFor(*mDatabase, u"2026-27"_s);
    QCOMPARE(later.financialYear, u"2026-27"_s);
    QCOMPARE(described(later), builtIn);
    try {
        // A year before any rules must throw a Failure that names the year asked for.
        incomeTaxRulesFor(*mDatabase, u"2024-25"_s);
        QFAIL("a year before any rules read");
    } catch (const Failure &failure) {
        QVERIFY2(failure.explanation().contains(u"2024-25"_s), qPrintable(failure.explanation()));
    }
}

// 2026-27's own rules, then a correction of its rebate and of its top slab
// (added later the same year): 2025-26 keeps the starting rows, 2026-27 and
// the years after it take the latest of 2026-27's.
void TestIncomeTaxRules::aYearAddedTakesOverFromThatYearOnly()
{
    const QString who = u"office"_s;
    const QString when = u"01/04/2026 10:00"_s;
    addYear(u"2026-27"_s);
    // The slabs come in out of order and twice without a limit: the rules read back sorted by
    // limit, keeping only the later open slab, at 25 %.
    for (const auto &[upTo, rate] : {std::pair{u"500000"_s, u"0"_s}, {u""_s, u"20"_s},
                                     {u"1000000"_s, u"10"_s}, {u""_s, u"25"_s}})
        IncomeTaxRows::addSlab(*mDatabase, {u"2026-27"_s, upTo, rate}, who, when);
    // Adding 2026-27 again, with 70,000 as the most rebate, replaces the 65,000 that addYear gave
    // it.
    IncomeTaxRows::addYear(*mDatabase,
                           {u"2026-27"_s, u"100000"_s, u"1300000"_s, u"70000"_s, u"4"_s}, who,
                           when);

    QCOMPARE(described(incomeTaxRulesFor(*mDatabase, u"2025-26"_s)), builtIn);
    const QString added = u"2026-27 100000 1300000 70000 4 500000@0 1000000@10 above@25"_s;
    QCOMPARE(described(incomeTaxRulesFor(*mDatabase, u"2026-27"_s)), added);
    // A year further on with nothing of its own still takes 2026-27's rules.
    QCOMPARE(described(incomeTaxRulesFor(*mDatabase, u"2030-31"_s)), added);
}

void TestIncomeTaxRules::anUnreadableValueNamesTheYear()
{
    // addYear takes the word as the cess; 2026-27, before that year, still reads 2025-26's rules,
    // while 2028-29 reaches 2027-28's and must fail naming both the year asked for and the quoted
    // value.
    addYear(u"2027-28"_s, u"four"_s);
    QCOMPARE(incomeTaxRulesFor(*mDatabase, u"2026-27"_s).rulesOf, u"2025-26"_s);
    try {
        incomeTaxRulesFor(*mDatabase, u"2028-29"_s);
        QFAIL("an unreadable cess rate read");
    } catch (const Failure &failure) {
        QVERIFY2(failure.explanation().contains(u"2028-29"_s)
                     && failure.explanation().contains(u"\"four\""_s),
                 qPrintable(failure.explanation()));
    }
}

// A Records clerk may not change the pay rules: neither table gains a row.
void TestIncomeTaxRules::addingTakesTheRightToChangeThePayRules()
{
    Rights::beginSession(u"clerk"_s, Role::Records);
    // True only for a Failure of kind NotAllowed; an add that succeeds, or fails with another
    // kind, counts as not refused.
    const auto refused = [](const auto &add) {
        try {
            add();
        } catch (const Failure &failure) {
            return failure.kind() == Failure::Kind::NotAllowed;
        }
        return false;
    };
    QVERIFY(refused([&] { addYear(u"2026-27"_s); }));
    QVERIFY(refused([&] {
        IncomeTaxRows::addSlab(*mDatabase, {u"2026-27"_s, {}, u"20"_s}, u"clerk"_s, {});
    }));
    // Each table must still hold just its starting rows, so the refused adds left nothing behind.
    for (const TableSchema *table : {&Schema::incomeTaxYears(), &Schema::incomeTaxSlabs()})
        QCOMPARE(StatutoryRows::rowsOf(*mDatabase, *table, 1).size(),
                 table->startingRows.size());
}

QTEST_GUILESS_MAIN(TestIncomeTaxRules)
#include "tst_incometaxrules.moc"
