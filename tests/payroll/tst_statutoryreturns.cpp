// The month's statutory returns from the payments stored: the PF return
// (ECR) line by line as the portal takes it, the ESI contribution workbook,
// the professional tax summary printed and as a workbook, and the Statutory
// Returns window that lists whom a return cannot carry before it writes.

#include "appfixture.h"
#include "cancelprogress.h"
#include "files.h"
#include "paymentstore.h"
#include "pdftext.h"
#include "returnfile.h"
#include "xlsxreader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// The pay month every return here is asked for; the February payment stored in ecrLines shows that
// other months are left out.
const QString march = u"2026-03"_s;

using Field = Payment::Field;
using Shares = QList<std::pair<Field, QString>>;

// A payment of the month holding the shares given, as the pay run stores them.
Payment paymentOf(const QString &id, const QString &month, const Shares &shares,
                  bool arrears = false)
{
    Payment payment;
    payment.employeeId = id;
    // The payment's name differs from the register's, so an expected line naming ASHA RAO shows
    // the return reads the register; only employee 8 in ecrNamesWhomThePortalWouldRefuse, absent
    // from the register, is named from the payment itself.
    payment.name = u"Paid as %1"_s.arg(id);
    payment.payMonth = month;
    payment.date = u"31/03/2026"_s;
    payment.time = u"10:00:00 AM"_s;
    // Marking the payment as arrears is what the "arrears paid in the month" row relies on: ECR
    // folds it into the month's own line, keeping only the month's NCP days.
    if (arrears)
        payment.leaveKind = QString::fromUtf16(Payment::arrearsLeaveKind);
    // Each share is stored as text, the way the pay run stores it, so the return has to parse it
    // back.
    for (const auto &[field, text] : shares)
        payment.setText(field, text);
    return payment;
}

// PF shares of gross, PF wages, the employee's PF, EPS, the employer's EPF
// and NCP days.
Shares pf(const QString &gross, const QString &wages, const QString &employee, const QString &eps,
          const QString &epf, const QString &ncp = u"0"_s)
{
    // Argument order follows the ECR columns that echo them: gross, PF wages, employee PF, EPS,
    // employer EPF, NCP days; NCP defaults to 0 for a full month.
    return {{Field::Gross, gross}, {Field::PfWages, wages},     {Field::ProvidentFund, employee},
            {Field::Eps, eps},     {Field::EpfEmployer, epf},   {Field::NcpDays, ncp}};
}

Shares esi(const QString &gross, const QString &ncp)
{
    // Both ESI shares are fixed because the workbook checked below carries only days, wages,
    // reason and last day; gross and NCP days are what vary between rows.
    return {{Field::Gross, gross}, {Field::Esi, u"150"_s}, {Field::EsiEmployer, u"650"_s},
            {Field::NcpDays, ncp}};
}

Shares tax(const QString &gross, const QString &amount)
{
    // Gross and the professional tax deducted, the only two fields the slab summary reads.
    return {{Field::Gross, gross}, {Field::ProfessionalTax, amount}};
}

} // namespace

// Each test builds a fresh AppFixture and temporary folder in init and drops them in cleanup, so
// no employee or payment carries from one test to the next.
class TestStatutoryReturns : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ecrLines_data();
    void ecrLines();
    void ecrNamesWhomThePortalWouldRefuse();
    void esiWorkbookGivesDaysReasonsAndLastDay();
    void taxSummaryBySlabPrintedAndAsWorkbook();
    void windowListsTheUnreportableBeforeItWrites();
    void windowCancelledWritesNothing();

private:
    // Joins id and Full Name with the extra details into a single employees row; details may add
    // UAN, ESI IP number, birth, leaving or work-state fields.
    void addEmployee(const QString &id, const QString &name, const Fields &details);
    void store(const Payment &payment);
    // The combo index picks the return kind: 0 writes the ECR text file and 1 the ESI workbook, as
    // the tests that call it show.
    Screen *showWindow(int file);

    std::unique_ptr<AppFixture> mApp;
    std::unique_ptr<QTemporaryDir> mFolder;
};

