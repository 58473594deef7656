// The statutory shares of pay as plain functions: PF with its wage ceiling,
// EPS and EDLI, ESI and its contribution periods, each rounded once to the
// rupee as its rule says.

#include "money.h"
#include "statutory.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::Statutory;

namespace {

// Converts whole rupees to Money, which counts paise, so rupees(15000) is 1500000 paise.
Money rupees(qint64 whole)
{
    return Money::fromPaise(whole * 100);
}

// The rules in force from 2026.
PfRules pfRules()
{
    // The second argument of Rate::percent adds millionths of a percent: percent(8, 330000) is
    // 8.33 %, which gives 833 of 10,000 in the rows below, and percent(0, 500000) is 0.5 %, which
    // gives 75 on the 15,000 ceiling.
    return {rupees(15000), Rate::percent(12), Rate::percent(12), Rate::percent(8, 330000),
            rupees(1250),  Rate::percent(0, 500000), 58};
}

EsiRules esiRules()
{
    // The employee pays 0.75 % and the employer 3.25 %, cover runs up to a gross of 21,000, and at
    // 176 a day or less the employee pays nothing, as the rows below trace.
    return {Rate::percent(0, 750000), Rate::percent(3, 250000), rupees(21000), rupees(176)};
}

// The slabs of three states as an office starts with them.
QList<TaxSlab> taxSlabs()
{
    // After state, gender and the month it takes effect, each slab holds the upper bound of gross
    // (none for the top slab), the monthly tax, and February's tax where it differs; an empty
    // gender matches both.
    const std::optional<Money> none;
    return {
        {u"Maharashtra"_s, u"Male"_s, u"2000-01"_s, rupees(7500), rupees(0), none},
        {u"Maharashtra"_s, u"Male"_s, u"2000-01"_s, rupees(10000), rupees(175), none},
        {u"Maharashtra"_s, u"Male"_s, u"2000-01"_s, none, rupees(200), rupees(300)},
        {u"Maharashtra"_s, u"Female"_s, u"2000-01"_s, rupees(25000), rupees(0), none},
        {u"Maharashtra"_s, u"Female"_s, u"2000-01"_s, none, rupees(200), rupees(300)},
        {u"Karnataka"_s, {}, u"2000-01"_s, Money::fromPaise(2499999), rupees(0), none},
        {u"Karnataka"_s, {}, u"2000-01"_s, none, rupees(200), none},
        {u"Karnataka"_s, {}, u"2025-04"_s, Money::fromPaise(2499999), rupees(0), none},
        {u"Karnataka"_s, {}, u"2025-04"_s, none, rupees(200), rupees(300)},
        {u"West Bengal"_s, {}, u"2000-01"_s, none, rupees(200), none},
        {u"West Bengal"_s, {}, u"2000-01"_s, rupees(40000), rupees(150), none},
        {u"West Bengal"_s, {}, u"2000-01"_s, rupees(25000), rupees(130), none},
        {u"West Bengal"_s, {}, u"2000-01"_s, rupees(15000), rupees(110), none},
        {u"West Bengal"_s, {}, u"2000-01"_s, rupees(10000), rupees(0), none},
    };
}

} // namespace

class TestStatutory : public QObject
{
    Q_OBJECT

private slots:
    void pfShares_data();
    void pfShares();
    void pensionEndsTheMonthAfterTheMemberTurns58();
    void esiShares_data();
    void esiShares();
    void esiCoverageHoldsForTheWholePeriod();
    void professionalTax_data();
    void professionalTax();
    void sharesAreRoundedOnceToTheRupee_data();
    void sharesAreRoundedOnceToTheRupee();
};

