// Income tax on salary as plain functions: the year's tax by the slabs, the
// rebate, its marginal relief and the cess, and the month's TDS, whose year
// adds up to the year's tax to the rupee whoever joins, leaves or is paid
// more in it.

#include "incometax.h"
#include "money.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::IncomeTax;

namespace {

// Whole rupees to Money, which counts paise: 75,000 rupees becomes 7,500,000 paise.
Money rupees(qint64 whole)
{
    return Money::fromPaise(whole * 100);
}

// The new regime's rules of 2025-26, as an office starts with them.
IncomeTaxRules rules2025()
{
    IncomeTaxRules rules;
    rules.financialYear = rules.rulesOf = u"2025-26"_s;
    rules.standardDeduction = rupees(75000);
    rules.rebateLimit = rupees(1200000);
    rules.rebateMost = rupees(60000);
    rules.cessRate = Rate::percent(4);
    // Each slab runs from the limit before it up to its own, and the last, with no limit, takes
    // the rest; on 15,00,000 this gives 0 + 20,000 + 40,000 + 45,000 = 1,05,000, as yearsTax
    // expects.
    rules.slabs = {{rupees(400000), Rate::percent(0)},   {rupees(800000), Rate::percent(5)},
                   {rupees(1200000), Rate::percent(10)}, {rupees(1600000), Rate::percent(15)},
                   {rupees(2000000), Rate::percent(20)}, {rupees(2400000), Rate::percent(25)},
                   {std::nullopt, Rate::percent(30)}};
    return rules;
}

// One simulated year: the whole-rupee TDS of each month with pay, in order, and the exact total in
// paise.
struct Year
{
    QList<qint64> tds;
    Money total;
};

// A year of this employer's pay month by month, April first (nil: not
// employed), as the pay run deducts it: each month's TDS from what was paid
// and deducted before it.
Year deductedOver(const QList<Money> &pays, const QList<Money> &arrears, const QString &lastMonth,
                  Money otherIncome = {}, Money previousTds = {})
{
    const QStringList months = monthsOfFinancialYear(u"2025-26"_s);
    Year year;
    // Other income and the previous employer's TDS hold for the whole year; the running totals of
    // pay and TDS start at nothing.
    TdsMonth month{{}, {}, {}, 0, otherIncome, previousTds, {}};
    for (int index = 0; index < 12; ++index) {
        // pays needs all twelve entries, a zero pay marking a month not employed, which adds no
        // entry to tds; arrears may be shorter or empty, since value gives zero past its end.
        if (pays[index] == Money())
            continue;
        month.monthPay = pays[index];
        month.arrears = arrears.value(index);
        month.monthsRemaining = monthsRemainingAfter(months[index], lastMonth);
        const Money tds = monthlyTds(month, rules2025());
        // Integer division drops any paise from the listed TDS, while total keeps them.
        year.tds << tds.paise() / 100;
        year.total += tds;
        // The totals grow only after the month's TDS is worked out, so each month sees just what
        // was paid and deducted before it.
        month.paidSoFar += month.monthPay + month.arrears;
        month.deductedSoFar += tds;
    }
    return year;
}

// Index 0 is April, so months(6, 11, x) pays x from October to March and nothing before.
QList<Money> months(int from, int to, qint64 monthly)
{
    QList<Money> pays(12);
    for (int index = from; index <= to; ++index)
        pays[index] = rupees(monthly);
    return pays;
}

} // namespace

class TestIncomeTax : public QObject
{
    Q_OBJECT

private slots:
    void yearsTax_data();
    void yearsTax();
    void aYearOfEqualMonthsDeductsItsTaxEvenly_data();
    void aYearOfEqualMonthsDeductsItsTaxEvenly();
    void theYearsTdsAddsUpToItsTax_data();
    void theYearsTdsAddsUpToItsTax();
    void projectedTaxable_data();
    void projectedTaxable();
    void monthsRemaining_data();
    void monthsRemaining();
    void financialYears();
};

