// Arrears: rates that take effect from months already paid, worked out for
// those months against what was paid, stored once as one payment per
// employee, shown as such on the payslip and the register, and printed as a
// statement.

#include "appfixture.h"
#include "arrears.h"
#include "arrearsstatement.h"
#include "paymentof.h"
#include "paymentstore.h"
#include "payregister.h"
#include "payrunmodel.h"
#include "payslippage.h"
#include "pagedtable.h"
#include "payexamples.h"
#include "pdftext.h"

#include <QDateEdit>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// The five amounts at the end of a statement's row, DA to Final Salary.
QList<Money> amountsOf(const QString &row)
{
    const QStringList words = row.split(u' ', Qt::SkipEmptyParts);
    QList<Money> amounts;
    for (const QString &word : words.mid(words.size() - 5))
        amounts << Money::read(word, QLocale(QLocale::English, QLocale::India));
    return amounts;
}

void add(QList<Money> &sums, const QList<Money> &amounts)
{
    for (int column = 0; column < sums.size(); ++column)
        sums[column] += amounts.at(column);
}

// Reads the statement as printed: each employee's total is the sum of the
// months above it, the grand total the sum of the employees'. Its rows'
// kinds go into `kinds`: "month", the employee's total's caption, "Grand total".
void verifyStatement(const QString &printed, QStringList &kinds)
{
    const QRegularExpression monthRow(u"^\\d+\\s.*\\d{4}\\s+[\\d.]+ / "_s);
    const QRegularExpression employeeTotal(u"^(Paid to|Recovery from) [^\\d-]+"_s);
    QList<Money> employee(5), grand(5);
    for (const QString &line : printed.split(u'\n')) {
        const QString row = line.trimmed();
        if (monthRow.match(row).hasMatch()) {
            add(employee, amountsOf(row));
            kinds << u"month"_s;
        } else if (const QRegularExpressionMatch total = employeeTotal.match(row); total.hasMatch()) {
            QCOMPARE(amountsOf(row), employee);
            add(grand, employee);
            employee = QList<Money>(5);
            kinds << total.captured(0).trimmed();
        } else if (row.startsWith(u"Grand total"_s)) {
            QCOMPARE(amountsOf(row), grand);
            kinds << u"Grand total"_s;
        }
    }
}

} // namespace

class TestArrears : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void arrearsOfTwoPaidMonths();
    void laterRatesPayOnlyWhatIsStillOwed();
    void arrearsChangedMeanwhileStoreNothing();
    void arrearsPayTheComponentsOnly_data();
    void arrearsPayTheComponentsOnly();
    void ratesLoweredAreARecovery();
    void statementTitleAndFiguresAreNeverCut();

private:
    // March paid in full and April with three unpaid days, at the built-in
    // rates, as the pay run stored them.
    void payMarchAndApril();
    // Adds rates in force from a month in the Pay Rules window, saying yes
    // to adding them over paid months and to working out their arrears.
    Screen *addRatesAndWorkOutArrears(const QDate &from, const QString &da, const QString &hra,
                                      const QString &pf);
    QStringList arrearsPayments() const;
    // Pays March 2027 from the salary calculator: unpaid days, or paid leave
    // with none; the final salary typed over when one is given.
    void payMarchFromTheCalculator(const QString &id, int days, const QString &typed,
                                   const QString &reason);

    std::unique_ptr<AppFixture> mApp;
    QTemporaryDir mFiles;
};

void TestArrears::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    QLocale::setDefault(QLocale(u"en_US"_s));
    mApp = std::make_unique<AppFixture>();
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha Rao"_s}, {u"Designation"_s, u"Clerk"_s},
              {u"Pay Band"_s, u"9,560 - 18,545"_s}, {u"Salary (Basic Pay)"_s, u"20000"_s},
              {u"Grade Pay"_s, u"1000"_s}}});
    mApp->clock.set(QDateTime(QDate(2027, 5, 10), QTime(10, 0)));
}

void TestArrears::cleanup()
{
    mApp.reset();
}

void TestArrears::payMarchAndApril()
{
    const PayEmployee asha{1, u"Asha Rao"_s, u"Clerk"_s, u"20000"_s, u"1000"_s};
    const Money basic = Money::read(u"20000"_s), grade = Money::read(u"1000"_s);
    const QList<std::tuple<QString, Pay::LeaveKind, int>> months{
        {u"2027-03"_s, Pay::LeaveKind::Paid, 0}, {u"2027-04"_s, Pay::LeaveKind::Unpaid, 3}};
    for (const auto &[month, kind, days] : months) {
        const Payment payment = paymentOf(asha, Pay::workOut(basic, grade, kind, days),
                                          {month, u"30/04/2027"_s, u"10:00:00 AM"_s}, {});
        PaymentStore::storeOne(*mApp->database, payment);
    }
}

