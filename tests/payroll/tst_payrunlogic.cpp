// The pure parts of monthly payroll: a pay run's lines and the payments they
// store, months, sums, the history filter, the payslip's lines and the pay
// register's pages.

#include "payarithmetic.h"
#include "payexamples.h"
#include "paymenthistorymodel.h"
#include "paymonth.h"
#include "payregister.h"
#include "payrun.h"
#include "payrunmodel.h"
#include "payslippage.h"
#include "schema.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// Builds a row shaped like a payment already stored, with every schema field blank except the
// employee id, the final salary and a leave count of "2". That fixed "2" lets a test tell a stored
// payment's leaves apart from days typed for the same employee.
QStringList storedPayment(const QString &id, const QString &finalSalary)
{
    // Sized to the schema's field count, so each index that fieldIndex returns falls inside the
    // list and the row has the length Payment::fromRow reads.
    QStringList payment(Schema::payments().fields.size(), u""_s);
    payment[Schema::payments().fieldIndex(u"eid"_s)] = id;
    payment[Schema::payments().fieldIndex(u"final salary"_s)] = finalSalary;
    payment[Schema::payments().fieldIndex(u"leaves"_s)] = u"2"_s;
    return payment;
}

// Reads each raw row through Payment::fromRow, in order, so the register is given the same order
// as the rows.
QList<Payment> paymentsOf(const QList<QStringList> &rows)
{
    QList<Payment> payments;
    for (const QStringList &row : rows)
        payments << Payment::fromRow(row);
    return payments;
}

} // namespace

// Each slot checks one pure piece of payroll: lines and payments are built from plain values and
// compared as text, with no database involved.
class TestPayRunLogic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lineToPay_data();
    void lineToPay();
    void deductionsBeyondTheEarningsCannotBePaid();
    void paymentOfALine_data();
    void paymentOfALine();
    void payRunSkipsThePaidAndKeepsTypedDays();
    void months_data();
    void months();
    void sums_data();
    void sums();
    void historyFilter_data();
    void historyFilter();
    void payslipLinesComeFromThePaymentAlone();
    void registerPages_data();
    void registerPages();
    void registerTotals();
    void arrearsAndRecoveryAreNamed_data();
    void arrearsAndRecoveryAreNamed();
};

void TestPayRunLogic::initTestCase()
{
    // Pins the default locale so grouped totals such as "46,899.60" come out the same on any
    // machine. The register keeps its own document locale, and registerTotals expects Indian
    // grouping under this American default.
    QLocale::setDefault(QLocale(u"en_US"_s));
}

// A row whose expected list has six entries is a payable line. A row with one entry is a line that
// cannot be paid, and that entry is the exact reason given.
void TestPayRunLogic::lineToPay_data()
{
    QTest::addColumn<QString>("basicPay");
    QTest::addColumn<QString>("gradePay");
    QTest::addColumn<int>("days");
    // kind, DA, HRA, deduction, PF, final; or, when the line cannot be paid,
    // why not
    QTest::addColumn<QStringList>("expected");
    // Each shared example becomes a row. Its kind is "unpaid" exactly when it has unpaid days.
    for (const PayExample &example : payExamples())
        QTest::newRow(qPrintable(example.name))
            << example.basicPay << example.gradePay << example.unpaidDays
            << QStringList{example.unpaidDays > 0 ? u"unpaid"_s : u"paid"_s, example.da, example.hra,
                           example.leaveDeduction, example.providentFund, example.finalSalary};
    // Zero pay is still payable, with zero in every amount, rather than being refused.
    QTest::newRow("no pay at all") << u"0"_s << u"0"_s << 0
                                   << QStringList{u"paid"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s};
    // An empty grade pay is refused as not an amount rather than read as zero.
    QTest::newRow("no grade pay") << u"20000"_s << u""_s << 0
                                  << QStringList{u"Grade Pay \"\" is not an amount"_s};
    QTest::newRow("basic pay not a number") << u"twenty"_s << u"2000"_s << 0
                                            << QStringList{u"Basic Pay \"twenty\" is not an amount"_s};
    // More than two decimals is refused outright rather than rounded to paise.
    QTest::newRow("basic pay with three decimals")
        << u"20000.005"_s << u"2000"_s << 0
        << QStringList{u"Basic Pay \"20000.005\" has more than two decimals"_s};
    QTest::newRow("negative basic pay") << u"-5000"_s << u"1000"_s << 0
                                        << QStringList{u"Basic Pay \"-5000\" is less than 0"_s};
    // The negative check gives the reason even when unpaid days are typed.
    QTest::newRow("negative grade pay") << u"20000"_s << u"-0.01"_s << 3
                                        << QStringList{u"Grade Pay \"-0.01\" is less than 0"_s};
}

