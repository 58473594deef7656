// The quarter's TDS return data on salaries (24Q) from the payments stored:
// a row per employee and month paid, arrears summed into their month, those
// without a valid PAN first; in the fourth quarter the year's salary details
// and their tax; the workbook read back by openpyxl, and a cancel that
// leaves no file.

#include "appfixture.h"
#include "bothengines.h"
#include "files.h"
#include "incometaxrules.h"
#include "paymentstore.h"
#include "paymonth.h"
#include "quarterly24q.h"
#include "xlsxreader.h"

#include <QDir>
#include <QTemporaryDir>

#include <array>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

using Field = Payment::Field;

// basic, grade pay, HRA, DA, leave deduction and TDS ("" none), as stored.
using Amounts = std::array<QString, 6>;

// A month's salary of 1,31,250 (15,75,000 a year) that takes 9,100 of TDS.
const Amounts yearOf1575000{u"100000"_s, u"5000"_s, u"20000"_s, u"10000"_s, u"3750"_s, u"9100"_s};

// Builds a stored-form payment for the given employee, named "Paid as <id>", at a fixed time. A
// short initializer such as {u"30000"_s} fills only basic pay and leaves the other five amounts as
// empty strings. Passing true for arrears sets leaveKind to the arrears kind, which the report
// folds into the payment's month.
Payment paymentOf(const QString &id, const QString &month, const QString &date,
                  const Amounts &amounts, bool arrears = false)
{
    Payment payment;
    payment.employeeId = id;
    payment.name = u"Paid as %1"_s.arg(id);
    payment.payMonth = month;
    payment.date = date;
    payment.time = u"10:00:00 AM"_s;
    if (arrears)
        payment.leaveKind = QString::fromUtf16(Payment::arrearsLeaveKind);
    // This order matches the Amounts array, so amounts[at] lands in fields[at]. For example, index
    // 4 is the leave deduction 3750 and index 5 is the TDS 9100.
    const Field fields[] = {Field::BasicPay, Field::GradePay,       Field::Hra,
                            Field::Da,       Field::LeaveDeduction, Field::Tds};
    for (size_t at = 0; at < amounts.size(); ++at)
        payment.setText(fields[at], amounts[at]);
    return payment;
}

// This is the form readXlsx gives for a numeric cell formatted 0.00, so expected cells read like
// "number 131250 as 0.00".
QString amount(const QString &value)
{
    return u"number %1 as 0.00"_s.arg(value);
}

} // namespace

class TestQuarterly24Q : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void deducteesOfAQuarterWithoutPanFirst();
    void fourthQuarterAddsTheYearsSalaryDetails();
    void aCancelLeavesNoFile();

private:
    void addEmployee(const QString &id, const QString &name, const Fields &details);
    void store(const Payment &payment);

    TestDatabases mDatabases;
    std::unique_ptr<Database> mDatabase;
    std::unique_ptr<QTemporaryDir> mFolder;
};