Screen *TestArrears::addRatesAndWorkOutArrears(const QDate &from, const QString &da,
                                               const QString &hra, const QString &pf)
{
    Screen *rules = mApp->show(u"payrules"_s);
    control<QDateEdit>(rules, u"dteffectivemonth"_s)->setDate(from);
    typeInto(rules, u"txtdarate"_s, da);
    typeInto(rules, u"txthrarate"_s, hra);
    typeInto(rules, u"txtpfrate"_s, pf);
    mApp->messages.answers.enqueue(Answer::Yes);
    mApp->messages.answers.enqueue(Answer::Yes);
    click(rules, u"btnaddrates"_s);
    Screen *arrears = mApp->loaded(u"arrears"_s);
    if (!arrears || !arrears->isVisible())
        qFatal("the arrears window did not open: %s", qPrintable(mApp->messages.last().text));
    return arrears;
}

QStringList TestArrears::arrearsPayments() const
{
    QStringList rows = storedRows(*mApp->database, Schema::payments());
    rows.removeIf([](const QString &row) { return !row.contains(u"|arrears|"_s); });
    return rows;
}

// DA 17 %, HRA 16 %, PF 10 % from March, on 20,000 basic and 1,000 grade pay:
// March gains DA 945, HRA 210 and PF -420 (12 % of 26,775 was 3,213; 10 % of
// 27,930 is 2,793), 1,575 in all; April's three unpaid days cost 3/30 of
// the larger total (2,793 against 2,677.50), so it gains 1,417.50; paid in
// May as one payment of 2,992.50. The May pay run still pays May, and a
// second run finds nothing.
void TestArrears::arrearsOfTwoPaidMonths()
{
    payMarchAndApril();
    Screen *arrears = addRatesAndWorkOutArrears(QDate(2027, 3, 1), u"17"_s, u"16"_s, u"10"_s);
    QCOMPARE(arrears->windowTitle(), u"Corvane / Arrears"_s);
    QCOMPARE(gridColumn(arrears, u"arrearstable"_s, 3),
             (QStringList{u"March 2027"_s, u"April 2027"_s}));
    QCOMPARE(gridColumn(arrears, u"arrearstable"_s, 4),
             (QStringList{u"12.5 / 15 / 12"_s, u"12.5 / 15 / 12"_s}));
    QCOMPARE(gridColumn(arrears, u"arrearstable"_s, 5),
             (QStringList{u"17 / 16 / 10"_s, u"17 / 16 / 10"_s}));
    QCOMPARE(gridColumn(arrears, u"arrearstable"_s, 10),
             (QStringList{u"1,575.00"_s, u"1,417.50"_s}));
    // Every month and figure whole, each column as wide as its widest text.
    auto *table = control<QTableView>(arrears, u"arrearstable"_s);
    const QFontMetrics metrics = table->fontMetrics();
    for (int column = 0; column < table->model()->columnCount(); ++column)
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QString text = table->model()->index(row, column).data().toString();
            QVERIFY2(metrics.horizontalAdvance(text) < table->columnWidth(column), qPrintable(text));
        }
    QCOMPARE(control<QLabel>(arrears, u"lblarrearstotals"_s)->text(),
             u"1 employee, 2 months' differences.  Totals: DA 1,890.00, HRA 420.00, Leave "
             "Deduction 115.50, PF -798.00, Final Salary 2,992.50 Rs."_s);

    const QString statement = mApp->savedPdf(arrears, u"btnsavearrears"_s, mFiles.path());
    const QString printed = pdfPages(statement).join(u'\n');
    for (const QString &text :
         {u"Arrears of March 2027 to May 2027, paid in May 2027"_s, u"Corvane"_s,
          u"Corvane Staff Register and Payroll"_s, u"Old Rates"_s, u"New Rates"_s})
        QVERIFY2(printed.contains(text), qPrintable(text + u" in:\n"_s + printed));
    QStringList kinds;
    verifyStatement(printed, kinds);
    QCOMPARE(kinds, (QStringList{u"month"_s, u"month"_s, u"Paid to Asha Rao"_s, u"Grand total"_s}));
    QVERIFY2(printed.contains(QRegularExpression(u"Paid to Asha Rao\\s+1,890.00\\s+420.00\\s+"
                                                 "115.50\\s+-798.00\\s+2,992.50"_s)),
             qPrintable(printed));
    QCOMPARE(pdfTitle(statement),
             u"Arrears statement, Corvane: Arrears of March 2027 to May 2027, paid in May 2027"_s);

    mApp->messages.answers.enqueue(Answer::Yes);
    click(arrears, u"btnstorearrears"_s);
    QCOMPARE(mApp->messages.last().text, u"Stored 1 arrears payment, paid in May 2027."_s);
    const QStringList stored = arrearsPayments();
    QCOMPARE(stored.size(), 1);
    QVERIFY2(stored.first().startsWith(u"1|Asha Rao|Clerk|0|0|420|1890||115.5|-798|2992.5|"_s)
                 && stored.first().endsWith(u"|2027-05|17|16|10|arrears|2027-03, 2027-04||"_s + noStatutoryShares),
             qPrintable(stored.first()));

    const Payment row = PaymentStore::paymentsOf(*mApp->database, u"2027-05"_s).first();
    QVERIFY(payslipText(payslipOf(row)).contains(u"Arrears of: March 2027, April 2027"_s));
    const PayRegister payRegister({}, u"May 2027"_s, {row});
    QCOMPARE(payRegister.text(0, 1), u"Asha Rao, arrears of March 2027, April 2027"_s);
    QCOMPARE(payRegister.text(0, 8), u"Arrears"_s);

    click(arrears, u"btnworkoutarrears"_s);
    QCOMPARE(control<QTableView>(arrears, u"arrearstable"_s)->model()->rowCount(), 0);
    mApp->messages.answers.enqueue(Answer::Yes);
    click(arrears, u"btnstorearrears"_s);
    QCOMPARE(arrearsPayments().size(), 1);

    Screen *payRun = mApp->show(u"payrun"_s);
    control<QDateEdit>(payRun, u"dtpaymonth"_s)->setDate(QDate(2027, 5, 1));
    const QAbstractItemModel *lines = payRun->findChild<QTableView *>(u"payruntable"_s)->model();
    QCOMPARE(lines->index(0, PayRunModel::Status).data().toString(), u"to pay"_s);
}