void TestIncomeTax::yearsTax_data()
{
    QTest::addColumn<qint64>("taxableIncome");
    // Taxable in rupees, tax on the slabs, rebate, relief, cess, total.
    QTest::addColumn<QList<qint64>>("expected");
    QTest::newRow("12,00,000: all rebated") << qint64(1200000)
        << QList<qint64>{1200000, 60000, 60000, 0, 0, 0};
    QTest::newRow("15,00,000") << qint64(1500000)
        << QList<qint64>{1500000, 105000, 0, 0, 4200, 109200};
    // Slab tax 20,000 + 40,000 + 15 % of 10,000 = 61,500; relief cuts it to 10,000, the income
    // above the limit, and 4 % cess makes 10,400.
    QTest::newRow("12,10,000: relief to the income above the limit") << qint64(1210000)
        << QList<qint64>{1210000, 61500, 0, 51500, 400, 10400};
    // Relief leaves 10 rupees of tax, the income above the limit; the row expects no cess and a
    // total of exactly 10 rupees.
    QTest::newRow("12,00,010: ten rupees of tax, no cess") << qint64(1200010)
        << QList<qint64>{1200010, 60002, 0, 59992, 0, 10};
    // Every slab: 20,000 + 40,000 + 60,000 + 80,000 + 1,00,000 + 30 % of 6,00,000 = 4,80,000, plus
    // 19,200 cess.
    QTest::newRow("30,00,000: every slab, no relief") << qint64(3000000)
        << QList<qint64>{3000000, 480000, 0, 0, 19200, 499200};
    QTest::newRow("5,00,000: rebate of the whole tax") << qint64(500000)
        << QList<qint64>{500000, 5000, 5000, 0, 0, 0};
    QTest::newRow("below nil") << qint64(-5000) << QList<qint64>{0, 0, 0, 0, 0, 0};
}

void TestIncomeTax::yearsTax()
{
    QFETCH(qint64, taxableIncome);
    QFETCH(QList<qint64>, expected);
    const YearTax tax = annualTax(rupees(taxableIncome), rules2025());
    const QList<qint64> got{tax.taxable.paise() / 100, tax.onSlabs.paise() / 100,
                            tax.rebate.paise() / 100,  tax.relief.paise() / 100,
                            tax.cess.paise() / 100,    tax.total.paise() / 100};
    QCOMPARE(got, expected);
    // Whatever the columns drop by dividing, the total itself must hold no paise.
    QCOMPARE(tax.total.paise() % 100, 0);
}

void TestIncomeTax::aYearOfEqualMonthsDeductsItsTaxEvenly_data()
{
    QTest::addColumn<qint64>("annualSalary");
    QTest::addColumn<QList<qint64>>("tds");
    QTest::addColumn<qint64>("yearsTax");
    // 12,75,000 less the 75,000 standard deduction is 12,00,000, all rebated; 15,75,000 leaves
    // 15,00,000, whose 1,09,200 divides into twelve months of 9,100.
    QTest::newRow("12,75,000") << qint64(1275000) << QList<qint64>(12, 0) << qint64(0);
    QTest::newRow("15,75,000") << qint64(1575000) << QList<qint64>(12, 9100) << qint64(109200);
    // 866.67 a month: each month's share of what is left, to the nearest rupee.
    QTest::newRow("12,85,000") << qint64(1285000)
        << QList<qint64>{867, 867, 867, 867, 867, 866, 867, 866, 867, 866, 867, 866}
        << qint64(10400);
}

void TestIncomeTax::aYearOfEqualMonthsDeductsItsTaxEvenly()
{
    QFETCH(qint64, annualSalary);
    QFETCH(QList<qint64>, tds);
    QFETCH(qint64, yearsTax);
    // Each month pays a twelfth of the salary, with no arrears and no last month, so every month
    // counts the months up to March.
    const Year year = deductedOver(QList<Money>(12, rupees(annualSalary).dividedBy(12)), {}, {});
    QCOMPARE(year.tds, tds);
    QCOMPARE(year.total, rupees(yearsTax));
}