void TestStatutoryReturns::init()
{
    // Skips the test when the current backend is not available.
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    mFolder = std::make_unique<QTemporaryDir>();
}

void TestStatutoryReturns::cleanup()
{
    mApp.reset();
    mFolder.reset();
}

void TestStatutoryReturns::addEmployee(const QString &id, const QString &name,
                                       const Fields &details)
{
    addRows(*mApp->database, Schema::employees(),
            {Fields{{u"id"_s, id}, {u"Full Name"_s, name}} + details});
}

void TestStatutoryReturns::store(const Payment &payment)
{
    PaymentStore::storeOne(*mApp->database, payment);
}

void TestStatutoryReturns::ecrLines_data()
{
    // The employee's birth date, since age decides whether a pension share is due.
    QTest::addColumn<QString>("born");
    QTest::addColumn<QList<Payment>>("payments");
    // The single ECR line expected, without its trailing newline.
    QTest::addColumn<QString>("line");
    // Basic + grade pay 20,000, DA 0 %, HRA 40 %: gross 28,000, PF wages at the ceiling.
    QTest::newRow("aged 40") << u"10/06/1986"_s
        << QList<Payment>{paymentOf(u"1"_s, march, pf(u"28000"_s, u"15000"_s, u"1800"_s, u"1250"_s, u"550"_s))}
        << u"100000000001#~#ASHA RAO#~#28000#~#15000#~#15000#~#15000#~#1800#~#1250#~#550#~#0#~#0"_s;
    // Born January 1967, the employee is 59 in March 2026: EPS is 0, the employer's 1800 all goes
    // to EPF, and the pension wages column becomes 0 while the other two capped wage columns stay
    // 15000.
    QTest::newRow("aged 59: no pension") << u"10/01/1967"_s
        << QList<Payment>{paymentOf(u"1"_s, march, pf(u"28000"_s, u"15000"_s, u"1800"_s, u"0"_s, u"1800"_s))}
        << u"100000000001#~#ASHA RAO#~#28000#~#15000#~#0#~#15000#~#1800#~#0#~#1800#~#0#~#0"_s;
    // PF wages of 20000 exceed the ceiling: PF wages show 20000 and the employee's share 2400, but
    // the two capped wage columns still read 15000.
    QTest::newRow("on full wages") << u"10/06/1986"_s
        << QList<Payment>{paymentOf(u"1"_s, march, pf(u"28000"_s, u"20000"_s, u"2400"_s, u"1250"_s, u"1150"_s))}
        << u"100000000001#~#ASHA RAO#~#28000#~#20000#~#15000#~#15000#~#2400#~#1250#~#1150#~#0#~#0"_s;
    // The month's pay and arrears paid in it make one line; the NCP days
    // are the month's own.
    QTest::newRow("arrears paid in the month") << u"10/06/1986"_s
        << QList<Payment>{paymentOf(u"1"_s, march, pf(u"13066.67"_s, u"9333"_s, u"1120"_s, u"777"_s, u"343"_s, u"2"_s)),
                          paymentOf(u"1"_s, march, pf(u"700"_s, u"500"_s, u"60"_s, u"42"_s, u"18"_s, u"0"_s), true)}
        << u"100000000001#~#ASHA RAO#~#13767#~#9833#~#9833#~#9833#~#1180#~#819#~#361#~#2#~#0"_s;
}

