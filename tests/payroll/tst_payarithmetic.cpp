// The pay rules as plain functions: the worked examples, the leave days and
// how amounts are written.

#include "failure.h"
#include "payarithmetic.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

// Each slot tests the pay functions on their own, with no window or database; the data tables hold
// the inputs and the exact texts writeAmount must give for them.
class TestPayArithmetic : public QObject
{
    Q_OBJECT

private slots:
    // Calls below that pass no locale are compared with texts that use a decimal point, so the
    // default is fixed here rather than left to the machine running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(u"en_US"_s)); }
    void workedExamples_data();
    void workedExamples();
    void writing_data();
    void writing();
    void leaveDays_data();
    void leaveDays();
    void readingRefusesWhatIsNotAnAmount();
};

void TestPayArithmetic::workedExamples_data()
{
    QTest::addColumn<QString>("basicPay");
    QTest::addColumn<QString>("gradePay");
    QTest::addColumn<int>("leaveDays"); // -1: no deduction
    QTest::addColumn<QStringList>("expected"); // DA, HRA, total, deduction, reduced total, PF, final
    // DA is 12.5% and HRA 15% of basic plus grade pay: 22000 gives 2750 and 3300, so the total is
    // 28050; PF is 12% of that, 3366, leaving 24684.
    QTest::newRow("paid leave") << u"20000"_s << u"2000"_s << -1
        << QStringList{u"2750"_s, u"3300"_s, u"28050"_s, u""_s, u"28050"_s, u"3366"_s, u"24684"_s};
    // Three unpaid days take 3/30 of 28050, i.e. 2805, leaving 25245; PF is then 12% of the
    // reduced total, 3029.4, and the final salary 22215.6.
    QTest::newRow("3 unpaid days") << u"20000"_s << u"2000"_s << 3
        << QStringList{u"2750"_s, u"3300"_s, u"28050"_s, u"2805"_s, u"25245"_s, u"3029.4"_s, u"22215.6"_s};
    QTest::newRow("halves") << u"18000"_s << u"1500"_s << -1
        << QStringList{u"2437.5"_s, u"2925"_s, u"24862.5"_s, u""_s, u"24862.5"_s, u"2983.5"_s, u"21879"_s};
    // Zero days still goes through deductLeave, so the deduction is written as 0, unlike the empty
    // text of the paid-leave row.
    QTest::newRow("no unpaid days") << u"18000"_s << u"1500"_s << 0
        << QStringList{u"2437.5"_s, u"2925"_s, u"24862.5"_s, u"0"_s, u"24862.5"_s, u"2983.5"_s, u"21879"_s};
    // Thirty days deduct the whole total, so PF and the final salary fall to 0.
    QTest::newRow("a whole month") << u"20000"_s << u"2000"_s << 30
        << QStringList{u"2750"_s, u"3300"_s, u"28050"_s, u"28050"_s, u"0"_s, u"0"_s, u"0"_s};
}

void TestPayArithmetic::workedExamples()
{
    QFETCH(QString, basicPay);
    QFETCH(QString, gradePay);
    QFETCH(int, leaveDays);
    QFETCH(QStringList, expected);
    const float bp = Pay::readAmount(basicPay);
    const float gp = Pay::readAmount(gradePay);
    const float da = Pay::dearnessAllowance(bp, gp);
    const float hra = Pay::houseRentAllowance(bp, gp);
    const float total = Pay::totalAmount(bp, gp, hra, da);
    QStringList written{Pay::writeAmount(da), Pay::writeAmount(hra), Pay::writeAmount(total)};
    // Starts as no deduction at all, so a leaveDays of -1 leaves the total untouched and writes an
    // empty deduction column.
    Pay::LeaveDeduction leave{total, 0};
    if (leaveDays >= 0)
        leave = Pay::deductLeave(total, leaveDays);
    written << (leaveDays >= 0 ? Pay::writeAmount(leave.deduction) : QString())
            << Pay::writeAmount(leave.total);
    // PF is taken from leave.total, after the deduction, which is why the 3-day row's PF is
    // smaller.
    const float pf = Pay::providentFund(leave.total);
    written << Pay::writeAmount(pf) << Pay::writeAmount(Pay::finalSalary(leave.total, pf));
    QCOMPARE(written, expected);
}