void TestIncomeTax::theYearsTdsAddsUpToItsTax_data()
{
    QTest::addColumn<QList<Money>>("pays");
    QTest::addColumn<QList<Money>>("arrears");
    QTest::addColumn<QString>("lastMonth");
    QTest::addColumn<qint64>("otherIncome");
    QTest::addColumn<qint64>("previousTds");
    QTest::addColumn<qint64>("yearsTax");
    const QList<Money> none;
    // Six months of 1,50,000 is 9,00,000, so 8,25,000 taxable, under the rebate limit.
    QTest::newRow("joins in October on 1,50,000") << months(6, 11, 150000) << none << QString()
        << qint64(0) << qint64(0) << qint64(0);
    // 13,25,000 taxable: 78,750 and cess; the previous employer deducted 20,000 of it.
    QTest::newRow("joins in October, other income and earlier TDS declared")
        << months(6, 11, 150000) << none << QString() << qint64(500000) << qint64(20000)
        << qint64(81900);
    QList<Money> rise = months(0, 11, 120000);
    for (int index = 6; index < 12; ++index)
        rise[index] = rupees(160000);
    // 6 × 1,20,000 + 6 × 1,60,000 = 16,80,000, so 16,05,000 taxable: 1,21,000 on the slabs and
    // 4,840 cess.
    QTest::newRow("a pay rise in October") << rise << none << QString() << qint64(0)
        << qint64(0) << qint64(125840);
    QList<Money> arrears(12);
    arrears[11] = rupees(90000);
    // 12 × 1,40,000 + 90,000 of arrears = 17,70,000, so 16,95,000 taxable: 1,39,000 and 5,560
    // cess.
    QTest::newRow("arrears paid in March") << months(0, 11, 140000) << arrears << QString()
        << qint64(0) << qint64(0) << qint64(144560);
    // April to December at 2,00,000 is 18,00,000, so 17,25,000 taxable: 1,45,000 and 5,800 cess.
    QTest::newRow("leaves in December") << months(0, 8, 200000) << none << u"2025-12"_s
        << qint64(0) << qint64(0) << qint64(150800);
}

// Each case's tax worked out by hand from its year's income: the months'
// TDS, with what the previous employer deducted, comes to exactly that.
void TestIncomeTax::theYearsTdsAddsUpToItsTax()
{
    QFETCH(QList<Money>, pays);
    QFETCH(QList<Money>, arrears);
    QFETCH(QString, lastMonth);
    QFETCH(qint64, otherIncome);
    QFETCH(qint64, previousTds);
    QFETCH(qint64, yearsTax);
    Money income = rupees(otherIncome);
    for (int index = 0; index < 12; ++index)
        income += pays[index] + arrears.value(index);
    // The hand-worked figure is first checked by annualTax on the year's whole income less the
    // standard deduction, so a wrong row fails here, before any TDS is summed.
    QCOMPARE(annualTax(income - rules2025().standardDeduction, rules2025()).total,
             rupees(yearsTax));
    const Year year =
        deductedOver(pays, arrears, lastMonth, rupees(otherIncome), rupees(previousTds));
    // The previous employer's deduction counts towards the year's tax, so this employer's TDS need
    // only cover the rest.
    QCOMPARE(year.total + rupees(previousTds), rupees(yearsTax));
}