void TestStatutoryReturns::ecrLines()
{
    QFETCH(QString, born);
    QFETCH(QList<Payment>, payments);
    QFETCH(QString, line);
    addEmployee(u"1"_s, u"ASHA RAO"_s, {{u"UAN"_s, u"100000000001"_s}, {u"Date of Birth"_s, born}});
    for (const Payment &payment : payments)
        store(payment);
    // Another month's payment, and one without PF shares, are not in it.
    addEmployee(u"2"_s, u"RAVI"_s, {{u"UAN"_s, u"100000000002"_s}});
    // Employee 1's February payment must not be added into March's line.
    store(paymentOf(u"1"_s, u"2026-02"_s, pf(u"28000"_s, u"15000"_s, u"1800"_s, u"1250"_s, u"550"_s)));
    // RAVI has a UAN but only a professional tax payment, so he gets no ECR line and is not
    // counted as unreportable.
    store(paymentOf(u"2"_s, march, tax(u"28000"_s, u"200"_s)));

    const Returns::ReturnFile file = Returns::returnFile(*mApp->database, Returns::FileKind::Ecr,
                                                         march, mApp->clock.now());
    // Every case row is reportable, so writing must produce the line rather than refuse it.
    QCOMPARE(file.unreportable.size(), 0);
    const QString path = mFolder->filePath(u"ecr.txt"_s);
    file.write(path);
    // Exactly one newline-terminated line, proving the February and non-PF payments were left out.
    QCOMPARE(QString::fromUtf8(contentsOf(path)), line + u'\n');
}

// Each employee the portal would refuse is named with every reason; the
// rest make the return.
void TestStatutoryReturns::ecrNamesWhomThePortalWouldRefuse()
{
    // Apart from employee 1, each entry breaks one portal rule: "&" in the name, an empty UAN, an
    // 11-digit UAN, a UAN shared by 5 and 6, and an 86-character name.
    const QList<std::tuple<QString, QString, QString>> staff{
        {u"1"_s, u"ASHA RAO"_s, u"100000000001"_s},
        {u"2"_s, u"Ravi & Sons"_s, u"100000000002"_s},
        {u"3"_s, u"Sita"_s, {}},
        {u"4"_s, u"Gopal"_s, u"10000000004"_s},
        {u"5"_s, u"Meena"_s, u"100000000005"_s},
        {u"6"_s, u"Mohan"_s, u"100000000005"_s},
        {u"7"_s, QString(86, u'A'), u"100000000007"_s}};
    for (const auto &[id, name, uan] : staff) {
        addEmployee(id, name, {{u"UAN"_s, uan}});
        store(paymentOf(id, march, pf(u"28000"_s, u"15000"_s, u"1800"_s, u"1250"_s, u"550"_s)));
    }
    // Paid, then deleted from the register: named as when paid.
    Payment gone = paymentOf(u"8"_s, march, pf(u"28000"_s, u"15000"_s, u"1800"_s, u"1250"_s, u"550"_s));
    gone.name = u"Lata"_s;
    store(gone);
    // Asks for the return itself rather than a file, to read its lines and its unreportable list
    // separately.
    const Returns::Return<Returns::EcrLine> ecr = Returns::ecrReturn(*mApp->database, march);
    QCOMPARE(ecr.lines.size(), 1);
    QCOMPARE(ecr.lines.first().employeeId, u"1"_s);
    QStringList named;
    for (const Returns::Unreportable &employee : ecr.unreportable)
        named << employee.text();
    // The expected list is in employee-id order, and a shared UAN names both holders, each
    // pointing at the other.
    QCOMPARE(named, (QStringList{
        u"2 Ravi & Sons: the name holds \"&\": the portal takes letters, spaces and \".\" only"_s,
        u"3 Sita: has no UAN"_s,
        u"4 Gopal: UAN \"10000000004\" is not 12 digits"_s,
        u"5 Meena: UAN 100000000005 is also that of 6 Mohan"_s,
        u"6 Mohan: UAN 100000000005 is also that of 5 Meena"_s,
        u"7 %1: the name is longer than 85 characters"_s.arg(QString(86, u'A')),
        u"8 Lata: is no longer in the register, so the UAN is not known"_s}));
}

