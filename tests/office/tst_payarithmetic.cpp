// The pay rules as plain functions: the worked examples, money read, written
// and rounded to the paisa, the leave days and amounts in words.

#include "failure.h"
#include "payarithmetic.h"
#include "payexamples.h"
#include "settings.h"

#include <QSettings>

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

class TestPayArithmetic : public QObject
{
    Q_OBJECT

private slots:
    // Every test starts from en_US, and documentsGroupTheIndianWay puts it back after changing it.
    void initTestCase() { QLocale::setDefault(QLocale(u"en_US"_s)); }
    void workedExamples_data();
    void workedExamples();
    void paymentsAddUpToThePaisa();
    void payReadsAsAmountsOfZeroOrMore_data();
    void payReadsAsAmountsOfZeroOrMore();
    void anAdjustmentKeepsThePaymentAddingUp();
    void reading_data();
    void reading();
    void storedAmountsOfEarlierVersions_data();
    void storedAmountsOfEarlierVersions();
    void writing_data();
    void writing();
    void documentsGroupTheIndianWay_data();
    void documentsGroupTheIndianWay();
    void roundingHalfAwayFromZero_data();
    void roundingHalfAwayFromZero();
    void leaveDays_data();
    void leaveDays();
    void inWords_data();
    void inWords();
    void rates();
};

void TestPayArithmetic::workedExamples_data()
{
    QTest::addColumn<PayExample>("example");
    for (const PayExample &example : payExamples())
        QTest::newRow(qPrintable(example.name)) << example;
}

void TestPayArithmetic::workedExamples()
{
    QFETCH(PayExample, example);
    // An example with unpaid days is worked out as unpaid leave, any other as paid.
    const Pay::LeaveKind kind = example.unpaidDays > 0 ? Pay::LeaveKind::Unpaid : Pay::LeaveKind::Paid;
    const Pay::Breakdown pay = Pay::workOut(Money::read(example.basicPay),
                                            Money::read(example.gradePay), kind, example.unpaidDays);
    // Comparing the written texts checks both each amount and how it is written.
    QCOMPARE((QStringList{pay.da.text(), pay.hra.text(), pay.undeductedTotal.text(),
                          pay.leaveDeduction.text(), pay.total.text(), pay.providentFund.text(),
                          pay.finalSalary.text()}),
             (QStringList{example.da, example.hra, example.undeductedTotal, example.leaveDeduction,
                          example.total, example.providentFund, example.finalSalary}));
}

// Every component rounded once, every sum exact: the stored amounts always
// give the final salary, whatever the pay and the days.
void TestPayArithmetic::paymentsAddUpToThePaisa()
{
    // Pay from one paisa to just under ten crore rupees, with a fixed grade pay of 1,000 rupees
    // and unpaid days from none to thirty.
    for (qint64 paise : {1LL, 99LL, 1'500'050LL, 4'567'800LL, 9'999'999'999LL, 1'234'567'891LL}) {
        for (int days : {0, 1, 7, 15, 29, 30}) {
            const Pay::Breakdown pay = Pay::workOut(Money::fromPaise(paise), Money::fromPaise(100'000),
                                                    Pay::LeaveKind::Unpaid, days);
            QCOMPARE(pay.basicPay + pay.gradePay + pay.da + pay.hra, pay.undeductedTotal);
            QCOMPARE(pay.undeductedTotal - pay.leaveDeduction, pay.total);
            QCOMPARE(pay.total - pay.providentFund, pay.finalSalary);
            // Even thirty unpaid days must not take the final salary below zero.
            QVERIFY(pay.finalSalary >= Money());
        }
    }
}

void TestPayArithmetic::payReadsAsAmountsOfZeroOrMore_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: read
    QTest::newRow("nothing") << u"0"_s << QString();
    QTest::newRow("paise") << u"15000.50"_s << QString();
    QTest::newRow("negative") << u"-5000"_s << u"Basic Pay \"-5000\" is less than 0"_s;
    // An amount below zero is refused even by one paisa, and the message names the field and
    // quotes the text as typed.
    QTest::newRow("a paisa below 0") << u"-0.01"_s << u"Basic Pay \"-0.01\" is less than 0"_s;
    QTest::newRow("no amount") << u"abc"_s << u"Basic Pay \"abc\" is not an amount"_s;
    // One paisa more than 99999999999.99, the largest amount read.
    QTest::newRow("too long")
        << u"100000000000"_s << u"Basic Pay \"100000000000\" is too large an amount"_s;
}

