// The income tax deducted at source where the office sees a payment: the
// calculator shows and stores it, the payslip deducts it and adds the year
// to date, and the Pay Run window, the register and its statutory summary
// list it. An employee paid 1,31,250 a month from April, 15,75,000 a year,
// owes 1,09,200 for the year: 9,100 a month.

#include "appfixture.h"
#include "commands.h"
#include "paydocuments.h"
#include "paymentstore.h"
#include "payrunmodel.h"
#include "pdftext.h"
#include "schema.h"

#include <QDateEdit>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

class TestTdsDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void calculatorShowsAndStoresTheTds();
    void payslipsDeductItAndGiveTheYearToDate();
    void payRunWindowAndRegisterListIt();

private:
    // --pay-run for April and May 2026; the Pay Run window opened on May.
    Screen *payAprilAndMay();
    void payRun(const QString &month);

    std::unique_ptr<AppFixture> mApp;
    QTemporaryDir mFiles;
};

void TestTdsDocuments::initTestCase()
{
    QLocale::setDefault(QLocale(u"en_IN"_s));
}

// TDS from April 2026, no DA or HRA: employee 1 is paid 1,31,250 a month,
// employee 2 30,000, too little to owe any tax.
void TestTdsDocuments::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    const Database &database = *mApp->database;
    addRows(database, Schema::statutoryRates(),
            {{{u"effective month"_s, u"2026-04"_s}, {u"rule"_s, u"tds"_s}, {u"value"_s, u"on"_s},
              {u"who"_s, u"test"_s}, {u"when"_s, u"2026-03-01 10:00"_s}}});
    addRows(database, Schema::payRates(),
            {{{u"effective month"_s, u"2000-01"_s}, {u"da rate"_s, u"0"_s}, {u"hra rate"_s, u"0"_s},
              {u"pf rate"_s, u"12"_s}, {u"who"_s, u"test"_s}, {u"when"_s, u"2024-01-01 10:00"_s}}});
    for (const auto &[id, basicPay] : {std::pair{u"1"_s, u"131250"_s}, {u"2"_s, u"30000"_s}})
        addRows(database, Schema::employees(),
                {{{u"id"_s, id}, {u"Full Name"_s, u"Employee "_s + id},
                  {u"Designation"_s, u"Officer"_s}, {u"Salary (Basic Pay)"_s, basicPay},
                  {u"Grade Pay"_s, u"0"_s}, {u"Date of Joining"_s, u"01/04/2015"_s}}});
}

void TestTdsDocuments::cleanup()
{
    mApp.reset();
}

void TestTdsDocuments::payRun(const QString &month)
{
    StartupOptions options;
    options.command = StartupOptions::Command::PayRun;
    options.database = mApp->databases.location(currentTestBackend());
    options.file = month;
    QCOMPARE(Commands::payRun(options), 0);
}

Screen *TestTdsDocuments::payAprilAndMay()
{
    payRun(u"2026-04"_s);
    payRun(u"2026-05"_s);
    mApp->clock.set(QDateTime(QDate(2026, 5, 31), QTime(17, 0)));
    choose(mApp->show(u"mainscreen"_s), u"payrun"_s);
    Screen *payRun = mApp->loaded(u"payrun"_s);
    if (!payRun || !payRun->isVisible())
        qFatal("no Pay Run window");
    return payRun;
}

