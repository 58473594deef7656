// The statutory shares in every payment: PF by the statutory rule with its
// ceiling, pension and charges, ESI over its contribution periods and the
// professional tax of a work state, as --pay-run and the Pay Run window
// store them, arrears pay their differences, and the payslip and the pay
// register print them. Under the rules a database starts with, nothing of a
// payment changes.

#include "appfixture.h"
#include "arrears.h"
#include "arrearsstatement.h"
#include "pagedocument.h"
#include "pagedtable.h"
#include "commands.h"
#include "paymentstore.h"
#include "payrulerows.h"
#include "payrunmodel.h"
#include "pdftext.h"
#include "schema.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

const Payment::Field statutoryFields[] = {
    Payment::Field::ProvidentFund, Payment::Field::PfWages,  Payment::Field::Eps,
    Payment::Field::EpfEmployer,   Payment::Field::Edli,     Payment::Field::PfAdmin,
    Payment::Field::Esi,           Payment::Field::EsiEmployer,
    Payment::Field::ProfessionalTax, Payment::Field::NcpDays, Payment::Field::Gross,
    Payment::Field::FinalSalary};

// The fields above as stored, joined by '|'.
QString statutoryTexts(const Payment &payment)
{
    QStringList texts;
    for (const Payment::Field field : statutoryFields)
        texts << payment.text(field);
    return texts.join(u'|');
}

} // namespace

class TestStatutoryPay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void workedExamplesThroughThePayRun_data();
    void workedExamplesThroughThePayRun();
    void payRunFilesTheWorkedPfReturn_data();
    void payRunFilesTheWorkedPfReturn();
    void esiCoverageLastsItsContributionPeriod();
    void arrearsPayTheStatutoryDifferences();
    void arrearsListTheirProfessionalTax();
    void payRunWindowListsTheShares();
    void payslipsPrintTheShares();
    void registerPrintsTheSharesAndTheirSummary();

private:
    // June 2026 paid through the Pay Run window under the statutory rules,
    // ESI on: employee 1 covered, in Karnataka, with statutory numbers;
    // employee 2 above the ESI limit, in West Bengal. The window.
    Screen *payJuneInTheWindow();
    void addEmployee(const QString &id, const QString &basicPay, const Fields &more = {});
    // --pay-run for the month, with the unpaid days of employee 1.
    void payRun(const QString &month, int leaveDays = 0);

    std::unique_ptr<AppFixture> mApp;
    QTemporaryDir mFiles;
};

void TestStatutoryPay::initTestCase()
{
    QLocale::setDefault(QLocale(u"en_IN"_s));
}

void TestStatutoryPay::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
}

void TestStatutoryPay::cleanup()
{
    mApp.reset();
}

// No grade pay unless `more` gives one.
void TestStatutoryPay::addEmployee(const QString &id, const QString &basicPay, const Fields &more)
{
    Fields row{{u"id"_s, id}, {u"Full Name"_s, u"Employee "_s + id},
               {u"Designation"_s, u"Clerk"_s}, {u"Salary (Basic Pay)"_s, basicPay}};
    const bool gradePay = std::any_of(more.begin(), more.end(),
                                      [](const auto &field) { return field.first == u"Grade Pay"; });
    if (!gradePay)
        row.append({u"Grade Pay"_s, u"0"_s});
    addRows(*mApp->database, Schema::employees(), {row + more});
}

void TestStatutoryPay::payRun(const QString &month, int leaveDays)
{
    StartupOptions options;
    options.command = StartupOptions::Command::PayRun;
    options.database = mApp->databases.location(currentTestBackend());
    options.file = month;
    if (leaveDays > 0) {
        options.leaveDaysFile = mFiles.filePath(u"leave.csv"_s);
        QFile file(options.leaveDaysFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("id,days\n1,") + QByteArray::number(leaveDays) + '\n');
    }
    QCOMPARE(Commands::payRun(options), 0);
}