// A refusal names the field, for the screen or the pay run to show.
void TestPayArithmetic::payReadsAsAmountsOfZeroOrMore()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    try {
        const Money pay = Pay::readPay(text, u"Basic Pay"_s);
        // Reaching here while a refusal is expected fails, showing the amount that was read.
        QVERIFY2(refusal.isEmpty(), qPrintable(pay.text()));
        // An accepted pay is the same amount Money::read gives.
        QCOMPARE(pay, Money::read(text));
    } catch (const Failure &failure) {
        QCOMPARE(failure.explanation(), refusal);
    }
}

// The final salary typed over: the difference is a line of its own, an
// earning or a deduction, and a payment whose deductions then exceed its
// earnings cannot be paid.
void TestPayArithmetic::anAdjustmentKeepsThePaymentAddingUp()
{
    // The total less provident fund of this pay is 112202803.88, as the case that needs no
    // adjustment shows.
    const Pay::Breakdown pay = Pay::workOut(Money::read(u"99999999"_s), Money::read(u"2500"_s),
                                            Pay::LeaveKind::Paid, 0);
    struct Case { const char16_t *typed, *adjustment; bool exceeds; };
    // Each adjustment is the typed salary less 112202803.88: 50000 gives -112152803.88 and
    // 112203803.88 gives 1000; typing 0 is allowed, while -0.01 makes deductions exceed earnings.
    for (const Case &typed : {Case{u"50000", u"-112152803.88", false},
                              Case{u"112202803.88", u"0", false},
                              Case{u"112203803.88", u"1000", false},
                              Case{u"0", u"-112202803.88", false},
                              Case{u"-0.01", u"-112202803.89", true}}) {
        // Typed over twice, the second stands: the adjustment is to the pay worked out.
        const Pay::Breakdown adjusted =
            Pay::adjustedTo(Pay::adjustedTo(pay, Money::read(u"1"_s)),
                            Money::read(QString::fromUtf16(typed.typed)));
        QCOMPARE(adjusted.adjustment.text(), QString::fromUtf16(typed.adjustment));
        QCOMPARE(adjusted.total - adjusted.providentFund + adjusted.adjustment, adjusted.finalSalary);
        QCOMPARE(Pay::deductionsExceedEarnings(adjusted), typed.exceeds);
    }
    // The pay as worked out, before any typing over, does not count as exceeding.
    QVERIFY(!Pay::deductionsExceedEarnings(pay));
}

void TestPayArithmetic::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("paise");
    // Marks rows whose text must throw a Failure.
    const qint64 refused = std::numeric_limits<qint64>::min();
    QTest::newRow("whole") << u"20000"_s << u"en_US"_s << 2'000'000LL;
    QTest::newRow("paise") << u"15000.50"_s << u"en_US"_s << 1'500'050LL;
    QTest::newRow("spaces around") << u" 3029.4 "_s << u"en_US"_s << 302'940LL;
    // A lakh-grouped amount reads under en_US as well, whose own grouping is in threes.
    QTest::newRow("grouped") << u"1,23,456.78"_s << u"en_US"_s << 12'345'678LL;
    QTest::newRow("negative") << u"-1870"_s << u"en_US"_s << -187'000LL;
    QTest::newRow("decimal comma") << u"3029,4"_s << u"de_DE"_s << 302'940LL;
    // The fixed form boxes show and files hold reads the same in every locale.
    QTest::newRow("point under a decimal comma") << u"25000.5"_s << u"de_DE"_s << 2'500'050LL;
    // Under de_DE, 25.000 reads as twenty-five thousand, while 25000.5 reads its point as the
    // decimal point.
    QTest::newRow("German grouping") << u"25.000,50"_s << u"de_DE"_s << 2'500'050LL;
    QTest::newRow("German thousands") << u"25.000"_s << u"de_DE"_s << 2'500'000LL;
    QTest::newRow("point in C") << u"1000.00"_s << u"C"_s << 100'000LL;
    // Money::mostPaise is the largest amount read; the next row, one paisa more, is refused.
    QTest::newRow("largest") << u"99999999999.99"_s << u"en_US"_s << Money::mostPaise;
    QTest::newRow("too large") << u"100000000000"_s << u"en_US"_s << refused;
    // read refuses a third decimal or an exponent; readStored below rounds such texts instead.
    QTest::newRow("three decimals") << u"7218.234"_s << u"en_US"_s << refused;
    QTest::newRow("exponent") << u"1.084627E+08"_s << u"en_US"_s << refused;
    QTest::newRow("empty") << u""_s << u"en_US"_s << refused;
    QTest::newRow("letters") << u"abc"_s << u"en_US"_s << refused;
    QTest::newRow("trailing letters") << u"12a"_s << u"en_US"_s << refused;
    QTest::newRow("two points") << u"1.2.3"_s << u"en_US"_s << refused;
    QTest::newRow("sign alone") << u"-"_s << u"en_US"_s << refused;
}