void TestStatutory::pfShares_data()
{
    QTest::addColumn<qint64>("wagesPaise");
    QTest::addColumn<bool>("fullWages");
    QTest::addColumn<bool>("pension");
    // EPF, EPS and EDLI wages; employee, EPS, employer's EPF, EDLI; in paise.
    QTest::addColumn<QList<qint64>>("expected");
    // Wages of 20,000 are capped at 15,000: the employee pays 12 % = 1,800; EPS is 8.33 % =
    // 1,249.50, rounded to 1,250; the employer's EPF gets the rest, 550; EDLI is 0.5 % = 75.
    QTest::newRow("above the ceiling") << qint64(2000000) << false << true
        << QList<qint64>{1500000, 1500000, 1500000, 180000, 125000, 55000, 7500};
    // With no pension, the EPS wages and share drop to zero and the employer's whole 1,800 goes to
    // EPF.
    QTest::newRow("aged 59") << qint64(2000000) << false << false
        << QList<qint64>{1500000, 0, 1500000, 180000, 0, 180000, 7500};
    // Full wages lift the EPF base to 20,000, so each side pays 2,400, while EPS stays on the
    // 15,000 ceiling; the employer's EPF is then 2,400 - 1,250 = 1,150.
    QTest::newRow("on full wages") << qint64(2000000) << true << true
        << QList<qint64>{2000000, 1500000, 1500000, 240000, 125000, 115000, 7500};
    QTest::newRow("below the ceiling") << qint64(1000000) << false << true
        << QList<qint64>{1000000, 1000000, 1000000, 120000, 83300, 36700, 5000};
    // On 12,345.67 the employee pays 1,481.48, rounded to 1,481; EPS is 1,028.39, rounded to
    // 1,028; the employer's EPF is 1,481 - 1,028 = 453; EDLI is 61.73, rounded to 62; the wages
    // keep their paise.
    QTest::newRow("paise round to the rupee") << qint64(1234567) << false << true
        << QList<qint64>{1234567, 1234567, 1234567, 148100, 102800, 45300, 6200};
}

void TestStatutory::pfShares()
{
    QFETCH(qint64, wagesPaise);
    QFETCH(bool, fullWages);
    QFETCH(bool, pension);
    QFETCH(QList<qint64>, expected);
    const PfShares shares =
        Statutory::pfShares(Money::fromPaise(wagesPaise), fullWages, pension, pfRules());
    // The values are gathered in the same order as the columns of the expected list.
    const QList<qint64> got{shares.epfWages.paise(), shares.epsWages.paise(),
                            shares.edliWages.paise(), shares.employee.paise(),
                            shares.eps.paise(),      shares.epfEmployer.paise(),
                            shares.edli.paise()};
    QCOMPARE(got, expected);
}

void TestStatutory::pensionEndsTheMonthAfterTheMemberTurns58()
{
    // Born 15 March 1968, the member turns 58 on 15 March 2026, so the pension is still paid for
    // March and stops from April.
    const QDate born(1968, 3, 15);
    QVERIFY(hasPension(born, u"2026-03"_s, pfRules()));
    QVERIFY(!hasPension(born, u"2026-04"_s, pfRules()));
    // An unknown date of birth keeps the pension.
    QVERIFY(hasPension(QDate(), u"2026-04"_s, pfRules()));
}

void TestStatutory::esiShares_data()
{
    QTest::addColumn<qint64>("grossPaise");
    QTest::addColumn<int>("daysPaid");
    QTest::addColumn<qint64>("employee");
    QTest::addColumn<qint64>("employer");
    // 0.75 % of 20,000 is 150, and 3.25 % is 650.
    QTest::newRow("20,000 in April") << qint64(2000000) << 30 << qint64(15000) << qint64(65000);
    // On 15,001 the employee's 112.5075 becomes 113, and the employer's 487.5325 becomes 488.
    QTest::newRow("up to the next rupee") << qint64(1500100) << 30 << qint64(11300) << qint64(48800);
    // 5,000 over 30 days is about 166.67 a day, not above 176, so the employee pays nothing; the
    // employer still pays 162.50, rounded to 163.
    QTest::newRow("176 a day or less") << qint64(500000) << 30 << qint64(0) << qint64(16300);
    // Zero days and a zero gross give zero shares.
    QTest::newRow("no day paid") << qint64(0) << 0 << qint64(0) << qint64(0);
}

void TestStatutory::esiShares()
{
    QFETCH(qint64, grossPaise);
    QFETCH(int, daysPaid);
    QFETCH(qint64, employee);
    QFETCH(qint64, employer);
    const EsiShares shares = Statutory::esiShares(Money::fromPaise(grossPaise), daysPaid, esiRules());
    QCOMPARE(shares.employee.paise(), employee);
    QCOMPARE(shares.employer.paise(), employer);
}

// Gross 20,000 in April and 23,000 from July: deducted to September, not
// from October.
void TestStatutory::esiCoverageHoldsForTheWholePeriod()
{
    // Periods run from April to September and from October to March, so March 2026 falls in the
    // period that began in October 2025.
    QCOMPARE(contributionPeriodStart(u"2026-07"_s), u"2026-04"_s);
    QCOMPARE(contributionPeriodStart(u"2026-09"_s), u"2026-04"_s);
    QCOMPARE(contributionPeriodStart(u"2026-10"_s), u"2026-10"_s);
    QCOMPARE(contributionPeriodStart(u"2027-02"_s), u"2026-10"_s);
    QCOMPARE(contributionPeriodStart(u"2026-03"_s), u"2025-10"_s);
    QVERIFY(esiCovered(rupees(20000), esiRules()));
    // The 21,000 ceiling itself is still covered.
    QVERIFY(esiCovered(rupees(21000), esiRules()));
    QVERIFY(!esiCovered(rupees(23000), esiRules()));
}