void TestStatutoryPay::workedExamplesThroughThePayRun_data()
{
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QStringList>("rates"); // DA, HRA; none: as the database starts
    QTest::addColumn<QString>("basicPay");
    QTest::addColumn<Fields>("employee");
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("leaveDays");
    // PF, PF wages, EPS, EPF (employer), EDLI, PF admin, ESI, ESI (employer),
    // professional tax, NCP days, gross, final salary.
    QTest::addColumn<QString>("stored");

    const QStringList statutory{u"2026-01 pf-rule=statutory"_s};
    const QStringList esi{u"2025-04 esi=on"_s};
    const QStringList noAllowances{u"0"_s, u"0"_s};
    const QStringList hra40{u"0"_s, u"40"_s};
    const Fields aged40{{u"Date of Birth"_s, u"15/06/1986"_s}};
    const Fields aged59{{u"Date of Birth"_s, u"15/01/1967"_s}};
    QTest::newRow("PF at the ceiling, aged 40")
        << statutory << hra40 << u"20000"_s << aged40 << u"2026-06"_s << 0
        << u"1800|15000|1250|550|75|75||||0|28000|26200"_s;
    QTest::newRow("aged 59: no pension")
        << statutory << hra40 << u"20000"_s << aged59 << u"2026-06"_s << 0
        << u"1800|15000|0|1800|75|75||||0|28000|26200"_s;
    QTest::newRow("on full wages")
        << statutory << hra40 << u"22000"_s << (aged40 + Fields{{u"PF on Full Wages"_s, u"Yes"_s}})
        << u"2026-06"_s << 0 << u"2640|22000|1250|1390|75|110||||0|30800|28160"_s;
    QTest::newRow("3 unpaid days: PF wages for the days paid")
        << statutory << hra40 << u"12000"_s << aged40 << u"2026-06"_s << 3
        << u"1296|10800|900|396|54|54||||3|15120|13824"_s;
    QTest::newRow("ESI in April") << esi << noAllowances << u"20000"_s << Fields{} << u"2026-04"_s
                                  << 0 << u"2400||||||150|650||0|20000|17450"_s;
    QTest::newRow("Karnataka, February 2025")
        << QStringList() << noAllowances << u"30000"_s << Fields{{u"Work State"_s, u"Karnataka"_s}}
        << u"2025-02"_s << 0 << u"3600||||||||200|0|30000|26200"_s;
    QTest::newRow("Karnataka, February 2026")
        << QStringList() << noAllowances << u"30000"_s << Fields{{u"Work State"_s, u"Karnataka"_s}}
        << u"2026-02"_s << 0 << u"3600||||||||300|0|30000|26100"_s;
    QTest::newRow("Maharashtra, a woman")
        << QStringList() << noAllowances << u"20000"_s
        << Fields{{u"Work State"_s, u"Maharashtra"_s}, {u"Gender"_s, u"Female"_s}} << u"2026-06"_s
        << 0 << u"2400||||||||0|0|20000|17600"_s;
    QTest::newRow("West Bengal")
        << QStringList() << noAllowances << u"30000"_s << Fields{{u"Work State"_s, u"West Bengal"_s}}
        << u"2026-06"_s << 0 << u"3600||||||||150|0|30000|26250"_s;
    QTest::newRow("a state without slabs") << QStringList() << noAllowances << u"30000"_s
                                           << Fields{{u"Work State"_s, u"Goa"_s}} << u"2026-06"_s
                                           << 0 << u"3600|||||||||||26400"_s;
    // The first worked example of the pay arithmetic, as every database
    // paid it before the statutory rules.
    QTest::newRow("the rules a database starts with")
        << QStringList() << QStringList() << u"20000"_s
        << (aged40 + Fields{{u"Grade Pay"_s, u"2000"_s}}) << u"2026-06"_s << 0
        << u"3366|||||||||||24684"_s;
}

void TestStatutoryPay::workedExamplesThroughThePayRun()
{
    QFETCH(QStringList, rules);
    QFETCH(QStringList, rates);
    QFETCH(QString, basicPay);
    QFETCH(Fields, employee);
    QFETCH(QString, month);
    QFETCH(int, leaveDays);
    QFETCH(QString, stored);
    const Database &database = *mApp->database;
    addStatutoryRules(database, rules);
    if (!rates.isEmpty())
        addPayRates(database, rates.at(0), rates.at(1));
    addEmployee(u"1"_s, basicPay, employee);
    payRun(month, leaveDays);
    const QList<Payment> paid = PaymentStore::paymentsOf(database, month);
    QCOMPARE(paid.size(), 1);
    QCOMPARE(statutoryTexts(paid.first()), stored);
}