void TestPayArithmetic::reading()
{
    QFETCH(QString, text);
    QFETCH(QString, locale);
    QFETCH(qint64, paise);
    // The sentinel decides whether the text must throw or must give exactly those paise.
    if (paise == std::numeric_limits<qint64>::min())
        QVERIFY_THROWS_EXCEPTION(Failure, Money::read(text, QLocale(locale)));
    else
        QCOMPARE(Money::read(text, QLocale(locale)).paise(), paise);
}

void TestPayArithmetic::storedAmountsOfEarlierVersions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("paise"); // -1: not a number
    QTest::newRow("as written now") << u"22215.6"_s << 2'221'560LL;
    // A third decimal rounds to the nearest paisa: 7218.234 is 721823.4 paise, down to 721823;
    // 2626.475 is 262647.5, half up to 262648.
    QTest::newRow("three decimals, down") << u"7218.234"_s << 721'823LL;
    QTest::newRow("three decimals, half up") << u"2626.475"_s << 262'648LL;
    // 1.084627E+08 is 108462700 rupees, 10846270000 paise; 5e-3 is half a paisa, which rounds up
    // to one.
    QTest::newRow("exponent form") << u"1.084627E+08"_s << 10'846'270'000LL;
    QTest::newRow("small exponent") << u"5e-3"_s << 1LL;
    QTest::newRow("not a number") << u"abc"_s << -1LL;
    QTest::newRow("empty") << u""_s << -1LL;
    // Read with the fallback locale's form (de_DE here) only when the
    // stored form does not read: never as 302940.
    QTest::newRow("decimal comma of a German desktop") << u"3029,4"_s << 302'940LL;
}

void TestPayArithmetic::storedAmountsOfEarlierVersions()
{
    QFETCH(QString, text);
    QFETCH(qint64, paise);
    // de_DE is the fallback locale here, which the decimal comma row needs.
    const std::optional<Money> read = Money::readStored(text, QLocale(u"de_DE"_s));
    // A value is expected exactly when the row's paise are not negative, and then it must match
    // them.
    QCOMPARE(read.has_value(), paise >= 0);
    if (read)
        QCOMPARE(read->paise(), paise);
}

void TestPayArithmetic::writing_data()
{
    QTest::addColumn<qint64>("paise");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("grouped");
    // text writes no grouping and no trailing zeros, with a point; grouped shows two decimals in
    // the locale's separators.
    QTest::newRow("whole") << 275'000LL << u"en_US"_s << u"2750"_s << u"2,750.00"_s;
    QTest::newRow("tenths") << 302'940LL << u"en_US"_s << u"3029.4"_s << u"3,029.40"_s;
    QTest::newRow("paise") << 429'163LL << u"en_US"_s << u"4291.63"_s << u"4,291.63"_s;
    QTest::newRow("one paisa") << 1LL << u"en_US"_s << u"0.01"_s << u"0.01"_s;
    // An amount past ten million is still written in full, without an exponent.
    QTest::newRow("past ten million, no exponent")
        << 10'846'271'300LL << u"en_US"_s << u"108462713"_s << u"108,462,713.00"_s;
    QTest::newRow("Indian grouping") << 123'456'700LL << u"en_IN"_s << u"1234567"_s << u"12,34,567.00"_s;
    QTest::newRow("negative") << -187'000LL << u"en_US"_s << u"-1870"_s << u"-1,870.00"_s;
    QTest::newRow("zero") << 0LL << u"en_US"_s << u"0"_s << u"0.00"_s;
    QTest::newRow("a point whatever the locale") << 302'940LL << u"de_DE"_s << u"3029.4"_s << u"3.029,40"_s;
}