// The same arithmetic as the calculator's buttons pressed in order.
void TestPayRunLogic::lineToPay()
{
    QFETCH(QString, basicPay);
    QFETCH(QString, gradePay);
    QFETCH(int, days);
    QFETCH(QStringList, expected);
    // The employee is given as id, name, designation, basic pay and grade pay, all as typed text.
    const PayRunLine line = corvane::lineToPay({7, u"Asha"_s, u"Clerk"_s, basicPay, gradePay}, days);
    // A one-entry expectation selects the refusal branch, and the early return skips the amount
    // checks.
    if (expected.size() == 1) {
        QCOMPARE(line.state, PayRunLine::State::CannotPay);
        QCOMPARE(line.whyNotPaid, expected.first());
        // A refused line carries no final salary text, so nothing payable can be read from it.
        QCOMPARE(line.payment.text(Payment::Field::FinalSalary), QString());
        return;
    }
    QCOMPARE(line.state, PayRunLine::State::ToPay);
    const Payment &payment = line.payment;
    using Field = Payment::Field;
    QCOMPARE((QStringList{payment.leaveKind, payment.text(Field::Da), payment.text(Field::Hra),
                          payment.text(Field::LeaveDeduction), payment.text(Field::ProvidentFund),
                          payment.text(Field::FinalSalary)}),
             expected);
    // The leaves field stores the days exactly as typed, written as a whole number.
    QCOMPARE(payment.text(Field::Leaves), QString::number(days));
}

// Rates no office can set any longer (a PF above 100 %), as a database of
// an earlier version may hold them: the line is listed with its amounts and
// not paid.
void TestPayRunLogic::deductionsBeyondTheEarningsCannotBePaid()
{
    // Only PF is changed, so DA and HRA keep their defaults and gross stays 28,050 for 20,000 +
    // 2,000.
    Pay::Rates rates;
    rates.pf = Rate::percent(150);
    const PayRunLine line = corvane::lineToPay({7, u"Asha"_s, u"Clerk"_s, u"20000"_s, u"2000"_s}, 0, rates);
    QCOMPARE(line.state, PayRunLine::State::CannotPay);
    // The amount is kept for display: 28,050 − 150 % of 28,050 = 28,050 − 42,075 = −14,025.
    QCOMPARE(line.payment.text(Payment::Field::FinalSalary), u"-14025"_s);
    QCOMPARE(PayRunModel::text(line, PayRunModel::Status),
             u"cannot be paid: deductions exceed earnings"_s);
    // With no stored payments, the unpayable line is counted under cannotPay and adds nothing to
    // the payable sum.
    const PayRunTotals totals = payRunTotals({line}, {});
    QCOMPARE(totals.cannotPay, 1);
    QCOMPARE(totals.toPayFinal, u"0.00"_s);
}

void TestPayRunLogic::paymentOfALine_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("basicPay");
    QTest::addColumn<QStringList>("amounts"); // leaves, deduction, PF, final, kind
    // In full, 12 % PF on a 28,050 gross is 3,366, leaving 24,684.
    QTest::newRow("in full") << 0 << u"20000"_s
                             << QStringList{u"0"_s, u"0"_s, u"3366"_s, u"24684"_s, u"paid"_s};
    // Three unpaid days take 28,050 × 3 / 30 = 2,805. PF is then 12 % of 25,245, which is 3,029.4,
    // leaving 22,215.6.
    QTest::newRow("unpaid days") << 3 << u"20000"_s
                                 << QStringList{u"3"_s, u"2805"_s, u"3029.4"_s, u"22215.6"_s, u"unpaid"_s};
    // Basic pay as the employee's record has it, written as amounts are.
    QTest::newRow("paise of basic pay") << 0 << u"20000.50"_s
                                        << QStringList{u"0"_s, u"0"_s, u"3366.08"_s, u"24684.56"_s, u"paid"_s};
}