void TestStatutoryPay::payRunFilesTheWorkedPfReturn_data()
{
    QTest::addColumn<QString>("dateOfBirth");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("aged 40") << u"15/06/1986"_s
                             << QByteArray("100000000001#~#ASHA RAO#~#28000#~#15000#~#15000#~#15000"
                                           "#~#1800#~#1250#~#550#~#0#~#0\n");
    QTest::newRow("aged 59") << u"15/01/1967"_s
                             << QByteArray("100000000001#~#ASHA RAO#~#28000#~#15000#~#0#~#15000"
                                           "#~#1800#~#0#~#1800#~#0#~#0\n");
}

// From the rule set by command to the PF return's line: basic and grade
// pay 20,000, DA 0 % and HRA 40 %, joined 2010.
void TestStatutoryPay::payRunFilesTheWorkedPfReturn()
{
    QFETCH(QString, dateOfBirth);
    QFETCH(QByteArray, line);
    addPayRates(*mApp->database, u"0"_s, u"40"_s);
    addEmployee(u"1"_s, u"18000"_s,
                {{u"Grade Pay"_s, u"2000"_s}, {u"Full Name"_s, u"ASHA RAO"_s},
                 {u"Date of Birth"_s, dateOfBirth}, {u"Date of Joining"_s, u"01/07/2010"_s},
                 {u"UAN"_s, u"100000000001"_s}});
    StartupOptions options;
    options.database = mApp->databases.location(currentTestBackend());
    options.command = StartupOptions::Command::SetStatutory;
    options.file = u"2026-01"_s;
    options.statutoryRules = {u"pf-rule=statutory"_s};
    QCOMPARE(Commands::setStatutory(options), 0);
    payRun(u"2026-06"_s);

    options.command = StartupOptions::Command::ExportEcr;
    options.payMonth = u"2026-06"_s;
    options.file = mFiles.filePath(u"ecr.txt"_s);
    QCOMPARE(Commands::exportReturn(options), 0);
    QFile ecr(options.file);
    QVERIFY(ecr.open(QIODevice::ReadOnly));
    QCOMPARE(ecr.readAll(), line);
}

// Covered at the start of a period, an employee stays covered to its end
// whatever the pay becomes; the next period starts from the pay then.
void TestStatutoryPay::esiCoverageLastsItsContributionPeriod()
{
    const Database &database = *mApp->database;
    addStatutoryRules(database, {u"2026-04 esi=on"_s});
    addPayRates(database, u"0"_s, u"0"_s);
    addEmployee(u"1"_s, u"20000"_s);
    payRun(u"2026-04"_s);
    OtherConnection(mApp->databases.location(currentTestBackend()))
        .exec(u"UPDATE employeedetails SET \"Salary (Basic Pay)\" = '23000'"_s);
    const std::pair<QString, QString> months[] = {
        {u"2026-04"_s, u"2400||||||150|650||0|20000|17450"_s},
        {u"2026-07"_s, u"2760||||||173|748||0|23000|20067"_s},
        {u"2026-09"_s, u"2760||||||173|748||0|23000|20067"_s},
        {u"2026-10"_s, u"2760|||||||||||20240"_s},
    };
    for (const auto &[month, stored] : months) {
        if (month != u"2026-04")
            payRun(month);
        const QList<Payment> paid = PaymentStore::paymentsOf(database, month);
        QCOMPARE(paid.size(), 1);
        QCOMPARE(statutoryTexts(paid.first()), stored);
    }
}