// Worked out with PF and taken off the final salary; printed again, the
// payment is rewritten as first stored, not taxed as if April were paid
// twice; May, after April's TDS, takes the same share.
void TestTdsDocuments::calculatorShowsAndStoresTheTds()
{
    mApp->clock.set(QDateTime(QDate(2026, 4, 30), QTime(17, 0)));
    Screen *calculator = mApp->show(u"salarycalculation"_s);
    const auto payEmployee1 = [&] {
        typeInto(calculator, u"txteid"_s, u"1"_s);
        click(calculator, u"btnsearch1"_s);
        for (const QString &step : {u"btncalculateda"_s, u"btncalculatehra"_s,
                                    u"btncalculateta"_s, u"opt2"_s, u"btncalculatepf"_s,
                                    u"btncalculatesalary"_s})
            click(calculator, step);
        return QStringList{textOf(calculator, u"txtpf"_s), textOf(calculator, u"txttds"_s),
                           textOf(calculator, u"txtfinalsalary"_s)};
    };
    const auto stored = [&](const QString &month) {
        QStringList texts;
        for (const Payment &payment : PaymentStore::paymentsOf(*mApp->database, month))
            texts << payment.text(Payment::Field::Tds) + u'|'
                         + payment.text(Payment::Field::FinalSalary);
        return texts;
    };
    const QStringList shown{u"15750"_s, u"9100"_s, u"106400"_s};
    QCOMPARE(payEmployee1(), shown);
    click(calculator, u"btnprintpayslip"_s);
    click(calculator, u"btnprintpayslip"_s);
    QVERIFY2(mApp->messages.shown.isEmpty(), qPrintable(mApp->messages.last().text));
    QCOMPARE(stored(u"2026-04"_s), QStringList{u"9100|106400"_s});

    control<QDateEdit>(calculator, u"dtpaymonth"_s)->setDate(QDate(2026, 5, 1));
    QCOMPARE(payEmployee1(), shown);
    click(calculator, u"btnprintpayslip"_s);
    QCOMPARE(stored(u"2026-05"_s), QStringList{u"9100|106400"_s});
}

// The TDS among the deductions where a payment holds one; the year to date
// of every payslip counts the year's months up to its own, not after.
void TestTdsDocuments::payslipsDeductItAndGiveTheYearToDate()
{
    Screen *payRun = payAprilAndMay();
    const QStringList payslips =
        pdfPages(mApp->savedPdf(payRun, u"btnsavepayslips"_s, mFiles.path()));
    QCOMPARE(payslips.size(), 2);
    const QString first = payslips.first().simplified();
    for (const QString &text :
         {u"PF 15,750.00 TDS 9,100.00 Total Deductions 24,850.00 Net Pay 1,06,400.00"_s,
          u"Year to Date (2026-27) Amount (Rs.) Gross Pay 2,62,500.00 TDS 18,200.00 "
          "PF 31,500.00"_s})
        QVERIFY2(first.contains(text), qPrintable(text + u" in:\n"_s + first));
    const QString second = payslips.last().simplified();
    for (const QString &text : {u"PF 3,600.00 Total Deductions 3,600.00"_s,
                                u"Gross Pay 60,000.00 TDS 0.00 PF 7,200.00"_s})
        QVERIFY2(second.contains(text), qPrintable(text + u" in:\n"_s + second));

    const QList<Payment> april = PaymentStore::paymentsOf(*mApp->database, u"2026-04"_s);
    QCOMPARE(april.first().employeeId.trimmed(), u"1"_s);
    const QString aprilText =
        payslipText(PayslipFacts(*mApp->database, april).payslipOf(april.first()));
    QVERIFY2(aprilText.contains(u"Gross Pay: 1,31,250.00\nTDS: 9,100.00\nPF: 15,750.00"_s),
             qPrintable(aprilText));
}

// A TDS column before the final salary, with its total, and the summary's
// line; the window lists it among the deductions.
void TestTdsDocuments::payRunWindowAndRegisterListIt()
{
    Screen *payRun = payAprilAndMay();
    const QAbstractItemModel *lines = control<QTableView>(payRun, u"payruntable"_s)->model();
    QCOMPARE(lines->index(0, PayRunModel::Tds).data().toString(), u"9100"_s);
    QCOMPARE(lines->index(1, PayRunModel::Tds).data().toString(), QString());

    const QStringList pages =
        pdfPages(mApp->savedPdf(payRun, u"btnsaveregister"_s, mFiles.path()));
    QCOMPARE(pages.size(), 2);
    const QString table = pages.first().simplified();
    for (const QString &text : {u"PF TDS Final Salary"_s,
                                u"15,750.00 9,100.00 1,06,400.00"_s,
                                u"19,350.00 9,100.00 1,32,800.00"_s})
        QVERIFY2(table.contains(text), qPrintable(text + u" in:\n"_s + table));
    const QString summary = pages.last().simplified();
    QVERIFY2(summary.contains(u"Income tax deducted at source (TDS) 9,100.00"_s)
                 && !summary.contains(u"PF account"_s),
             qPrintable(summary));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestTdsDocuments)
#include "tst_tdsdocuments.moc"