void TestPayArithmetic::writing_data()
{
    QTest::addColumn<float>("amount");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 2750.0f << u"en_US"_s << u"2750"_s;
    QTest::newRow("one decimal") << 3029.4f << u"en_US"_s << u"3029.4"_s;
    QTest::newRow("half") << 0.5f << u"en_US"_s << u"0.5"_s;
    // From ten million up the amount is written in exponent form with seven significant digits;
    // the next row pins the bound from below.
    QTest::newRow("ten million and more") << 12345678.0f << u"en_US"_s << u"1.234568E+07"_s;
    QTest::newRow("just under ten million") << 9999999.0f << u"en_US"_s << u"9999999"_s;
    QTest::newRow("no grouping") << 1234567.0f << u"en_US"_s << u"1234567"_s;
    QTest::newRow("negative") << -1870.0f << u"en_US"_s << u"-1870"_s;
    QTest::newRow("zero") << -0.0f << u"en_US"_s << u"0"_s;
    QTest::newRow("decimal comma") << 3029.4f << u"de_DE"_s << u"3029,4"_s;
}

void TestPayArithmetic::writing()
{
    QFETCH(float, amount);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(Pay::writeAmount(amount, QLocale(locale)), text);
    // Reading the text back must give the amount again, with -0.0f expected back as plain 0;
    // QCOMPARE on floats allows a small relative difference, which lets 1.234568E+07 match
    // 12345678.
    QCOMPARE(Pay::readAmount(text, QLocale(locale)), amount == 0 ? 0.0f : amount);
}

void TestPayArithmetic::leaveDays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("days"); // -1: refused
    QTest::newRow("3") << u"3"_s << 3;
    // Halves round to the even day: 2.5 gives 2 and 3.5 gives 4, and 30.5 gives 30, which is why
    // it is accepted while 31 is refused.
    QTest::newRow("2.5 to even") << u"2.5"_s << 2;
    QTest::newRow("3.5 to even") << u"3.5"_s << 4;
    QTest::newRow("0") << u"0"_s << 0;
    QTest::newRow("30") << u"30"_s << 30;
    QTest::newRow("30.5 to even") << u"30.5"_s << 30;
    QTest::newRow("31") << u"31"_s << -1;
    QTest::newRow("negative") << u"-2"_s << -1;
    QTest::newRow("empty") << u""_s << -1;
    QTest::newRow("letters") << u"three"_s << -1;
    QTest::newRow("beyond 16 bits") << u"40000"_s << -1;
}

void TestPayArithmetic::leaveDays()
{
    QFETCH(QString, text);
    QFETCH(int, days);
    // A -1 row expects Failure to be thrown; any other row expects the rounded count.
    if (days < 0)
        QVERIFY_THROWS_EXCEPTION(Failure, Pay::readLeaveDays(text));
    else
        QCOMPARE(Pay::readLeaveDays(text), days);
}

void TestPayArithmetic::readingRefusesWhatIsNotAnAmount()
{
    // Each must throw Failure: nothing, letters, trailing letters, a value past float's range and
    // infinity.
    for (const QString &text : {u""_s, u"abc"_s, u"12a"_s, u"1e39"_s, u"inf"_s})
        QVERIFY_THROWS_EXCEPTION(Failure, Pay::readAmount(text));
    // Two values near float's maximum add up past it, so the total must throw Failure rather than
    // give infinity.
    QVERIFY_THROWS_EXCEPTION(Failure, Pay::totalAmount(3e38f, 3e38f, 0, 0));
}

QTEST_MAIN(TestPayArithmetic)
#include "tst_payarithmetic.moc"