void TestPayArithmetic::writing()
{
    QFETCH(qint64, paise);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, grouped);
    const Money amount = Money::fromPaise(paise);
    QCOMPARE(amount.text(), text);
    QCOMPARE(amount.grouped(QLocale(locale)), grouped);
    // Both forms must read back to the same amount in the locale they were written for.
    QCOMPARE(Money::read(text, QLocale(locale)), amount);
    QCOMPARE(Money::read(grouped, QLocale(locale)), amount);
}

// Whatever the desktop's locale, documents group in lakh and crore as their
// words count, unless the office names another locale in its settings.
void TestPayArithmetic::documentsGroupTheIndianWay_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("grouped");
    QTest::newRow("American desktop") << u"en_US"_s << u""_s << u"12,34,567.89"_s;
    QTest::newRow("British desktop") << u"en_GB"_s << u""_s << u"12,34,567.89"_s;
    QTest::newRow("German desktop") << u"de_DE"_s << u""_s << u"12,34,567.89"_s;
    QTest::newRow("C desktop") << u"C"_s << u""_s << u"12,34,567.89"_s;
    QTest::newRow("set to American") << u"en_IN"_s << u"en_US"_s << u"1,234,567.89"_s;
    // Spaces around the setting are ignored, and a setting that names no locale falls back to the
    // Indian grouping.
    QTest::newRow("set to German") << u"en_US"_s << u" de_DE "_s << u"1.234.567,89"_s;
    QTest::newRow("set to nonsense") << u"en_US"_s << u"Indian please"_s << u"12,34,567.89"_s;
}

void TestPayArithmetic::documentsGroupTheIndianWay()
{
    QFETCH(QString, desktop);
    QFETCH(QString, setting);
    QFETCH(QString, grouped);
    // The desktop locale and the office's number format are both set before documentLocale is
    // asked; the QSettings object is ended first so its value is written before it is read.
    QLocale::setDefault(QLocale(desktop));
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s);
        settings.setValue(u"documents/numberFormat"_s, setting);
    }
    // grouped with no locale uses the document locale set here.
    Money::setDocumentLocale(documentLocale());
    const QString printed = Money::fromPaise(123'456'789).grouped();
    // The setting, the document locale and the default locale are put back before comparing, since
    // a failing QCOMPARE returns at once and would leave them changed.
    removeSetting(u"documents/numberFormat"_s);
    Money::setDocumentLocale(documentLocale());
    QLocale::setDefault(QLocale(u"en_US"_s));
    QCOMPARE(printed, grouped);
}

void TestPayArithmetic::roundingHalfAwayFromZero_data()
{
    QTest::addColumn<qint64>("paise");
    QTest::addColumn<qint64>("percentMillionths");
    QTest::addColumn<qint64>("share");
    // 12'500'000 millionths of a percent is 12.5 %: 3433300 paise × 12.5 % is 429162.5, rounded up
    // to 429163.
    QTest::newRow("12.5 % of 4291.625 rounds up") << 3'433'300LL << 12'500'000LL << 429'163LL;
    QTest::newRow("12 % of 60151.95") << 6'015'195LL << 12'000'000LL << 721'823LL;
    // 1237500 × 12.5 % is 154687.5: the half goes away from zero, up for a positive amount and
    // down for a negative; 1237499 gives 154687.375, down to 154687.
    QTest::newRow("half a paisa up") << 1'237'500LL << 12'500'000LL << 154'688LL;
    QTest::newRow("half a paisa down, negative") << -1'237'500LL << 12'500'000LL << -154'688LL;
    QTest::newRow("just under half") << 1'237'499LL << 12'500'000LL << 154'687LL;
}