// Once arrears brought March and April to DA 17 %, DA 18 % from April owes
// April only the one percent more: DA 210, and on the larger total a leave
// deduction 21 and PF 18.90 more, 170.10 in all.
void TestArrears::laterRatesPayOnlyWhatIsStillOwed()
{
    payMarchAndApril();
    Screen *arrears = addRatesAndWorkOutArrears(QDate(2027, 3, 1), u"17"_s, u"16"_s, u"10"_s);
    mApp->messages.answers.enqueue(Answer::Yes);
    click(arrears, u"btnstorearrears"_s);

    addRatesAndWorkOutArrears(QDate(2027, 4, 1), u"18"_s, u"16"_s, u"10"_s);
    QCOMPARE(gridColumn(arrears, u"arrearstable"_s, 3), QStringList{u"April 2027"_s});
    QCOMPARE(control<QLabel>(arrears, u"lblarrearstotals"_s)->text(),
             u"1 employee, 1 month's difference.  Totals: DA 210.00, HRA 0.00, Leave Deduction "
             "21.00, PF 18.90, Final Salary 170.10 Rs."_s);
    mApp->messages.answers.enqueue(Answer::Yes);
    click(arrears, u"btnstorearrears"_s);
    const QStringList stored = arrearsPayments();
    QCOMPARE(stored.size(), 2);
    QVERIFY2(stored.last().contains(u"|0|0|0|210||21|18.9|170.1|"_s)
                 && stored.last().endsWith(u"|2027-05|18|16|10|arrears|2027-04||"_s + noStatutoryShares),
             qPrintable(stored.last()));
}

// Rates added from another workstation after the arrears were listed make
// them wrong: the store refuses, and nothing is stored.
void TestArrears::arrearsChangedMeanwhileStoreNothing()
{
    payMarchAndApril();
    Screen *arrears = addRatesAndWorkOutArrears(QDate(2027, 3, 1), u"17"_s, u"16"_s, u"10"_s);
    addRows(*mApp->database, Schema::payRates(),
            {{{u"effective month"_s, u"2027-04"_s}, {u"da rate"_s, u"20"_s}, {u"hra rate"_s, u"16"_s},
              {u"pf rate"_s, u"10"_s}, {u"who"_s, u"elsewhere"_s}, {u"when"_s, u"2027-05-10 10:01"_s}}});
    mApp->messages.answers.enqueue(Answer::Yes);
    click(arrears, u"btnstorearrears"_s);
    QVERIFY2(mApp->messages.last().text.startsWith(
                 u"The arrears could not be stored, and none of them was."_s),
             qPrintable(mApp->messages.last().text));
    QVERIFY(arrearsPayments().isEmpty());
}