void TestPayRunLogic::paymentOfALine()
{
    QFETCH(int, days);
    QFETCH(QString, basicPay);
    QFETCH(QStringList, amounts);
    const PayRunLine line = corvane::lineToPay({7, u"Asha Rao"_s, u"Clerk"_s, basicPay, u"2000"_s}, days);
    // The second argument gives the pay month, date and time stamped on the payment.
    const QStringList payment = paymentOf(line, {u"2027-03"_s, u"3/31/2027"_s, u"17:05:00"_s}).row();
    QCOMPARE(payment.size(), Schema::payments().fields.size());
    const bool paise = basicPay.contains(u'.');
    // The stored order puts HRA before DA, then leaves, deduction, PF and final, then date, time,
    // month, the three rates, the kind, three blanks and the statutory share fields. Basic pay is
    // stored without a trailing zero.
    QCOMPARE(payment, (QStringList{u"7"_s, u"Asha Rao"_s, u"Clerk"_s, paise ? u"20000.5"_s : u"20000"_s,
                                   u"2000"_s, paise ? u"3300.08"_s : u"3300"_s,
                                   paise ? u"2750.06"_s : u"2750"_s, amounts[0], amounts[1], amounts[2],
                                   amounts[3], u"3/31/2027"_s, u"17:05:00"_s, u"2027-03"_s,
                                   u"12.5"_s, u"15"_s, u"12"_s, amounts[4], u""_s, u""_s, u""_s}
                          + QStringList(testing::statutoryShareFields)));
    // Reading the row back and writing it again must give the same row, so no field is lost or
    // reformatted.
    QCOMPARE(Payment::fromRow(payment).row(), payment);
}

void TestPayRunLogic::payRunSkipsThePaidAndKeepsTypedDays()
{
    // Three identical employees make any difference between the lines come only from stored
    // payments and typed days.
    const QList<PayEmployee> employees{{1, u"A"_s, u"Clerk"_s, u"20000"_s, u"2000"_s},
                                          {2, u"B"_s, u"Clerk"_s, u"20000"_s, u"2000"_s},
                                          {3, u"C"_s, u"Clerk"_s, u"20000"_s, u"2000"_s}};
    // Employee 2 was paid twice this month: the last payment is the one shown.
    const QList<Payment> paid{Payment::fromRow(storedPayment(u"2"_s, u"100"_s)),
                              Payment::fromRow(storedPayment(u"2"_s, u"200"_s))};
    QList<int> steps;
    // The typed days map employee 3 to 3 days and employee 2 to 5. The callback records each count
    // of employees done.
    const QList<PayRunLine> lines = payRun(employees, paid, {{3, 3}, {2, 5}},
                                           [&](int done) { steps << done; });
    // One progress call is made per employee, counting up, so the progress reaches the full count.
    QCOMPARE(steps, (QList<int>{1, 2, 3}));
    QCOMPARE(lines.at(0).state, PayRunLine::State::ToPay);
    using Field = Payment::Field;
    QCOMPARE(lines.at(0).payment.text(Field::FinalSalary), u"24684"_s);
    // A paid employee shows the last stored payment, 200 rather than 100. Its leaves are the
    // stored "2", not the 5 typed.
    QCOMPARE(lines.at(1).state, PayRunLine::State::Paid);
    QCOMPARE(lines.at(1).payment.text(Field::FinalSalary), u"200"_s);
    QCOMPARE(lines.at(1).payment.text(Field::Leaves), u"2"_s);
    QCOMPARE(lines.at(2).payment.text(Field::FinalSalary), u"22215.6"_s);

    // Both payments of the month count, as the register lists them.
    const PayRunTotals totals = payRunTotals(lines, paid);
    QCOMPARE(totals.toPay, 2);
    QCOMPARE(totals.payments, 2);
    QCOMPARE(totals.cannotPay, 0);
    QCOMPARE(totals.toPayFinal, u"46,899.60"_s);
    QCOMPARE(totals.paidFinal, u"300.00"_s);
}

void TestPayRunLogic::months_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("title");
    QTest::newRow("a month") << u"2027-03"_s << u"March 2027"_s;
    QTest::newRow("December") << u"2026-12"_s << u"December 2026"_s;
    // An empty month, a thirteenth month and plain text all get the same fallback title.
    QTest::newRow("stored before months") << u""_s << u"month unknown"_s;
    QTest::newRow("no such month") << u"2027-13"_s << u"month unknown"_s;
    QTest::newRow("not a month") << u"March"_s << u"month unknown"_s;
}

