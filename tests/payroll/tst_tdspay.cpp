// Income tax deducted at source from every month's pay, as --pay-run and
// the arrears store it with the tds rule on: a year of equal months takes
// the year's tax in equal parts, and a joiner, a leaver, a pay rise and
// arrears paid in March still take the year's tax to the rupee. Every
// payment still adds up with its TDS deducted.

#include "appfixture.h"
#include "arrears.h"
#include "commands.h"
#include "incometaxrules.h"
#include "paymentstore.h"
#include "payrulerows.h"
#include "schema.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// A financial year's events for employee 1, month by month.
struct TaxYear
{
    QString joinMonth = u"2026-04"_s;
    QString lastMonth = u"2027-03"_s;
    // From this month the basic pay is `risenTo`.
    QString riseMonth;
    QString risenTo;
    // DA raised to 10 % from January after February is paid: the arrears
    // of January and February are paid in March before its pay run.
    bool arrearsInMarch = false;
};

} // namespace

Q_DECLARE_METATYPE(TaxYear)

class TestTdsPay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void yearsTakeTheirTaxToTheRupee_data();
    void yearsTakeTheirTaxToTheRupee();

private:
    void payRun(const QString &month);
    void payArrearsOfJanuaryAndFebruary();
    QList<Payment> paymentsOfTheYear() const;

    std::unique_ptr<AppFixture> mApp;
};

void TestTdsPay::initTestCase()
{
    QLocale::setDefault(QLocale(u"en_IN"_s));
}

void TestTdsPay::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
}

void TestTdsPay::cleanup()
{
    mApp.reset();
}

void TestTdsPay::payRun(const QString &month)
{
    StartupOptions options;
    options.command = StartupOptions::Command::PayRun;
    options.database = mApp->databases.location(currentTestBackend());
    options.file = month;
    QCOMPARE(Commands::payRun(options), 0);
}

void TestTdsPay::payArrearsOfJanuaryAndFebruary()
{
    const Database &database = *mApp->database;
    addPayRates(database, u"10"_s, u"0"_s, u"2027-01"_s);
    const Arrears::Due due = Arrears::due(database, u"2027-01"_s, u"2027-02"_s);
    QCOMPARE(Arrears::store(database, u"2027-01"_s, u"2027-02"_s,
                            {u"2027-03"_s, u"25/03/2027"_s, u"10:00:00"_s}, due),
             1);
}

QList<Payment> TestTdsPay::paymentsOfTheYear() const
{
    return PaymentStore::paymentsFrom(*mApp->database, u"2026-04"_s);
}