void TestArrears::payMarchFromTheCalculator(const QString &id, int days, const QString &typed,
                                            const QString &reason)
{
    Screen *calculator = mApp->show(u"salarycalculation"_s);
    control<QDateEdit>(calculator, u"dtpaymonth"_s)->setDate(QDate(2027, 3, 1));
    typeInto(calculator, u"txteid"_s, id);
    for (const char16_t *button : {u"btnsearch1", u"btncalculateda", u"btncalculatehra", u"btncalculateta"})
        click(calculator, QString::fromUtf16(button));
    if (days == 0) {
        click(calculator, u"opt2"_s);
    } else {
        click(calculator, u"opt1"_s);
        typeInto(calculator, u"txtleave"_s, QString::number(days));
        click(calculator, u"btncalculateld"_s);
    }
    click(calculator, u"btncalculatepf"_s);
    click(calculator, u"btncalculatesalary"_s);
    if (!typed.isEmpty()) {
        typeInto(calculator, u"txtfinalsalary"_s, typed);
        typeInto(calculator, u"txtadjustmentreason"_s, reason);
    }
    click(calculator, u"btnprintpayslip"_s);
    if (!mApp->messages.shown.isEmpty())
        qFatal("not paid: %s", qPrintable(mApp->messages.last().text));
}

void TestArrears::arrearsPayTheComponentsOnly_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("typed");
    // basic, grade, HRA, DA, leaves, leave deduction, PF, final salary
    QTest::addColumn<QString>("arrears");
    // Eight digits of basic pay, paid 50,000 of 11,22,02,803.88: DA 17 % and
    // HRA 16 % of 10,00,02,499 owe 45,00,112.45 and 10,00,024.99, PF 10 %
    // 20,00,049.98 less; the 11,21,52,803.88 held back stays held back.
    QTest::newRow("lowered by hand") << u"2"_s << 0 << u"50000"_s
                                     << u"0|0|1000024.99|4500112.45||0|-2000049.98|7500187.42"_s;
    QTest::newRow("raised by hand") << u"1"_s << 0 << u"30000"_s << u"0|0|210|945||0|-420|1575"_s;
    QTest::newRow("as worked out") << u"1"_s << 0 << QString() << u"0|0|210|945||0|-420|1575"_s;
    // Nothing was paid and nothing is: the larger total is deducted whole.
    QTest::newRow("a whole month unpaid") << u"3"_s << 30 << QString()
                                          << u"0|0|160|720.03||880.03|0|0"_s;
}

// A final salary typed over in the calculator, then rates raised from that
// month: the arrears pay the difference of the components, and the
// adjustment is neither paid back nor recovered.
void TestArrears::arrearsPayTheComponentsOnly()
{
    QFETCH(QString, id);
    QFETCH(int, days);
    QFETCH(QString, typed);
    QFETCH(QString, arrears);
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Employee Seven"_s}, {u"Designation"_s, u"President"_s},
              {u"Salary (Basic Pay)"_s, u"99999999"_s}, {u"Grade Pay"_s, u"2500"_s}},
             {{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Kiran Das"_s}, {u"Designation"_s, u"Clerk"_s},
              {u"Salary (Basic Pay)"_s, u"15000.50"_s}, {u"Grade Pay"_s, u"1000"_s}}});
    payMarchFromTheCalculator(id, days, typed, u"set by hand"_s);
    Screen *window = addRatesAndWorkOutArrears(QDate(2027, 3, 1), u"17"_s, u"16"_s, u"10"_s);
    mApp->messages.answers.enqueue(Answer::Yes);
    click(window, u"btnstorearrears"_s);
    const QStringList stored = arrearsPayments();
    QCOMPARE(stored.size(), 1);
    const QStringList fields = stored.first().split(u'|');
    QCOMPARE(fields.mid(3, 8).join(u'|'), arrears);
    const Payment payment = Payment::fromRow(fields);
    using Field = Payment::Field;
    QCOMPARE(payment.text(Field::Adjustment), QString());
    // What it pays is what its lines add up to.
    const Money sum = Money::read(payment.text(Field::Hra)) + Money::read(payment.text(Field::Da))
                      - Money::read(payment.text(Field::LeaveDeduction))
                      - Money::read(payment.text(Field::ProvidentFund));
    QCOMPARE(sum.text(), payment.text(Field::FinalSalary));
}