void TestPayRunLogic::months()
{
    QFETCH(QString, month);
    QFETCH(QString, title);
    QCOMPARE(PayMonth::title(month), title);
    // The round trip is checked only for valid keys: 2027-03-01 plus 20 days is 2027-03-21, and
    // that day must give back "2027-03".
    if (PayMonth::firstDay(month).isValid())
        QCOMPARE(PayMonth::of(PayMonth::firstDay(month).addDays(20)), month);
}

void TestPayRunLogic::sums_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("sum");
    // The sum is written in its shortest form: no items gives "0", and trailing zeros are dropped.
    QTest::newRow("none") << QStringList() << u"0"_s;
    QTest::newRow("tenths") << QStringList{u"24684"_s, u"22215.6"_s} << u"46899.6"_s;
    // The sum must add as decimals: binary doubles would give 0.30000000000000004 here.
    QTest::newRow("no float drift") << QStringList{u"0.1"_s, u"0.2"_s} << u"0.3"_s;
    // 1,000 × 24,684.5 = 24,684,500, written out in full rather than in exponent form.
    QTest::newRow("past ten million, no exponent")
        << QStringList(1000, u"24684.5"_s) << u"24684500"_s;
    // Exponent text is read as a number: 12,345,680 + 1 = 12,345,681.
    QTest::newRow("exponent form read") << QStringList{u"1.234568E+07"_s, u"1"_s} << u"12345681"_s;
    // Unreadable or empty amounts count as zero rather than failing the whole sum.
    QTest::newRow("not a number counts nothing") << QStringList{u"abc"_s, u""_s, u"1.5"_s} << u"1.5"_s;
}

void TestPayRunLogic::sums()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, sum);
    QCOMPARE(Pay::writeSum(amounts), sum);
}

void TestPayRunLogic::historyFilter_data()
{
    QTest::addColumn<PaymentFilter>("filter");
    QTest::addColumn<bool>("matches");
    // Against the payment of employee 12, Asha Rao, for March 2027.
    QTest::newRow("nothing typed") << PaymentFilter{{}, {}, {}} << true;
    QTest::newRow("month as stored") << PaymentFilter{u"2027-03"_s, {}, {}} << true;
    QTest::newRow("month by name") << PaymentFilter{u"march"_s, {}, {}} << true;
    QTest::newRow("year") << PaymentFilter{u" 2027"_s, {}, {}} << true;
    QTest::newRow("another month") << PaymentFilter{u"April"_s, {}, {}} << false;
    QTest::newRow("id whole") << PaymentFilter{{}, u"12"_s, {}} << true;
    // An id must match whole, so "1" does not find employee 12.
    QTest::newRow("part of an id") << PaymentFilter{{}, u"1"_s, {}} << false;
    // A name matches on any part of it, ignoring case, including across the space.
    QTest::newRow("part of the name") << PaymentFilter{{}, {}, u"sha r"_s} << true;
    QTest::newRow("another name") << PaymentFilter{{}, {}, u"Ravi"_s} << false;
    QTest::newRow("all three") << PaymentFilter{u"2027"_s, u"12"_s, u"asha"_s} << true;
}

void TestPayRunLogic::historyFilter()
{
    QFETCH(PaymentFilter, filter);
    QFETCH(bool, matches);
    // The stored month, its title, the id and the name are passed in. These are the values a
    // history row shows.
    QCOMPARE(filter.matches(u"2027-03"_s, u"March 2027"_s, u"12"_s, u"Asha Rao"_s), matches);
}