void TestQuarterly24Q::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    // Adds one data row per backend, so every test runs once on each database engine.
    for (const QString &backend : TestDatabases::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestQuarterly24Q::init()
{
    QFETCH_GLOBAL(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    // Each test starts from a newly opened database and a new temporary folder, so stored payments
    // never carry over.
    mDatabase = mDatabases.openFresh(backend);
    mFolder = std::make_unique<QTemporaryDir>();
}

void TestQuarterly24Q::cleanup()
{
    mDatabase.reset();
    mFolder.reset();
}

void TestQuarterly24Q::addEmployee(const QString &id, const QString &name, const Fields &details)
{
    // The extra details are appended after the id and name fields.
    addRows(*mDatabase, Schema::employees(),
            {Fields{{u"id"_s, id}, {u"Full Name"_s, name}} + details});
}

void TestQuarterly24Q::store(const Payment &payment)
{
    PaymentStore::storeOne(*mDatabase, payment);
}

// Each month's payments of an employee make one row, arrears paid in it
// among them, dated by the latest; the amount paid is the salary less the
// leave deduction. Ravi's PAN is not one and Gopal has left the register:
// both come first, and the summary names them.
void TestQuarterly24Q::deducteesOfAQuarterWithoutPanFirst()
{
    addEmployee(u"1"_s, u"Asha Rao"_s, {{u"PAN"_s, u"ABCDE1234F"_s}});
    addEmployee(u"2"_s, u"Ravi Kumar"_s, {{u"PAN"_s, u"ABCD1234"_s}});
    addEmployee(u"3"_s, u"Sita Devi"_s, {{u"PAN"_s, u"pqrst6789k"_s}});
    store(paymentOf(u"1"_s, u"2026-04"_s, u"30/04/2026"_s, yearOf1575000));
    store(paymentOf(u"1"_s, u"2026-05"_s, u"29/05/2026"_s, yearOf1575000));
    store(paymentOf(u"1"_s, u"2026-06"_s, u"30/06/2026"_s, yearOf1575000));
    store(paymentOf(u"2"_s, u"2026-04"_s, u"30/04/2026"_s, {u"30000"_s}));
    store(paymentOf(u"3"_s, u"2026-05"_s, u"29/05/2026"_s, {u"50000"_s}));
    // This is Sita's May arrears paid on 2 June: 2000 of basic plus 500 of DA, with no leave
    // deduction and 250 of TDS. Her May row becomes 50000 + 2500 = 52500, dated 2026-06-02 but
    // still listed under month 2026-05.
    store(paymentOf(u"3"_s, u"2026-05"_s, u"02/06/2026"_s,
                    {u"2000"_s, u"0"_s, u"0"_s, u"500"_s, u""_s, u"250"_s}, true));
    // Employee 4 has no employee record, so the row can only fall back to the payment's name "Paid
    // as 4" and carries no PAN.
    store(paymentOf(u"4"_s, u"2026-06"_s, u"30/06/2026"_s, {u"20000"_s}));
    // Outside the quarter.
    store(paymentOf(u"1"_s, u"2026-07"_s, u"31/07/2026"_s, yearOf1575000));
    store(paymentOf(u"2"_s, u"2026-03"_s, u"31/03/2026"_s, {u"30000"_s}));

    const QString path = mFolder->filePath(u"24q.xlsx"_s);
    const Quarterly24Q::Summary summary =
        Quarterly24Q::write(*mDatabase, u"2026-27"_s, 1, path);
    QCOMPARE(summary.title(), u"2026-27, quarter 1 (April 2026 to June 2026)"_s);
    // Worked totals: Asha pays 3 × 131250 = 393750, plus 30000 for Ravi, 52500 for Sita and 20000
    // for employee 4, giving 496250. Tax is 3 × 9100 + 250 = 27550. There are 4 employees over 3 +
    // 1 + 1 + 1 = 6 rows.
    QCOMPARE(summary.lines(),
             (QStringList{u"Deductees: 4 employees in 6 rows (a row per month paid), amount paid "
                          "4,96,250.00, tax deducted 27,550.00."_s,
                          u"Without a PAN, listed first: 2 Ravi Kumar"_s,
                          u"Without a PAN, listed first: 4 Paid as 4"_s}));

    const std::optional<XlsxSheet> sheet = readXlsx(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->sheetNames, QStringList{u"Deductees"_s});
    QCOMPARE(sheet->rows.first(),
             (QStringList{u"text PAN"_s, u"text Employee Id"_s, u"text Name"_s,
                          u"text Amount Paid"_s, u"text Tax Deducted"_s, u"text Date Paid"_s,
                          u"text Month"_s}));
    // Only the header row is bold, and the freeze at A2 keeps it in view.
    QCOMPARE(sheet->boldRows, QList<int>{1});
    QCOMPARE(sheet->frozenAt, u"A2"_s);
    const auto row = [](const QString &pan, const QString &id, const QString &name,
                        const QString &paid, const QString &tds, const QString &date,
                        const QString &month) {
        // A row without a PAN has an empty first cell, not a "text" cell.
        return QStringList{pan.isEmpty() ? QString() : u"text "_s + pan, u"text "_s + id,
                           u"text "_s + name, amount(paid), amount(tds),
                           u"date %1 as dd/mm/yyyy"_s.arg(date), u"text "_s + month};
    };
    // Ravi (ABCD1234 is not a PAN) and employee 4 come first. The rest follow by month paid, with
    // Asha's May row before Sita's. Sita's lower-case PAN is accepted and shown in upper case.
    QCOMPARE(sheet->rows.mid(1), (QList<QStringList>{
        row({}, u"2"_s, u"Ravi Kumar"_s, u"30000"_s, u"0"_s, u"2026-04-30"_s, u"2026-04"_s),
        row({}, u"4"_s, u"Paid as 4"_s, u"20000"_s, u"0"_s, u"2026-06-30"_s, u"2026-06"_s),
        row(u"ABCDE1234F"_s, u"1"_s, u"Asha Rao"_s, u"131250"_s, u"9100"_s, u"2026-04-30"_s,
            u"2026-04"_s),
        row(u"ABCDE1234F"_s, u"1"_s, u"Asha Rao"_s, u"131250"_s, u"9100"_s, u"2026-05-29"_s,
            u"2026-05"_s),
        row(u"PQRST6789K"_s, u"3"_s, u"Sita Devi"_s, u"52500"_s, u"250"_s, u"2026-06-02"_s,
            u"2026-05"_s),
        row(u"ABCDE1234F"_s, u"1"_s, u"Asha Rao"_s, u"131250"_s, u"9100"_s, u"2026-06-30"_s,
            u"2026-06"_s)}));
}

// The worked examples over a whole year: 15,75,000 taxes 1,05,000
// and cess 4,200, all deducted; 12,75,000 with 10,000 of other income
// declared for the year takes marginal relief down to 10,000 and cess 400,
// none deducted. Other income declared for another year counts nothing, and
// a leaver paid only in the first quarter is in the year's details.
void TestQuarterly24Q::fourthQuarterAddsTheYearsSalaryDetails()
{
    addEmployee(u"1"_s, u"Asha Rao"_s, {{u"PAN"_s, u"ABCDE1234F"_s}});
    addEmployee(u"2"_s, u"Ravi Kumar"_s, {{u"Other Income"_s, u"10000"_s},
                                          {u"Declared For"_s, u"2026-27"_s}});
    addEmployee(u"3"_s, u"Sita Devi"_s, {{u"PAN"_s, u"PQRST6789K"_s},
                                         {u"Other Income"_s, u"900000"_s},
                                         {u"Declared For"_s, u"2025-26"_s}});
    const QStringList months = monthsOfFinancialYear(u"2026-27"_s);
    for (const QString &month : months) {
        // Gives the month's last day: the first day plus one month less one day. For example,
        // 2027-02 becomes 28/02/2027.
        const QString date = PayMonth::firstDay(month).addMonths(1).addDays(-1).toString(
            u"dd/MM/yyyy"_s);
        QList<Payment> payments{paymentOf(u"1"_s, month, date, yearOf1575000),
                                paymentOf(u"2"_s, month, date, {u"106250"_s})};
        // Only the first three months of the year, April to June, also pay Sita.
        if (months.indexOf(month) < 3)
            payments << paymentOf(u"3"_s, month, date, {u"50000"_s});
        // Stores each month's payments together; the progress callback is ignored.
        PaymentStore::store(*mDatabase, month, payments, [](int) {});
    }

    const QString path = mFolder->filePath(u"24q.xlsx"_s);
    const Quarterly24Q::Summary summary =
        Quarterly24Q::write(*mDatabase, u"2026-27"_s, 4, path);
    // Three employees appear in the year's details even though Sita was paid only in the first
    // quarter. Ravi has no PAN and is named.
    QCOMPARE(summary.lines().mid(1, 2),
             (QStringList{u"Salary details of the year: 3 employees."_s,
                          u"Without a PAN, listed first: 2 Ravi Kumar"_s}));
    const std::optional<XlsxSheet> deductees = readXlsx(path);
    QVERIFY(deductees);
    QCOMPARE(deductees->sheetNames, (QStringList{u"Deductees"_s, u"Salary Details"_s}));
    // The header plus 3 months × 2 employees gives 7 rows, since Sita is unpaid in January to
    // March.
    QCOMPARE(deductees->rows.size(), 7);
    // The first data row is Ravi's January row. He has no PAN, so he leads, and January is the
    // quarter's first month.
    QCOMPARE(deductees->rows.at(1).at(6), u"text 2027-01"_s);
    // The last row is Asha's March payment of 131250.
    QCOMPARE(deductees->rows.at(6).at(3), amount(u"131250"_s));

    const std::optional<XlsxSheet> sheet = readXlsx(path, u"Salary Details"_s);
    QVERIFY(sheet);
    QCOMPARE(sheet->rows.first(),
             (QStringList{u"text PAN"_s, u"text Employee Id"_s, u"text Name"_s,
                          u"text Gross Salary"_s, u"text Standard Deduction"_s,
                          u"text Other Income"_s, u"text Taxable Income"_s,
                          u"text Tax on Slabs"_s, u"text Rebate and Relief"_s, u"text Cess"_s,
                          u"text Tax Payable"_s, u"text TDS Deducted"_s, u"text Difference"_s}));
    QCOMPARE(sheet->boldRows, QList<int>{1});
    QCOMPARE(sheet->frozenAt, u"A2"_s);
    const auto row = [](const QString &pan, const QString &id, const QString &name,
                        const QStringList &amounts) {
        QStringList cells{pan.isEmpty() ? QString() : u"text "_s + pan, u"text "_s + id,
                          u"text "_s + name};
        for (const QString &value : amounts)
            cells << amount(value);
        return cells;
    };
    // Ravi: 12 × 106250 = 1275000, less 75000, plus 10000 gives 1210000. Slab tax is 61500; less
    // 51500 leaves 10000, plus cess 400 makes 10400, none of it deducted. Asha: 1500000 carries
    // 105000 plus cess 4200, or 109200, matching 12 × 9100. Sita: 150000 less 75000 owes nothing,
    // because her 900000 was declared for 2025-26.
    QCOMPARE(sheet->rows.mid(1), (QList<QStringList>{
        row({}, u"2"_s, u"Ravi Kumar"_s,
            {u"1275000"_s, u"75000"_s, u"10000"_s, u"1210000"_s, u"61500"_s, u"51500"_s,
             u"400"_s, u"10400"_s, u"0"_s, u"10400"_s}),
        row(u"ABCDE1234F"_s, u"1"_s, u"Asha Rao"_s,
            {u"1575000"_s, u"75000"_s, u"0"_s, u"1500000"_s, u"105000"_s, u"0"_s, u"4200"_s,
             u"109200"_s, u"109200"_s, u"0"_s}),
        row(u"PQRST6789K"_s, u"3"_s, u"Sita Devi"_s,
            {u"150000"_s, u"75000"_s, u"0"_s, u"75000"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s,
             u"0"_s, u"0"_s})}));
}

// What the progress throws (a cancel) leaves the earlier file as it was
// and nothing beside it.
void TestQuarterly24Q::aCancelLeavesNoFile()
{
    addEmployee(u"1"_s, u"Asha Rao"_s, {{u"PAN"_s, u"ABCDE1234F"_s}});
    store(paymentOf(u"1"_s, u"2026-04"_s, u"30/04/2026"_s, yearOf1575000));
    const QString path = mFolder->filePath(u"24q.xlsx"_s);
    {
        // The scope closes the file before write runs, leaving exactly the 7 bytes "earlier".
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    }
    int advanced = 0;
    QVERIFY_THROWS_EXCEPTION(Failure, Quarterly24Q::write(*mDatabase, u"2026-27"_s, 1, path,
                                                          [&](int, int) {
                                                              ++advanced;
                                                              // The first progress call throws, so advanced must
                                                              // end at 1, showing the write stopped there.
                                                              throw Failure(u"cancelled"_s);
                                                          }));
    QCOMPARE(advanced, 1);
    QCOMPARE(contentsOf(path), QByteArray("earlier"));
    // Hidden files are listed too, so nothing left beside the report, hidden or not, goes
    // unnoticed.
    QCOMPARE(QDir(mFolder->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"24q.xlsx"_s});
}

QTEST_MAIN(TestQuarterly24Q)

#include "tst_quarterly24q.moc"