// Days paid are the month's less its NCP days; a month without a day worked,
// and one in which the member left, say why, the latter with the last day.
void TestStatutoryReturns::esiWorkbookGivesDaysReasonsAndLastDay()
{
    // Worked days, 30 less the NCP days in every row here: employee 1 with 2 NCP days gets 28,
    // Sita with 18 gets 12, and Ravi with 30 gets 0.
    addEmployee(u"1"_s, u"Asha Rao"_s, {{u"ESI IP Number"_s, u"1000000001"_s}});
    addEmployee(u"2"_s, u"Ravi"_s, {{u"ESI IP Number"_s, u"1000000002"_s}});
    addEmployee(u"3"_s, u"Sita"_s, {{u"ESI IP Number"_s, u"1000000003"_s},
                                    {u"Date of Leaving"_s, u"12/03/2026"_s},
                                    {u"Reason of Leaving"_s, u"Retired"_s}});
    // A nine-digit IP number, so Gopal is unreportable and has no row in the workbook.
    addEmployee(u"4"_s, u"Gopal"_s, {{u"ESI IP Number"_s, u"100000004"_s}});
    // Meena leaves in April, after March, so her March row shows neither a reason nor a last day.
    addEmployee(u"5"_s, u"Meena"_s, {{u"ESI IP Number"_s, u"1000000005"_s},
                                     {u"Date of Leaving"_s, u"02/04/2026"_s},
                                     {u"Reason of Leaving"_s, u"Died"_s}});
    // Gross 18666.67 is written as 18667 in the wages column.
    store(paymentOf(u"1"_s, march, esi(u"18666.67"_s, u"2"_s)));
    store(paymentOf(u"2"_s, march, esi(u"0"_s, u"30"_s)));
    store(paymentOf(u"3"_s, march, esi(u"8000"_s, u"18"_s)));
    store(paymentOf(u"4"_s, march, esi(u"20000"_s, u"0"_s)));
    store(paymentOf(u"5"_s, march, esi(u"20000"_s, u"0"_s)));

    const Returns::ReturnFile file = Returns::returnFile(*mApp->database, Returns::FileKind::Esi,
                                                         march, mApp->clock.now());
    QCOMPARE(file.unreportable.size(), 1);
    QCOMPARE(file.unreportable.first().text(), u"4 Gopal: ESI IP number \"100000004\" is not 10 digits"_s);
    const QString path = mFolder->filePath(u"esi.xlsx"_s);
    file.write(path);
    const std::optional<XlsxSheet> sheet = readXlsx(path);
    QVERIFY(sheet);
    // The header plus four members; Gopal's row is absent.
    QCOMPARE(sheet->rows.size(), 5);
    QCOMPARE(sheet->rows.at(0).at(0), u"text IP Number"_s);
    QCOMPARE(sheet->rows.mid(1), (QList<QStringList>{
        {u"text 1000000001"_s, u"text Asha Rao"_s, u"number 28"_s, u"number 18667"_s, u"number 0"_s, u""_s},
        {u"text 1000000002"_s, u"text Ravi"_s, u"number 0"_s, u"number 0"_s, u"number 1"_s, u""_s},
        {u"text 1000000003"_s, u"text Sita"_s, u"number 12"_s, u"number 8000"_s, u"number 3"_s,
         u"text 12/03/2026"_s},
        // Leaving next month is no reason this month.
        {u"text 1000000005"_s, u"text Meena"_s, u"number 30"_s, u"number 20000"_s, u"number 0"_s, u""_s}}));
}