void TestPayRunLogic::payslipLinesComeFromThePaymentAlone()
{
    const PayRunLine line = corvane::lineToPay({7, u"Asha Rao"_s, u"Clerk"_s, u"20000"_s, u"2000"_s}, 3);
    QStringList payment = paymentOf(line, {u"2027-03"_s, u"3/31/2027"_s, u"17:05:00"_s}).row();
    // The row is parsed afresh on each call, so the edits to the row further down show in the
    // lines.
    auto linesOf = [](const QStringList &payment) {
        QStringList lines;
        for (const PayslipLine &shown : payslipOf(Payment::fromRow(payment)).lines)
            lines << shown.caption + u'=' + shown.value;
        return lines;
    };
    const Payslip payslip = payslipOf(Payment::fromRow(payment));
    QCOMPARE(payslip.payMonth, u"March 2027"_s);
    QCOMPARE(payslip.date, u"3/31/2027"_s);
    QCOMPARE(payslip.time, u"17:05:00"_s);
    // Days Paid is 30 − 3 = 27. Deductions are 2,805 + 3,029.40 = 5,834.40. Lines with an empty
    // value are section headings, and the line with an empty caption is the footer.
    QCOMPARE(linesOf(payment),
             (QStringList{u"Employee Id=7"_s, u"name=Asha Rao"_s, u"Designation=Clerk"_s,
                          u"Days Paid=27"_s, u"Unpaid Days=3"_s,
                          u"Rates Applied=DA 12.5 %, HRA 15 %"_s, u"Earnings="_s, u"Basic Pay=20,000.00"_s, u"Grade Pay=2,000.00"_s,
                          u"DA=2,750.00"_s, u"HRA=3,300.00"_s, u"Total Earnings=28,050.00"_s,
                          u"Deductions="_s, u"Leave Deduction (3 days)=2,805.00"_s,
                          u"PF=3,029.40"_s, u"Total Deductions=5,834.40"_s,
                          u"Net Pay=22,215.60"_s,
                          u"Net Pay in words=Rupees Twenty-Two Thousand Two Hundred Fifteen and "
                          "Sixty Paise Only"_s,
                          u"=This is a computer-generated payslip and needs no signature."_s}));
    // The plain-text form writes each line as "caption: value", one per line.
    QVERIFY(payslipText(payslip).contains(u"\nTotal Deductions: 5,834.40\nNet Pay: 22,215.60\n"
                                          "Net Pay in words: Rupees Twenty-Two Thousand"_s));

    // Stored by an earlier version: more decimals, no leave recorded.
    const TableSchema &table = Schema::payments();
    // Blank leaves, leave deduction, month and rates stand for a row stored before those fields
    // were kept.
    payment[table.fieldIndex(u"leaves"_s)] = QString();
    payment[table.fieldIndex(u"leaves deduction"_s)] = QString();
    payment[table.fieldIndex(u"pf"_s)] = u"7218.234"_s;
    payment[table.fieldIndex(u"pay month"_s)] = QString();
    payment[table.fieldIndex(u"da rate"_s)] = QString();
    payment[table.fieldIndex(u"hra rate"_s)] = QString();
    // With those fields blank, the Days Paid, Unpaid Days and Rates Applied lines are left out, so
    // Earnings moves up to index 3.
    QCOMPARE(linesOf(payment).mid(3, 2), (QStringList{u"Earnings="_s, u"Basic Pay=20,000.00"_s}));
    // The leave deduction shows no day count and no value. The three-decimal PF is rounded to
    // 7,218.23, and the blank deduction adds nothing to the total.
    QCOMPARE(linesOf(payment).mid(10, 3), (QStringList{u"Leave Deduction="_s, u"PF=7,218.23"_s,
                                                       u"Total Deductions=7,218.23"_s}));
    // A blank stored month gets the fallback title on the payslip and in its text heading.
    QCOMPARE(payslipOf(Payment::fromRow(payment)).payMonth, u"month unknown"_s);
    QVERIFY(payslipText(payslipOf(Payment::fromRow(payment))).contains(u"Payslip for month unknown"_s));
}

void TestPayRunLogic::registerPages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("perPage");
    // Per page: the totals brought forward, first line, lines, then the
    // totals carried forward or the closing totals and signatures (five lines).
    QTest::addColumn<QStringList>("pages");
    // With 30 lines a page, 25 payments plus the 5 closing lines fill one page exactly.
    QTest::newRow("no payments") << 0 << 30 << QStringList{u"0+0 totals"_s};
    QTest::newRow("one page") << 25 << 30 << QStringList{u"0+25 totals"_s};
    // 26 payments leave no room for the 5 closing lines, so the closing totals go alone on a
    // second page.
    QTest::newRow("no room to close") << 26 << 30
        << QStringList{u"0+26 carried"_s, u"brought 26+0 totals"_s};
    QTest::newRow("full page, then the close") << 29 << 30
        << QStringList{u"0+29 carried"_s, u"brought 29+0 totals"_s};
    // The carried and brought lines take one line each: 29 + 1 on page one, 1 + 28 + 1 on page
    // two, then 1 + 13 + 5. That covers 29 + 28 + 13 = 70 payments.
    QTest::newRow("three pages") << 70 << 30
        << QStringList{u"0+29 carried"_s, u"brought 29+28 carried"_s, u"brought 57+13 totals"_s};
}