void TestTdsPay::yearsTakeTheirTaxToTheRupee_data()
{
    QTest::addColumn<QString>("basicPay");
    QTest::addColumn<Fields>("declared");
    QTest::addColumn<TaxYear>("year");
    // The TDS of each month paid, in order ("" where none), and the year's
    // tax they come to.
    QTest::addColumn<QStringList>("monthly");
    QTest::addColumn<int>("yearsTax");

    const auto each = [](int months, const QString &tds) { return QStringList(months, tds); };
    // 12,75,000 a year: taxable 12,00,000, its 60,000 all rebated.
    QTest::newRow("12,75,000: within the rebate") << u"106250"_s << Fields{} << TaxYear{}
                                                  << each(12, {}) << 0;
    // 15,75,000: taxable 15,00,000, tax 1,05,000 and cess 4,200.
    QTest::newRow("15,75,000: 9,100 a month") << u"131250"_s << Fields{} << TaxYear{}
                                              << each(12, u"9100"_s) << 109200;
    // The previous employer's TDS counts in the year declared for only.
    QTest::newRow("a previous employer's 12,000")
        << u"131250"_s
        << Fields{{u"Previous Employer TDS"_s, u"12000"_s}, {u"Declared For"_s, u"2026-27"_s}}
        << TaxYear{} << each(12, u"8100"_s) << 97200;
    QTest::newRow("declared for another year")
        << u"131250"_s
        << Fields{{u"Previous Employer TDS"_s, u"12000"_s}, {u"Declared For"_s, u"2025-26"_s}}
        << TaxYear{} << each(12, u"9100"_s) << 109200;
    // Other income raises the year's taxable income to 16,00,000: tax
    // 1,20,000 and cess 4,800.
    QTest::newRow("other income of 1,00,000")
        << u"131250"_s
        << Fields{{u"Other Income"_s, u"100000"_s}, {u"Declared For"_s, u"2026-27"_s}}
        << TaxYear{} << each(12, u"10400"_s) << 124800;
    // Six months of 1,50,000: taxable 8,25,000, all rebated.
    QTest::newRow("a joiner in October on 1,50,000")
        << u"150000"_s << Fields{} << TaxYear{u"2026-10"_s} << each(6, {}) << 0;
    // Six months of 3,00,000: taxable 17,25,000, tax 1,45,000, cess 5,800.
    QTest::newRow("a joiner in October on 3,00,000")
        << u"300000"_s << Fields{} << TaxYear{u"2026-10"_s}
        << QStringList{u"25133"_s, u"25133"_s, u"25134"_s, u"25133"_s, u"25134"_s, u"25133"_s}
        << 150800;
    // Nine months of 2,00,000: the same tax, spread to December.
    QTest::newRow("a leaver in December")
        << u"200000"_s << Fields{{u"Date of Leaving"_s, u"31/12/2026"_s}}
        << TaxYear{u"2026-04"_s, u"2026-12"_s}
        << QStringList{u"16756"_s, u"16756"_s, u"16755"_s, u"16756"_s, u"16755"_s,
                       u"16756"_s, u"16755"_s, u"16756"_s, u"16755"_s}
        << 150800;
    // 6 × 1,00,000 + 6 × 1,50,000: taxable 14,25,000, tax 93,750, cess 3,750;
    // nothing while the year's pay stays within the rebate.
    QTest::newRow("a pay rise in October")
        << u"100000"_s << Fields{} << TaxYear{u"2026-04"_s, u"2027-03"_s, u"2026-10"_s, u"150000"_s}
        << each(6, {}) + each(6, u"16250"_s) << 97500;
    // 12 × 1,20,000 and DA of 12,000 for January to March: taxable
    // 14,01,000, tax 90,150, cess 3,606. The arrears take the year's rest as
    // projected before March's pay, which then takes what remains.
    QTest::newRow("arrears paid in March")
        << u"120000"_s << Fields{} << TaxYear{u"2026-04"_s, u"2027-03"_s, {}, {}, true}
        << each(11, u"7345"_s) + QStringList{u"11089"_s, u"1872"_s} << 93756;
}

void TestTdsPay::yearsTakeTheirTaxToTheRupee()
{
    QFETCH(QString, basicPay);
    QFETCH(Fields, declared);
    QFETCH(TaxYear, year);
    QFETCH(QStringList, monthly);
    QFETCH(int, yearsTax);
    const Database &database = *mApp->database;
    addStatutoryRules(database, {u"2025-04 tds=on"_s});
    addPayRates(database, u"0"_s, u"0"_s);
    const Fields employee = Fields{{u"id"_s, u"1"_s},
                                   {u"Full Name"_s, u"Employee 1"_s},
                                   {u"Designation"_s, u"Clerk"_s},
                                   {u"Salary (Basic Pay)"_s, basicPay},
                                   {u"Grade Pay"_s, u"0"_s}}
                            + declared;
    for (const QString &month : monthsOfFinancialYear(u"2026-27"_s)) {
        if (month == year.joinMonth)
            addRows(database, Schema::employees(), {employee});
        if (month == year.riseMonth)
            OtherConnection(mApp->databases.location(currentTestBackend()))
                .exec(u"UPDATE employeedetails SET \"Salary (Basic Pay)\" = '%1'"_s.arg(year.risenTo));
        if (month == u"2027-03" && year.arrearsInMarch)
            payArrearsOfJanuaryAndFebruary();
        if (month >= year.joinMonth && month <= year.lastMonth)
            payRun(month);
    }

    QStringList taken;
    Money total;
    for (const Payment &payment : paymentsOfTheYear()) {
        taken << payment.text(Payment::Field::Tds);
        total += payment.tds.value_or(Money());
        // Every payment adds up with its TDS deducted.
        const Money gross = payment.basicPay.value_or(Money()) + payment.gradePay.value_or(Money())
                            + *payment.hra + *payment.da - payment.leaveDeduction.value_or(Money());
        QCOMPARE(*payment.finalSalary,
                 gross - *payment.providentFund - payment.tds.value_or(Money()));
    }
    QCOMPARE(taken, monthly);
    QCOMPARE(total, Money::fromPaise(qint64(yearsTax) * 100));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestTdsPay)

#include "tst_tdspay.moc"