// A month paid under the Parts' rule, then brought under the statutory rule:
// the arrears pay back the PF taken over the ceiling and the employer's shares.
void TestStatutoryPay::arrearsPayTheStatutoryDifferences()
{
    const Database &database = *mApp->database;
    addPayRates(database, u"0"_s, u"40"_s);
    addEmployee(u"1"_s, u"20000"_s, {{u"Date of Birth"_s, u"15/06/1986"_s}});
    payRun(u"2026-03"_s);
    QCOMPARE(statutoryTexts(PaymentStore::paymentsOf(database, u"2026-03"_s).first()),
             u"3360|||||||||||24640"_s);
    addStatutoryRules(database, {u"2026-03 pf-rule=statutory"_s});

    const Arrears::Due due = Arrears::due(database, u"2026-03"_s, u"2026-03"_s);
    QCOMPARE(due.lines.size(), 1);
    QCOMPARE(Arrears::store(database, u"2026-03"_s, u"2026-03"_s,
                            {u"2026-04"_s, u"30/04/2026"_s, u"10:00:00"_s}, due),
             1);
    const QList<Payment> arrears = PaymentStore::paymentsOf(database, u"2026-04"_s);
    QCOMPARE(arrears.size(), 1);
    QVERIFY(arrears.first().isArrears());
    QCOMPARE(statutoryTexts(arrears.first()), u"-1560|15000|1250|550|75|75|||||0|1560"_s);
    // Brought to the rules now in force, the month owes nothing more.
    QVERIFY(Arrears::due(database, u"2026-03"_s, u"2026-03"_s).lines.isEmpty());
}

// A rise that crosses a slab owes the tax's difference too: the statement
// lists it in a column of its own, which arrears without it do not have.
void TestStatutoryPay::arrearsListTheirProfessionalTax()
{
    const Database &database = *mApp->database;
    addPayRates(database, u"0"_s, u"0"_s);
    addEmployee(u"1"_s, u"14000"_s, {{u"Work State"_s, u"West Bengal"_s}});
    payRun(u"2026-03"_s);
    addRows(database, Schema::payRates(),
            {{{u"effective month"_s, u"2026-03"_s}, {u"da rate"_s, u"20"_s}, {u"hra rate"_s, u"0"_s},
              {u"pf rate"_s, u"12"_s}, {u"who"_s, u"test"_s}, {u"when"_s, u"2026-04-01 10:00"_s}}});

    const QList<Arrears::Line> lines = Arrears::due(database, u"2026-03"_s, u"2026-03"_s).lines;
    QCOMPARE(lines.size(), 1);
    // DA 2,800, its PF 336 and the tax of the higher slab, 130 for 110.
    QCOMPARE(Arrears::cellText(lines.first(), Arrears::ProfessionalTax), u"20.00"_s);
    QCOMPARE(Arrears::cellText(lines.first(), Arrears::FinalSalary), u"2,444.00"_s);
    QVERIFY(Arrears::isListed(Arrears::ProfessionalTax, lines));
    QVERIFY(!Arrears::isListed(Arrears::ProfessionalTax, {Arrears::Line{}}));

    const PagedTable statement = Arrears::statement(lines, {u"Firm"_s, u"Firm Ltd."_s, {}},
                                                    u"Arrears"_s, mApp->clock.now());
    const QString pdf = mFiles.filePath(u"arrears.pdf"_s);
    savePdf(statement.document(), pdf);
    const QString text = pdfPages(pdf).join(u'\f');
    QVERIFY2(text.contains(u"Professional Tax"_s) && text.contains(u"20.00"_s), qPrintable(text));
    QVERIFY2(!text.contains(u"ESI"_s), qPrintable(text));
}

Screen *TestStatutoryPay::payJuneInTheWindow()
{
    const Database &database = *mApp->database;
    addStatutoryRules(database, {u"2026-01 pf-rule=statutory"_s, u"2026-01 esi=on"_s});
    addPayRates(database, u"0"_s, u"0"_s);
    addEmployee(u"1"_s, u"20000"_s,
                {{u"Work State"_s, u"Karnataka"_s}, {u"UAN"_s, u"100000000001"_s},
                 {u"PAN"_s, u"ABCDE1234F"_s}, {u"ESI IP Number"_s, u"3100000001"_s}});
    addEmployee(u"2"_s, u"30000"_s, {{u"Work State"_s, u"West Bengal"_s}});
    mApp->clock.set(QDateTime(QDate(2026, 6, 30), QTime(17, 5, 0)));
    choose(mApp->show(u"mainscreen"_s), u"payrun"_s);
    Screen *payRun = mApp->loaded(u"payrun"_s);
    if (!payRun || !payRun->isVisible())
        qFatal("no Pay Run window");
    mApp->messages.answers.enqueue(Answer::Yes);
    click(payRun, u"btnstorepayments"_s);
    if (!mApp->messages.last().text.startsWith(u"Stored "_s))
        qFatal("%s", qPrintable(mApp->messages.last().text));
    return payRun;
}