void TestPayRunLogic::registerPages()
{
    QFETCH(int, lines);
    QFETCH(int, perPage);
    QFETCH(QStringList, pages);
    QStringList planned;
    // Pages are planned from the counts alone, so the layout can be checked without any payments.
    for (int index = 0; index < PayRegister::pageCount(lines, perPage); ++index) {
        const PayRegister::Page page = PayRegister::page(lines, perPage, index);
        // Each page is written as an optional "brought " prefix, then first+count, then " totals",
        // " carried" or nothing.
        planned << u"%1%2+%3%4"_s.arg(page.broughtForward ? u"brought "_s : u""_s)
                       .arg(page.first).arg(page.count)
                       .arg(page.totals ? u" totals"_s : page.carriedForward ? u" carried"_s : u""_s);
    }
    QCOMPARE(planned, pages);
}

// Amounts as printed, two decimals and grouped, old stored texts rounded
// once; the totals add them up as printed, not rounded after.
void TestPayRunLogic::registerTotals()
{
    QList<QStringList> payments;
    // Two computed lines are added, one paid in full and one with 3 unpaid days.
    for (int days : {0, 3})
        payments << paymentOf(corvane::lineToPay({1, u"A"_s, u"Clerk"_s, u"20000"_s, u"2000"_s}, days),
                              {u"2027-03"_s, {}, {}})
                        .row();
    // Stored rows carry only a final salary, in exponent form, with three decimals, and at half a
    // paisa.
    payments << storedPayment(u"2"_s, u"1.084627E+08"_s) << storedPayment(u"3"_s, u"7218.235"_s)
             << storedPayment(u"4"_s, u"0.005"_s);
    // The second typed over to 22,000: its adjustment in a column, the reason
    // after the name. Under an American desktop, Indian grouping all the same.
    const TableSchema &table = Schema::payments();
    payments[1][table.fieldIndex(u"final salary"_s)] = u"22000"_s;
    payments[1][table.fieldIndex(u"adjustment"_s)] = u"-215.6"_s;
    payments[1][table.fieldIndex(u"adjustment reason"_s)] = u"advance recovered"_s;
    // The first argument is left empty here and the title is given.
    const PayRegister payRegister({}, u"March 2027"_s, paymentsOf(payments));
    QCOMPARE(payRegister.lineCount(), 5);
    QStringList grossEarnings, finalSalaries;
    for (int line = 0; line < payRegister.lineCount(); ++line) {
        // Column 7 is gross earnings and column 12 is the final salary.
        grossEarnings << payRegister.text(line, 7);
        finalSalaries << payRegister.text(line, 12);
    }
    // Stored rows with no basic pay still show a gross of 0.00.
    QCOMPARE(grossEarnings, (QStringList{u"28,050.00"_s, u"28,050.00"_s, u"0.00"_s, u"0.00"_s,
                                         u"0.00"_s}));
    // Each stored text is rounded once for print: 1.084627E+08 becomes 10,84,62,700.00 in Indian
    // grouping, 7218.235 becomes 7,218.24 and 0.005 becomes 0.01.
    QCOMPARE(finalSalaries, (QStringList{u"24,684.00"_s, u"22,000.00"_s, u"10,84,62,700.00"_s,
                                         u"7,218.24"_s, u"0.01"_s}));
    QCOMPARE(payRegister.text(1, 1), u"A, adjustment: advance recovered"_s);
    QCOMPARE(payRegister.text(1, 11), u"-215.60"_s);
    QCOMPARE(payRegister.text(0, 11), u""_s);
    // Column 3, basic pay, stays blank for a stored row that has none, unlike the gross column.
    QCOMPARE(payRegister.text(2, 3), u""_s);
    // The leave count is 0 + 3 + 2 + 2 + 2 = 9. The final total adds the printed 7,218.24 and 0.01
    // to reach …602.25, where the unrounded amounts would give …602.24.
    const QStringList totals{u""_s, u"Total: 5 payments"_s, u""_s, u"40,000.00"_s, u"4,000.00"_s,
                             u"5,500.00"_s, u"6,600.00"_s, u"56,100.00"_s, u"9"_s, u"2,805.00"_s,
                             u"6,395.40"_s, u"-215.60"_s, u"10,85,16,602.25"_s};
    QCOMPARE(payRegister.totals(), totals);
    // Brought forward to the third line: the first two.
    QCOMPARE(payRegister.totalsBefore(2).mid(3),
             (QStringList{u"40,000.00"_s, u"4,000.00"_s, u"5,500.00"_s, u"6,600.00"_s,
                          u"56,100.00"_s, u"3"_s, u"2,805.00"_s, u"6,395.40"_s, u"-215.60"_s,
                          u"46,684.00"_s}));
    // Totals before one past the last line equal the closing totals, apart from the caption
    // columns.
    QCOMPARE(payRegister.totalsBefore(5).mid(3), totals.mid(3));

    // The office may choose another grouping in its settings.
    Money::setDocumentLocale(QLocale(u"en_US"_s));
    // The register reads the document locale when it writes text, so a register built now groups
    // the western way.
    const QString american = PayRegister({}, u"March 2027"_s, paymentsOf(payments)).text(2, 12);
    // The locale is restored before comparing, because a failing QCOMPARE returns at once and
    // would leave American grouping set for later tests.
    Money::setDocumentLocale(QLocale(QLocale::English, QLocale::India));
    QCOMPARE(american, u"108,462,700.00"_s);
}