void TestPayArithmetic::roundingHalfAwayFromZero()
{
    QFETCH(qint64, paise);
    QFETCH(qint64, percentMillionths);
    QFETCH(qint64, share);
    QCOMPARE(Money::fromPaise(paise).percent(Rate::percent(0, percentMillionths)).paise(), share);
    // A day's pay of a 30-day month: 100.05 / 30 = 3.335, to 3.34.
    QCOMPARE(Money::fromPaise(10'005).dividedBy(30).paise(), 334);
    // Dividing rounds the same way: -100.05 / 30 gives -3.34.
    QCOMPARE(Money::fromPaise(-10'005).dividedBy(30).paise(), -334);
}

void TestPayArithmetic::leaveDays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("days"); // -1: refused
    QTest::newRow("3") << u"3"_s << 3;
    // Half days round to even: 2.5 to 2, 3.5 to 4, 30.5 to 30, so 30.5 stays within the limit.
    QTest::newRow("2.5 to even") << u"2.5"_s << 2;
    QTest::newRow("3.5 to even") << u"3.5"_s << 4;
    QTest::newRow("0") << u"0"_s << 0;
    QTest::newRow("30") << u"30"_s << 30;
    QTest::newRow("30.5 to even") << u"30.5"_s << 30;
    // Thirty is the most days read; 31, negatives, empty text and words are refused.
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
    if (days < 0)
        QVERIFY_THROWS_EXCEPTION(Failure, Pay::readLeaveDays(text));
    else
        QCOMPARE(Pay::readLeaveDays(text), days);
}

void TestPayArithmetic::inWords_data()
{
    QTest::addColumn<qint64>("paise");
    QTest::addColumn<QString>("words");
    // Amounts are named in crore, lakh and thousand, with the paise after "and", between Rupees
    // and Only.
    QTest::newRow("worked example") << 2'221'560LL
        << u"Rupees Twenty-Two Thousand Two Hundred Fifteen and Sixty Paise Only"_s;
    QTest::newRow("whole rupees") << 2'187'900LL << u"Rupees Twenty-One Thousand Eight Hundred Seventy-Nine Only"_s;
    QTest::newRow("lakh") << 12'345'600LL << u"Rupees One Lakh Twenty-Three Thousand Four Hundred Fifty-Six Only"_s;
    QTest::newRow("crore") << 10'846'271'300LL
        << u"Rupees Ten Crore Eighty-Four Lakh Sixty-Two Thousand Seven Hundred Thirteen Only"_s;
    // Above a crore the crores are counted in thousands and hundreds, not in a larger unit.
    QTest::newRow("thousands of crore") << 1'234'500'000'000LL
        << u"Rupees One Thousand Two Hundred Thirty-Four Crore Fifty Lakh Only"_s;
    // With no whole rupees the words say Zero before the paise.
    QTest::newRow("paise alone") << 5LL << u"Rupees Zero and Five Paise Only"_s;
    QTest::newRow("nothing") << 0LL << u"Rupees Zero Only"_s;
    // The document names a negative amount (a recovery); the words give its size.
    QTest::newRow("negative") << -561'000LL << u"Rupees Five Thousand Six Hundred Ten Only"_s;
}

void TestPayArithmetic::inWords()
{
    QFETCH(qint64, paise);
    QFETCH(QString, words);
    QCOMPARE(Money::fromPaise(paise).inWords(), words);
}

void TestPayArithmetic::rates()
{
    // A default Rates has DA at 12.5, HRA at 15 and PF at 12, and text writes them without
    // trailing zeros.
    const Pay::Rates standard;
    QCOMPARE((QStringList{standard.da.text(), standard.hra.text(), standard.pf.text()}),
             (QStringList{u"12.5"_s, u"15"_s, u"12"_s}));
    QCOMPARE(Rate::read(u"12.5"_s), standard.da);
    // Up to six decimals are read and kept; 0 and 100 are both accepted, so rates run from 0 to
    // 100.
    QCOMPARE(Rate::read(u"8.333333"_s).text(), u"8.333333"_s);
    QCOMPARE(Rate::read(u"100"_s).text(), u"100"_s);
    QCOMPARE(Rate::read(u"0"_s).text(), u"0"_s);
    // Refused: empty text, a negative, a percent sign, a seventh decimal, and anything above 100.
    for (const QString &refused : {u""_s, u"-1"_s, u"12.5%"_s, u"1.0000001"_s, u"100.000001"_s,
                                   u"150"_s, u"1001"_s})
        QVERIFY_THROWS_EXCEPTION(Failure, Rate::read(refused));
}

QTEST_GUILESS_MAIN(TestPayArithmetic)
#include "tst_payarithmetic.moc"