// Each state's slabs of the month, the gender's where the state has them,
// with the employees whose pay fell in each; the total in bold.
void TestStatutoryReturns::taxSummaryBySlabPrintedAndAsWorkbook()
{
    // Per row: id, work state, gender, gross and tax. Maharashtra's slabs depend on gender while
    // West Bengal's do not, which is why the expected summary names a gender only for Maharashtra.
    const QList<std::tuple<QString, QString, QString, QString, QString>> staff{
        {u"1"_s, u"Maharashtra"_s, u"Male"_s, u"20000"_s, u"200"_s},
        {u"2"_s, u"Maharashtra"_s, u"Female"_s, u"20000"_s, u"0"_s},
        {u"3"_s, u"West Bengal"_s, u"Male"_s, u"30000"_s, u"150"_s},
        {u"4"_s, u"West Bengal"_s, u"Female"_s, u"26000"_s, u"150"_s},
        {u"5"_s, u"Maharashtra"_s, u"Male"_s, u"9000"_s, u"175"_s}};
    for (const auto &[id, state, gender, gross, amount] : staff) {
        addEmployee(id, u"Employee "_s + id, {{u"Work State"_s, state}, {u"Gender"_s, gender}});
        store(paymentOf(id, march, tax(gross, amount)));
    }
    const QString pdf = mFolder->filePath(u"pt.pdf"_s);
    const QString workbook = mFolder->filePath(u"pt.xlsx"_s);
    // Both kinds are built from the same month, and each must count all five members.
    for (const auto &[kind, path] : {std::pair(Returns::FileKind::TaxPdf, pdf),
                                     std::pair(Returns::FileKind::TaxWorkbook, workbook)}) {
        const Returns::ReturnFile file =
            Returns::returnFile(*mApp->database, kind, march, mApp->clock.now());
        QCOMPARE(file.members, 5);
        file.write(path);
    }

    const std::optional<XlsxSheet> sheet = readXlsx(workbook);
    QVERIFY(sheet);
    // Slabs group by state, with Maharashtra's Female slab before the Male ones, which rise by
    // amount. West Bengal's two employees share one slab: 30000 + 26000 = 56000 and 150 + 150 =
    // 300. The totals are 105000 and 200 + 0 + 150 + 150 + 175 = 675.
    QCOMPARE(sheet->rows, (QList<QStringList>{
        {u"text State"_s, u"text Slab"_s, u"text Employees"_s, u"text Gross Pay"_s, u"text Professional Tax"_s},
        {u"text Maharashtra"_s, u"text Female: up to 25,000.00"_s, u"number 1"_s, u"number 20000 as 0.00"_s, u"number 0 as 0.00"_s},
        {u"text Maharashtra"_s, u"text Male: above 7,500.00 up to 10,000.00"_s, u"number 1"_s, u"number 9000 as 0.00"_s, u"number 175 as 0.00"_s},
        {u"text Maharashtra"_s, u"text Male: above 10,000.00"_s, u"number 1"_s, u"number 20000 as 0.00"_s, u"number 200 as 0.00"_s},
        {u"text West Bengal"_s, u"text above 25,000.00 up to 40,000.00"_s, u"number 2"_s, u"number 56000 as 0.00"_s, u"number 300 as 0.00"_s},
        {u"text Total"_s, u""_s, u"number 5"_s, u"number 105000 as 0.00"_s, u"number 675 as 0.00"_s}}));

    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QString printed = pages.first().simplified();
    QVERIFY2(printed.contains(u"Professional Tax Summary, March 2026"_s), qPrintable(printed));
    QVERIFY2(printed.contains(u"West Bengal above 25,000.00 up to 40,000.00 2 56,000.00 300.00"_s),
             qPrintable(printed));
    // The printed totals use Indian digit grouping, so 105000 appears as 1,05,000.00.
    QVERIFY2(printed.contains(u"Total 5 1,05,000.00 675.00"_s), qPrintable(printed));
}

Screen *TestStatutoryReturns::showWindow(int file)
{
    Screen *window = mApp->show(u"statutoryreturns"_s);
    // Any date in March selects the March return.
    control<QDateEdit>(window, u"dtreturnmonth"_s)->setDate(QDate(2026, 3, 1));
    control<QComboBox>(window, u"cboreturnfile"_s)->setCurrentIndex(file);
    return window;
}