// DA down to 10 % from March takes back what March and April paid over it:
// a recovery, named so in the window's totals, on the statement, the
// payslip and the register, and never "Minus".
void TestArrears::ratesLoweredAreARecovery()
{
    payMarchAndApril();
    Screen *arrears = addRatesAndWorkOutArrears(QDate(2027, 3, 1), u"10"_s, u"15"_s, u"12"_s);
    const QString totals = control<QLabel>(arrears, u"lblarrearstotals"_s)->text();
    QVERIFY2(totals.contains(u", Recovery "_s) && !totals.contains(u"Final Salary -"_s),
             qPrintable(totals));
    const QString statement = mApp->savedPdf(arrears, u"btnsavearrears"_s, mFiles.path());
    const QString printed = pdfPages(statement).join(u'\n');
    QStringList kinds;
    verifyStatement(printed, kinds);
    QCOMPARE(kinds, (QStringList{u"month"_s, u"month"_s, u"Recovery from Asha Rao"_s,
                                 u"Grand total"_s}));

    mApp->messages.answers.enqueue(Answer::Yes);
    click(arrears, u"btnstorearrears"_s);
    const Payment row = PaymentStore::paymentsOf(*mApp->database, u"2027-05"_s).first();
    const QString payslip = payslipText(payslipOf(row));
    QVERIFY2(payslip.contains(u"\nRecovery: "_s) && payslip.contains(u"Recovery in words: Rupees "_s)
                 && !payslip.contains(u"Minus"_s) && !payslip.contains(u"Net Pay"_s),
             qPrintable(payslip));
    const PayRegister payRegister({}, u"May 2027"_s, {row});
    QCOMPARE(payRegister.text(0, 1), u"Asha Rao, recovery for March 2027, April 2027"_s);
    QCOMPARE(payRegister.text(0, 8), u"Recovery"_s);
}

// However long, the title stands whole on every page, made smaller to fit
// beside the time of printing, the firm's lines under it; figures of many
// crore stand whole in their columns.
void TestArrears::statementTitleAndFiguresAreNeverCut()
{
    Arrears::Line line;
    line.employeeId = u"1"_s;
    line.name = u"Asha Rao"_s;
    line.month = u"2027-03"_s;
    line.finalSalary = Money::read(u"99999999999.99"_s);
    line.da = Money::read(u"-99999999999.99"_s);
    const QString title = u"Arrears of March 2027, May 2027, July 2027, September 2027, November "
                          "2027 and January 2028, paid in February 2028"_s;
    const PayslipHeader firm{u"Sahyadri Agro Traders"_s,
                             u"Sahyadri Agro Traders Pvt. Ltd., Nashik"_s, {}};
    const PagedTable statement = Arrears::statement({line}, firm, title, mApp->clock.now());
    const QPageLayout layout = statement.pageLayout();
    QImage page(layout.fullRectPixels(150).size(), QImage::Format_RGB32);
    page.setDotsPerMeterX(5906);
    page.setDotsPerMeterY(5906);
    const QRectF area(QPointF(0, 0), layout.paintRectPixels(150).size());
    const QList<PlacedText> placed = statement.layoutPage(page, area, 0);
    const auto heading = std::find_if(placed.begin(), placed.end(),
                                      [](const PlacedText &text) { return text.heading; });
    QVERIFY(heading != placed.end());
    QCOMPARE(heading->text, title);
    QFont font = statement.font(page, area, true);
    font.setPointSizeF(font.pointSizeF() * heading->fontScale);
    QVERIFY(QFontMetricsF(font, &page).horizontalAdvance(title) <= heading->box.width() + 0.5);
    QStringList texts;
    for (const PlacedText &text : placed)
        texts << text.text;
    QVERIFY(texts.contains(firm.companyName));
    QVERIFY(texts.contains(firm.companyFullName));
    const QFontMetricsF figures(statement.font(page, area, false), &page);
    for (const QString &figure : {u"99,99,99,99,999.99"_s, u"-99,99,99,99,999.99"_s}) {
        const auto placedFigure = std::find_if(placed.begin(), placed.end(),
                                               [&](const PlacedText &text) { return text.text == figure; });
        QVERIFY2(placedFigure != placed.end(), qPrintable(figure));
        QVERIFY2(figures.horizontalAdvance(figure) <= placedFigure->box.width(), qPrintable(figure));
    }
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestArrears)
#include "tst_arrears.moc"