// ESI and professional tax among the deductions, empty where a line takes
// none.
void TestStatutoryPay::payRunWindowListsTheShares()
{
    Screen *payRun = payJuneInTheWindow();
    auto *table = control<QTableView>(payRun, u"payruntable"_s);
    const auto shown = [table](int row) {
        QStringList cells;
        for (int visual = PayRunModel::ProvidentFund; visual < PayRunModel::ColumnCount; ++visual)
            cells << table->model()
                         ->index(row, table->horizontalHeader()->logicalIndex(visual))
                         .data()
                         .toString();
        return cells.join(u'|');
    };
    // PF, ESI, professional tax, TDS, final salary, status.
    QCOMPARE(shown(0), u"1800|150|0||18050|paid"_s);
    QCOMPARE(shown(1), u"1800||150||28050|paid"_s);
    control<QDateEdit>(payRun, u"dtpaymonth"_s)->setDate(QDate(2025, 12, 1));
    QCOMPARE(shown(0), u"2400||0||17600|to pay"_s);
}

// Each deduction, the employer's contributions in a group of their own, and
// the statutory numbers the employee's record holds.
void TestStatutoryPay::payslipsPrintTheShares()
{
    Screen *payRun = payJuneInTheWindow();
    const QStringList payslips =
        pdfPages(mApp->savedPdf(payRun, u"btnsavepayslips"_s, mFiles.path()));
    QCOMPARE(payslips.size(), 2);
    const QString first = payslips.first().simplified();
    for (const QString &text :
         {u"UAN 100000000001 PAN ABCDE1234F ESI Number 3100000001 PF Wages 15,000.00 Days Paid "
          "30 NCP Days 0"_s,
          u"PF 1,800.00 ESI 150.00 Professional Tax 0.00 Total Deductions 1,950.00"_s,
          u"Net Pay 18,050.00"_s,
          u"Employer's Contributions Amount (Rs.) EPF (Employer) 550.00 EPS 1,250.00 EDLI 75.00 "
          "ESI (Employer) 650.00 Total Contributions 2,525.00"_s})
        QVERIFY2(first.contains(text), qPrintable(text + u" in:\n"_s + first));
    const QString second = payslips.last().simplified();
    QVERIFY2(!second.contains(u"UAN"_s) && second.contains(u"Professional Tax 150.00"_s)
                 && !second.contains(u"ESI "_s),
             qPrintable(second));
}

// The columns of the shares held, and a last page of the month's totals by
// account, the administration charge raised to the office's minimum.
void TestStatutoryPay::registerPrintsTheSharesAndTheirSummary()
{
    Screen *payRun = payJuneInTheWindow();
    const QStringList pages =
        pdfPages(mApp->savedPdf(payRun, u"btnsaveregister"_s, mFiles.path()));
    QCOMPARE(pages.size(), 2);
    const QString table = pages.first().simplified();
    QVERIFY2(table.contains(u"PF Wages PF ESI Professional Tax Final Salary"_s), qPrintable(table));
    QVERIFY2(table.contains(u"Page 1 of 2"_s), qPrintable(table));
    const QString summary = pages.last().simplified();
    for (const QString &text : {u"Statutory summary for June 2026"_s,
                                u"PF account 1 (employees' PF and employer's EPF) 4,700.00"_s,
                                u"PF account 2 (administration charge) 500.00"_s,
                                u"PF account 10 (EPS) 2,500.00"_s,
                                u"PF account 21 (EDLI) 150.00"_s,
                                u"ESI, employees' share 150.00"_s,
                                u"ESI, employer's share 650.00"_s,
                                u"Professional tax 150.00"_s})
        QVERIFY2(summary.contains(text), qPrintable(text + u" in:\n"_s + summary));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestStatutoryPay)
#include "tst_statutorypay.moc"