// Save lists whom the return cannot carry and writes nothing, asking for no
// file; with "Leave them out" ticked it writes the rest and names them.
void TestStatutoryReturns::windowListsTheUnreportableBeforeItWrites()
{
    addEmployee(u"1"_s, u"ASHA RAO"_s, {{u"UAN"_s, u"100000000001"_s}});
    addEmployee(u"2"_s, u"Ravi & Sons"_s, {{u"UAN"_s, u"100000000002"_s}});
    for (const QString &id : {u"1"_s, u"2"_s})
        store(paymentOf(id, march, pf(u"28000"_s, u"15000"_s, u"1800"_s, u"1250"_s, u"550"_s)));
    Screen *window = showWindow(0);
    const QString path = mFolder->filePath(u"ecr.txt"_s);
    // Queues the file answer up front; the first Save must leave it unused, which the empty filter
    // list and the missing file confirm.
    mApp->files.answers.enqueue(path);

    click(window, u"btnsavereturn"_s);
    auto *listed = control<QListWidget>(window, u"lstunreportable"_s);
    QCOMPARE(listed->count(), 1);
    QVERIFY(listed->item(0)->text().startsWith(u"2 Ravi & Sons: the name holds \"&\""_s));
    QVERIFY2(mApp->messages.last().text.startsWith(u"1 employee cannot be reported (listed), so "
                                                   "nothing was written."_s),
             qPrintable(mApp->messages.last().text));
    // Without "Leave them out", Save stops before asking for a file at all.
    QVERIFY(mApp->files.saveFiltersShown.isEmpty());
    QVERIFY(!QFile::exists(path));

    // With the box ticked, the second Save uses the queued path, writes only ASHA RAO's line and
    // names the one left out.
    control<QCheckBox>(window, u"chkleaveout"_s)->setChecked(true);
    click(window, u"btnsavereturn"_s);
    QCOMPARE(mApp->files.saveFiltersShown, QStringList{u"Text file (*.txt)"_s});
    QCOMPARE(QString::fromUtf8(contentsOf(path)),
             u"100000000001#~#ASHA RAO#~#28000#~#15000#~#15000#~#15000#~#1800#~#1250#~#550#~#0#~#0\n"_s);
    QCOMPARE(mApp->messages.last().text,
             u"Wrote the PF return (ECR) of March 2026 for 1 member to %1. Left out, as they "
             "cannot be reported: 2 Ravi & Sons."_s.arg(path));
}

// A cancel of the writing leaves no file, an earlier one of the name as it was.
void TestStatutoryReturns::windowCancelledWritesNothing()
{
    addEmployee(u"1"_s, u"Asha Rao"_s, {{u"ESI IP Number"_s, u"1000000001"_s}});
    store(paymentOf(u"1"_s, march, esi(u"20000"_s, u"0"_s)));
    Screen *window = showWindow(1);
    const QString path = mFolder->filePath(u"esi.xlsx"_s);
    {
        // Seven bytes of earlier content, so the test can check that a cancelled write leaves the
        // file unchanged.
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    }
    mApp->files.answers.enqueue(path);
    // The message count before Save, so the test can show that a cancel adds no message.
    const int messages = int(mApp->messages.shown.size());
    // Answers the progress shown while writing by pressing cancel; pressed() then confirms the
    // progress was reached.
    CancelProgress cancel(window);
    click(window, u"btnsavereturn"_s);
    QVERIFY(cancel.pressed());
    QCOMPARE(contentsOf(path), QByteArray("earlier"));
    QCOMPARE(mApp->messages.shown.size(), messages);
    // Lists hidden files too, so a partly written file left beside the earlier one would fail the
    // comparison.
    QCOMPARE(QDir(mFolder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"esi.xlsx"_s});
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestStatutoryReturns)

#include "tst_statutoryreturns.moc"