void TestIncomeTax::projectedTaxable_data()
{
    QTest::addColumn<qint64>("paidSoFar");
    QTest::addColumn<qint64>("monthPay");
    QTest::addColumn<qint64>("arrears");
    QTest::addColumn<int>("monthsRemaining");
    QTest::addColumn<qint64>("otherIncome");
    QTest::addColumn<qint64>("taxable");
    // Nothing paid so far, then this month and eleven more at 1,00,000: 12,00,000 less 75,000 is
    // 11,25,000.
    QTest::newRow("April") << qint64(0) << qint64(100000) << qint64(0) << 11 << qint64(0)
        << qint64(1125000);
    // 7,00,000 + 1,00,000 + 90,000 + 4 × 1,00,000 = 12,90,000, less 75,000: the arrears are
    // counted once, not for the months ahead.
    QTest::newRow("arrears in November, not projected")
        << qint64(700000) << qint64(100000) << qint64(90000) << 4 << qint64(0) << qint64(1215000);
    QTest::newRow("other income") << qint64(0) << qint64(100000) << qint64(0) << 11
        << qint64(50000) << qint64(1175000);
    // Twelve months of 5,000 is 60,000, below the 75,000 deduction, and the taxable income is nil,
    // not negative.
    QTest::newRow("within the standard deduction") << qint64(0) << qint64(5000) << qint64(0)
        << 11 << qint64(0) << qint64(0);
}

void TestIncomeTax::projectedTaxable()
{
    QFETCH(qint64, paidSoFar);
    QFETCH(qint64, monthPay);
    QFETCH(qint64, arrears);
    QFETCH(int, monthsRemaining);
    QFETCH(qint64, otherIncome);
    QFETCH(qint64, taxable);
    TdsMonth month{rupees(paidSoFar), rupees(monthPay), rupees(arrears), monthsRemaining,
                   rupees(otherIncome), {}, {}};
    QCOMPARE(IncomeTax::projectedTaxable(month, rules2025()), rupees(taxable));
    // What was deducted already, here or before joining, is never given back.
    month.previousEmployerTds = rupees(1000000);
    QCOMPARE(monthlyTds(month, rules2025()), Money());
}

void TestIncomeTax::monthsRemaining_data()
{
    QTest::addColumn<QString>("payMonth");
    QTest::addColumn<QString>("lastMonth");
    QTest::addColumn<int>("remaining");
    QTest::newRow("April") << u"2025-04"_s << QString() << 11;
    QTest::newRow("joins in October") << u"2025-10"_s << QString() << 5;
    QTest::newRow("March") << u"2026-03"_s << QString() << 0;
    // From September to a last month of December leaves October, November and December; with no
    // last month the count runs to March.
    QTest::newRow("leaves in December") << u"2025-09"_s << u"2025-12"_s << 3;
    QTest::newRow("the leaver's last month") << u"2025-12"_s << u"2025-12"_s << 0;
    // A last month past the year still stops the count at March: July to March is nine.
    QTest::newRow("leaves after the year") << u"2025-06"_s << u"2026-08"_s << 9;
}

void TestIncomeTax::monthsRemaining()
{
    QFETCH(QString, payMonth);
    QFETCH(QString, lastMonth);
    QFETCH(int, remaining);
    QCOMPARE(monthsRemainingAfter(payMonth, lastMonth), remaining);
}

void TestIncomeTax::financialYears()
{
    QCOMPARE(financialYearOf(u"2026-03"_s), u"2025-26"_s);
    QCOMPARE(financialYearOf(u"2026-04"_s), u"2026-27"_s);
    // The second part is the next year's last two digits, so 2099 turns to 00.
    QCOMPARE(financialYearOf(u"2099-12"_s), u"2099-00"_s);
    QCOMPARE(financialYearOf(QString()), QString());
    const QStringList months = monthsOfFinancialYear(u"2025-26"_s);
    QCOMPARE(months.size(), 12);
    QCOMPARE(months.first(), u"2025-04"_s);
    QCOMPARE(months.last(), u"2026-03"_s);
    QVERIFY(monthsOfFinancialYear(u"2025-27"_s).isEmpty());
}

QTEST_GUILESS_MAIN(TestIncomeTax)
#include "tst_incometax.moc"