// An arrears payment names its months on the payslip and the register, and
// one that takes back (rates lowered) is a recovery: its size, never "Minus".
void TestPayRunLogic::arrearsAndRecoveryAreNamed_data()
{
    QTest::addColumn<QString>("finalSalary");
    QTest::addColumn<QStringList>("payslipLines");
    QTest::addColumn<QString>("registerName");
    QTest::addColumn<QString>("registerKind");
    QTest::newRow("arrears")
        << u"2992.5"_s
        << QStringList{u"Net Pay=2,992.50"_s,
                       u"Net Pay in words=Rupees Two Thousand Nine Hundred Ninety-Two and Fifty "
                       "Paise Only"_s}
        << u"Asha Rao, arrears of March 2027, April 2027"_s << u"Arrears"_s;
    QTest::newRow("recovery")
        << u"-5610"_s
        << QStringList{u"Recovery=5,610.00"_s,
                       u"Recovery in words=Rupees Five Thousand Six Hundred Ten Only"_s}
        << u"Asha Rao, recovery for March 2027, April 2027"_s << u"Recovery"_s;
}

void TestPayRunLogic::arrearsAndRecoveryAreNamed()
{
    QFETCH(QString, finalSalary);
    QFETCH(QStringList, payslipLines);
    QFETCH(QString, registerName);
    QFETCH(QString, registerKind);
    const TableSchema &table = Schema::payments();
    // The stored row has leaves "2", yet the payslip must not show a Days Paid line for arrears.
    QStringList payment = storedPayment(u"1"_s, finalSalary);
    payment[table.fieldIndex(u"ename"_s)] = u"Asha Rao"_s;
    payment[table.fieldIndex(u"leave kind"_s)] = u"arrears"_s;
    // The month keys are stored comma-separated. The payslip and register name them by title, such
    // as "March 2027".
    payment[table.fieldIndex(u"arrears of"_s)] = u"2027-03, 2027-04"_s;
    QStringList lines;
    for (const PayslipLine &shown : payslipOf(Payment::fromRow(payment)).lines)
        lines << shown.caption + u'=' + shown.value;
    // The whole list of lines is passed as the failure message, so a mismatch shows what the
    // payslip held.
    QVERIFY2(lines.join(u'\n').contains(payslipLines.join(u'\n')), qPrintable(lines.join(u'\n')));
    QVERIFY(!lines.join(u' ').contains(u"Minus"_s));
    QVERIFY(!lines.join(u' ').contains(u"Days Paid"_s));
    // The register's own month, May 2027, differs from the months named, so the name's months come
    // from the payment.
    const PayRegister payRegister({}, u"May 2027"_s, {Payment::fromRow(payment)});
    QCOMPARE(payRegister.text(0, 1), registerName);
    // Column 8, which totals leave days for ordinary lines, shows the kind for this payment.
    QCOMPARE(payRegister.text(0, 8), registerKind);
}

QTEST_MAIN(TestPayRunLogic)
#include "tst_payrunlogic.moc"