void TestStatutory::professionalTax_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("gender");
    QTest::addColumn<qint64>("grossRupees");
    QTest::addColumn<QString>("month");
    QTest::addColumn<qint64>("taxRupees");
    // February 2025 comes before the 2025-04 slabs take effect, so the older Karnataka slabs
    // apply, and they have no February amount: 200.
    QTest::newRow("Karnataka, February 2025") << u"Karnataka"_s << u"Male"_s << qint64(30000)
                                              << u"2025-02"_s << qint64(200);
    // From 2025-04 the newer slabs apply, and February takes their 300.
    QTest::newRow("Karnataka, February 2026") << u"Karnataka"_s << u"Male"_s << qint64(30000)
                                              << u"2026-02"_s << qint64(300);
    // 24,999 is under the 24,999.99 bound, and the slab's empty gender matches a woman too.
    QTest::newRow("Karnataka, below 25,000") << u"Karnataka"_s << u"Female"_s << qint64(24999)
                                             << u"2026-02"_s << qint64(0);
    QTest::newRow("Maharashtra, a woman on 20,000") << u"Maharashtra"_s << u"Female"_s
                                                    << qint64(20000) << u"2026-05"_s << qint64(0);
    // 9,000 is above 7,500 and within 10,000, so the tax is 175.
    QTest::newRow("Maharashtra, a man on 9,000") << u"Maharashtra"_s << u"Male"_s << qint64(9000)
                                                 << u"2026-05"_s << qint64(175);
    QTest::newRow("Maharashtra, February") << u"Maharashtra"_s << u"Male"_s << qint64(30000)
                                           << u"2027-02"_s << qint64(300);
    QTest::newRow("West Bengal, 30,000") << u"West Bengal"_s << u"Male"_s << qint64(30000)
                                         << u"2026-05"_s << qint64(150);
    // 10,000 equals the lowest bound, so that bound is inclusive and the tax is 0.
    QTest::newRow("West Bengal, 10,000") << u"West Bengal"_s << u"Male"_s << qint64(10000)
                                         << u"2026-05"_s << qint64(0);
    // A state with no slab gives no tax rather than a failure.
    QTest::newRow("a state without it") << u"Kerala"_s << u"Male"_s << qint64(90000)
                                        << u"2026-05"_s << qint64(0);
}

void TestStatutory::professionalTax()
{
    QFETCH(QString, state);
    QFETCH(QString, gender);
    QFETCH(qint64, grossRupees);
    QFETCH(QString, month);
    QFETCH(qint64, taxRupees);
    QCOMPARE(Statutory::professionalTax(taxSlabs(), state, gender, rupees(grossRupees), month),
             rupees(taxRupees));
}

void TestStatutory::sharesAreRoundedOnceToTheRupee_data()
{
    QTest::addColumn<qint64>("paise");
    QTest::addColumn<qint64>("nearest");
    QTest::addColumn<qint64>("up");
    // 12 % of each.
    QTest::newRow("exact") << qint64(1000000) << qint64(120000) << qint64(120000);
    // 12.50 at 12 % is exactly 1.50; Nearest rounds the half away from zero, to 2.
    QTest::newRow("a half rounds away") << qint64(1250) << qint64(200) << qint64(200);
    // 12.49 at 12 % is 1.4988: Nearest gives 1 and Up gives 2.
    QTest::newRow("below a half") << qint64(1249) << qint64(100) << qint64(200);
    // 12 % of 4.13 is 0.4956: rounded to the paisa first, it would be 0.50
    // and then a whole rupee.
    QTest::newRow("rounded once") << qint64(413) << qint64(0) << qint64(100);
    QTest::newRow("zero") << qint64(0) << qint64(0) << qint64(0);
}

void TestStatutory::sharesAreRoundedOnceToTheRupee()
{
    QFETCH(qint64, paise);
    QFETCH(qint64, nearest);
    QFETCH(qint64, up);
    const Money amount = Money::fromPaise(paise);
    // Both modes work from the unrounded share, so the only rounding is the one to the whole
    // rupee.
    QCOMPARE(amount.percentInRupees(Rate::percent(12), Money::ToRupee::Nearest).paise(), nearest);
    QCOMPARE(amount.percentInRupees(Rate::percent(12), Money::ToRupee::Up).paise(), up);
}

QTEST_GUILESS_MAIN(TestStatutory)

#include "tst_statutory.moc"
