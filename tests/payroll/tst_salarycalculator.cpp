// The salary calculator and the payslip driven through their screens: the
// lookup, the six "Calculate" buttons, the stored payment and the print.

#include "appfixture.h"
#include "changehistory.h"
#include "datacontrol.h"
#include "focusorder.h"
#include "money.h"
#include "payexamples.h"
#include "paymentstore.h"
#include "pdftext.h"
#include "schema.h"
#include "sqlrun.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

class TestSalaryCalculator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void workedExamplesThroughTheButtons_data();
    void workedExamplesThroughTheButtons();
    void failuresLeaveTheBoxes_data();
    void failuresLeaveTheBoxes();
    void storedPayment_data();
    void storedPayment();
    void printingTwiceRewritesOneRow();
    void nothingToPayIsRefused();
    void lookupRefusalsAndTheShownEmployee();
    void payslipShowsTheLastPaymentAndPrints();
    void failedPrintKeepsTheButtons();
    void backAndReopenKeepsEverything();
    void eachLookupBeginsItsOwnPayment();
    void paidLeaveAfterADeductionStoresWhatAddsUp();
    void amountsOutOfStepAreNotStored_data();
    void amountsOutOfStepAreNotStored();
    void leaveOptionsRespondHoweverChosen_data();
    void leaveOptionsRespondHoweverChosen();
    void tabFollowsReadingOrder();
    void aTypedOverSalaryIsStoredWithItsAdjustment_data();
    void aTypedOverSalaryIsStoredWithItsAdjustment();
    void eachLookupStartsClean_data();
    void eachLookupStartsClean();
    void negativePayIsRefusedNamingItsField_data();
    void negativePayIsRefusedNamingItsField();
    void payMonthIsStoredAndASecondPaymentIsAskedAbout();
    void amongManyPaymentsOnlyTheEmployeesMonthCounts();
    void statutorySharesAreShownAndStored_data();
    void statutorySharesAreShownAndStored();
    void sharesOfAnotherMonthsRulesAreNotStored();

private:
    void lookUp(const QString &id);
    void run(const QStringList &steps);
    void payFor(const QString &id);
    void calculate(std::initializer_list<const char *> buttons);
    QString text(const QString &box) { return textOf(mScreen, box); }
    void addEmployee(const QString &id, const QString &basicPay, const QString &gradePay);
    QStringList payments() { return storedRows(*mApp->database, Schema::payments()); }

    std::unique_ptr<AppFixture> mApp;
    Screen *mScreen = nullptr;
    QTemporaryDir mFiles;
};

// Fixes the default locale once for the whole run, so locale-dependent reading of typed amounts
// such as "24,000.50" does not vary with the machine the tests run on.
void TestSalaryCalculator::initTestCase()
{
    QLocale::setDefault(QLocale(u"en_US"_s));
}

void TestSalaryCalculator::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    // Printing goes to a PDF file in the temporary directory; pdfPages later reads that file back
    // to check what was printed.
    mApp->printer.path = mFiles.filePath(u"payslip.pdf"_s);
    // Asha Rao's 20000 basic and 2000 grade pay give most of the numbers below. 22000 × 12.5% DA =
    // 2750 and × 15% HRA = 3300, for a total of 28050. PF at 12% is 3366, leaving a final salary
    // of 24684. Ravi Kumar's 19500 gives DA 2437.5, HRA 2925, total 24862.5, PF 2983.5 and final
    // 21879.
    const QStringList rows[] = {
        {u"1"_s, u"Asha Rao"_s, u"Clerk"_s, u"9,560 - 18,545"_s, u"20000"_s, u"2000"_s},
        {u"2"_s, u"Ravi Kumar"_s, u"Officer"_s, u"11,765 - 31,540"_s, u"18000"_s, u"1500"_s},
    };
    for (const QStringList &row : rows)
        addRows(*mApp->database, Schema::employees(),
                {{{u"id"_s, row[0]}, {u"Full Name"_s, row[1]}, {u"Designation"_s, row[2]},
                  {u"Pay Band"_s, row[3]}, {u"Salary (Basic Pay)"_s, row[4]},
                  {u"Grade Pay"_s, row[5]}, {u"Date of Joining"_s, u"6/1/2015"_s}}});
    // The clock is set before the screen is shown, so the load takes 11 December 2026. The pay
    // month offered is December 2026, and the date stamped on payments is this day.
    mApp->clock.set(QDateTime(QDate(2026, 12, 11), QTime(16, 45, 30)));
    mScreen = mApp->show(u"salarycalculation"_s);
}

void TestSalaryCalculator::cleanup()
{
    // Destroying the fixture after every test means init builds a fresh one, so no employee row,
    // payment, message or loaded screen carries into the next test function.
    mApp.reset();
}

void TestSalaryCalculator::lookUp(const QString &id)
{
    typeInto(mScreen, u"txteid"_s, id);
    click(mScreen, u"btnsearch1"_s);
}

void TestSalaryCalculator::calculate(std::initializer_list<const char *> buttons)
{
    // Buttons are clicked in the order given. A press that raises an error message does not stop
    // the later ones, so a test can check every message afterwards.
    for (const char *button : buttons)
        click(mScreen, QString::fromLatin1(button));
}

// Steps as the operator takes them: "lookup 2", "txtleave=3", or a button
// or option to click.
void TestSalaryCalculator::run(const QStringList &steps)
{
    // "lookup " is seven characters, so sliced(7) leaves just the id. For "txtleave=3" the box is
    // named before the first '=' and everything after it is typed, so "txtleave=" types an empty
    // string. Any other step is clicked by its object name.
    for (const QString &step : steps) {
        if (step.startsWith(u"lookup "_s))
            lookUp(step.sliced(7));
        else if (step.contains(u'='))
            typeInto(mScreen, step.section(u'=', 0, 0), step.section(u'=', 1));
        else
            click(mScreen, step);
    }
}

// Looks the employee up, works out a month's pay with paid leave and prints.
void TestSalaryCalculator::payFor(const QString &id)
{
    // Takes the paid-leave path through all six calculations and then prints. When the employee
    // already has a payment for the month, the question asked at print is answered from
    // mApp->messages.answers, so callers enqueue Yes beforehand to get a second row.
    lookUp(id);
    calculate({"btncalculateda", "btncalculatehra", "btncalculateta"});
    // "Paid Leave" is chosen after the total and before PF, so PF is worked out on the undeducted
    // total.
    click(mScreen, u"opt2"_s);
    calculate({"btncalculatepf", "btncalculatesalary", "btnprintpayslip"});
}

void TestSalaryCalculator::workedExamplesThroughTheButtons_data()
{
    // Each row is either an example from payExamples() or the one extra row added below it.
    QTest::addColumn<PayExample>("example");
    QTest::addColumn<QString>("leave"); // "paid", or unpaid days as typed
    // The leave column reads "paid" when the example has no unpaid days; otherwise it holds the
    // day count, which is typed into the leave box.
    for (const PayExample &example : payExamples())
        QTest::newRow(qPrintable(example.name))
            << example << (example.unpaidDays > 0 ? QString::number(example.unpaidDays) : u"paid"_s);
    // 2.5 days are typed but only 2 whole days are deducted. 28050 × 2 / 30 = 1870, leaving a
    // total of 26180. PF at 12% is 3141.6 and the final salary is 23038.4.
    QTest::newRow("2.5 days count as 2")
        << PayExample{{}, u"20000"_s, u"2000"_s, 2, u"2750"_s, u"3300"_s, u"28050"_s, u"1870"_s,
                      u"26180"_s, u"3141.6"_s, u"23038.4"_s}
        << u"2.5"_s;
}

void TestSalaryCalculator::workedExamplesThroughTheButtons()
{
    QFETCH(PayExample, example);
    QFETCH(QString, leave);
    // Each row adds employee 3 with the example's pay, so every row starts from a lookup of its
    // own figures.
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Kiran Das"_s},
              {u"Salary (Basic Pay)"_s, example.basicPay}, {u"Grade Pay"_s, example.gradePay}}});
    lookUp(u"3"_s);
    calculate({"btncalculateda", "btncalculatehra", "btncalculateta"});
    // The undeducted total is checked before any leave option is chosen, so a wrong allowance
    // shows here rather than inside the leave arithmetic.
    QCOMPARE(text(u"txttotalamount"_s), example.undeductedTotal);
    if (leave == u"paid") {
        click(mScreen, u"opt2"_s);
    } else {
        click(mScreen, u"opt1"_s);
        // Choosing "Unpaid Leave" moves focus to the days box. QTRY_VERIFY waits because the focus
        // may only arrive after the event loop turns.
        QTRY_VERIFY(control<QLineEdit>(mScreen, u"txtleave"_s)->hasFocus());
        typeInto(mScreen, u"txtleave"_s, leave);
        // Pressed twice: the deduction is taken once.
        calculate({"btncalculateld", "btncalculateld"});
        // Once a deduction is taken the days box is locked; this is the state the second press
        // met.
        QVERIFY(control<QLineEdit>(mScreen, u"txtleave"_s)->isReadOnly());
    }
    calculate({"btncalculatepf", "btncalculatesalary"});
    // The success path must raise no message at all, not even a warning.
    QVERIFY(mApp->messages.shown.isEmpty());
    // With paid leave, the leave-deduction box stays empty rather than showing "0".
    QCOMPARE((QStringList{text(u"txtda"_s), text(u"txthra"_s), text(u"txttotalamount"_s),
                          text(u"txtleavededuction"_s), text(u"txtpf"_s), text(u"txtfinalsalary"_s)}),
             (QStringList{example.da, example.hra, example.total,
                          leave == u"paid" ? QString() : example.leaveDeduction,
                          example.providentFund, example.finalSalary}));
}

void TestSalaryCalculator::failuresLeaveTheBoxes_data()
{
    // Leave days typed after the allowances and "Unpaid Leave", or a box and
    // the text left in it after a whole calculation.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    // These five rows press each button before anything it reads has been worked out.
    QTest::newRow("DA before a lookup") << QString() << u"btncalculateda"_s << u"txtda"_s
                                        << u"Error while calculating DA %, refresh and retry"_s;
    QTest::newRow("HRA before a lookup") << QString() << u"btncalculatehra"_s << u"txthra"_s
                                         << u"Error while calculating HRA %, refresh and retry"_s;
    QTest::newRow("total without HRA") << QString() << u"btncalculateta"_s << u"txttotalamount"_s
                                       << u"Error while calculating total amount, refresh and retry"_s;
    QTest::newRow("PF without a total") << QString() << u"btncalculatepf"_s << u"txtpf"_s
                                        << u"Error while calculating PF %, refresh and retry"_s;
    QTest::newRow("salary without PF") << QString() << u"btncalculatesalary"_s << u"txtfinalsalary"_s
                                       << u"Error while calculating salary, refresh and retry"_s;
    const QString leaveMessage = u"Error while calculating leave deduction, refresh and retry"_s;
    // Empty, -2 and 31 days are each refused; eachLookupStartsClean shows 29 days being accepted.
    QTest::newRow("no leave days") << u""_s << u"btncalculateld"_s << u"txtleavededuction"_s << leaveMessage;
    QTest::newRow("negative days") << u"-2"_s << u"btncalculateld"_s << u"txtleavededuction"_s << leaveMessage;
    QTest::newRow("31 days") << u"31"_s << u"btncalculateld"_s << u"txtleavededuction"_s << leaveMessage;
    // Amounts left in a box or typed over are read exactly: to the paisa,
    // and no larger than an amount can be.
    QTest::newRow("PF of a total with three decimals")
        << u"txttotalamount=28050.125"_s << u"btncalculatepf"_s << u"txtpf"_s
        << u"Error while calculating PF %, refresh and retry"_s;
    // A PF of 100000000000 is refused when the salary button reads it.
    QTest::newRow("salary from a PF too large")
        << u"txtpf=100000000000"_s << u"btncalculatesalary"_s << u"txtfinalsalary"_s
        << u"Error while calculating salary, refresh and retry"_s;
    // A final salary of 24684.125, typed by the operator, is refused at print.
    QTest::newRow("print a final salary with three decimals")
        << u"txtfinalsalary=24684.125"_s << u"btnprintpayslip"_s << u"txtfinalsalary"_s
        << u"Error while Printing payslip, refresh and retry"_s;
}

void TestSalaryCalculator::failuresLeaveTheBoxes()
{
    QFETCH(QString, setup);
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, message);
    // The "box=text" form first works out a whole month for employee 1, then replaces one box's
    // text before the failing press.
    if (setup.contains(u'=')) {
        // The boxes are locked to typing; what an earlier press or employee
        // left there is what the button reads.
        lookUp(u"1"_s);
        calculate({"btncalculateda", "btncalculatehra", "btncalculateta", "btncalculatepf",
                   "btncalculatesalary"});
        const QString name = setup.section(u'=', 0, 0);
        auto *edit = control<QLineEdit>(mScreen, name);
        // Only the final salary is typeable, so it is typed. The other boxes are read-only, so
        // setText puts the text into them directly, as an earlier press would have left it.
        if (name == u"txtfinalsalary")
            typeInto(mScreen, name, setup.section(u'=', 1));
        else
            edit->setText(setup.section(u'=', 1));
    } else if (!setup.isNull()) {
        lookUp(u"1"_s);
        calculate({"btncalculateda", "btncalculatehra", "btncalculateta"});
        click(mScreen, u"opt1"_s);
        typeInto(mScreen, u"txtleave"_s, setup);
    }
    // Both the pressed button's box and the total are recorded. A failed press must leave the
    // results of earlier presses exactly as they were.
    const QString before = text(box);
    const QString totalBefore = text(u"txttotalamount"_s);
    click(mScreen, button);
    // Exactly one message: a refusal raises no second error or follow-up.
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text, message);
    // Calculation failures are titled "Mirelo", unlike lookup refusals, which are titled "Error"
    // or "error".
    QCOMPARE(mApp->messages.last().title, u"Mirelo"_s);
    QCOMPARE(text(box), before);
    QCOMPARE(text(u"txttotalamount"_s), totalBefore);
    // Even after a refused deduction, the days box is left locked.
    if (button == u"btncalculateld")
        QVERIFY(control<QLineEdit>(mScreen, u"txtleave"_s)->isReadOnly());
    // A refused print stores no payment row.
    if (button == u"btnprintpayslip")
        QVERIFY(payments().isEmpty());
}

void TestSalaryCalculator::storedPayment_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("leaves");
    QTest::addColumn<QString>("deduction");
    QTest::addColumn<QString>("leaveKind");
    // "Paid" stores 0 days and a 0 deduction. Three unpaid days store a deduction of 28050 × 3 /
    // 30 = 2805. Choosing neither option leaves days, deduction and leave kind empty.
    QTest::newRow("paid leave") << u"opt2"_s << u"0"_s << u"0"_s << u"paid"_s;
    QTest::newRow("unpaid leave") << u"opt1"_s << u"3"_s << u"2805"_s << u"unpaid"_s;
    QTest::newRow("neither") << QString() << u""_s << u""_s << u""_s;
}

void TestSalaryCalculator::storedPayment()
{
    QFETCH(QString, option);
    QFETCH(QString, leaves);
    QFETCH(QString, deduction);
    QFETCH(QString, leaveKind);
    // The employees table is taken before anything happens, so the test can show that printing
    // writes only to the payments table.
    const QStringList employeesBefore = storedRows(*mApp->database, Schema::employees());
    lookUp(u"1"_s);
    calculate({"btncalculateda", "btncalculatehra", "btncalculateta"});
    if (!option.isEmpty())
        click(mScreen, option);
    if (option == u"opt1") {
        typeInto(mScreen, u"txtleave"_s, u"3"_s);
        calculate({"btncalculateld"});
    }
    calculate({"btncalculatepf", "btncalculatesalary"});
    // The time of the press, from the clock; the date of the last load.
    mApp->clock.set(QDateTime(QDate(2026, 12, 12), QTime(0, 0, 5)));
    click(mScreen, u"btnprintpayslip"_s);
    QVERIFY(mApp->messages.shown.isEmpty());

    const bool unpaid = option == u"opt1";
    // Stored order is id, name, designation, basic, grade, then HRA 3300 before DA 2750, days,
    // deduction, PF, final, date, time, pay month, the three rates and the leave kind. With 3
    // unpaid days the total becomes 25245, PF is 3029.4 and the final salary 22215.6. The date
    // 11/12/2026 is the load's day, although the clock had moved to 12 December by the press. The
    // time 00:00:05 is the press's.
    const QStringList expected{u"1"_s, u"Asha Rao"_s, u"Clerk"_s, u"20000"_s, u"2000"_s,
                               u"3300"_s, u"2750"_s, leaves, deduction,
                               unpaid ? u"3029.4"_s : u"3366"_s,
                               unpaid ? u"22215.6"_s : u"24684"_s, u"11/12/2026"_s, u"00:00:05"_s,
                               u"2026-12"_s, u"12.5"_s, u"15"_s, u"12"_s, leaveKind, u""_s,
                               u""_s, u""_s};
    QCOMPARE(payments(), QStringList{expected.join(u'|') + noStatutoryShares});
    QCOMPARE(storedRows(*mApp->database, Schema::employees()), employeesBefore);
    // Printing leaves both screens shown: the payslip on top, the calculator behind it.
    QVERIFY(mApp->loaded(u"Printslip"_s)->isVisible());
    QVERIFY(mScreen->isVisible());
}

void TestSalaryCalculator::printingTwiceRewritesOneRow()
{
    lookUp(u"1"_s);
    calculate({"btncalculateda", "btncalculatehra", "btncalculateta", "btncalculatepf",
               "btncalculatesalary"});
    // The first print stores a row for employee 1; the second print below rewrites that same row.
    click(mScreen, u"btnprintpayslip"_s);
    // An id typed after the lookup does not change whose payment it is.
    typeInto(mScreen, u"txteid"_s, u"2"_s);
    // The grouped "24,000.50" is stored as 24000.5. The adjustment of -683.5 = 24000.5 − 24684 and
    // the reason "corrected" close the row.
    typeInto(mScreen, u"txtfinalsalary"_s, u"24,000.50"_s);
    typeInto(mScreen, u"txtadjustmentreason"_s, u"corrected"_s);
    click(mScreen, u"btnprintpayslip"_s);
    QCOMPARE(payments().size(), 1);
    QVERIFY(payments().first().startsWith(u"1|Asha Rao|"_s));
    QVERIFY(payments().first().contains(u"|24000.5|"_s));
    QVERIFY(payments().first().endsWith(u"|-683.5|corrected"_s + noStatutoryShares));

    // Refresh empties the id, the employee boxes and the amounts. The next lookup therefore begins
    // a new payment, and its print adds a second row.
    choose(mScreen, u"refresh"_s);
    QCOMPARE(text(u"txteid"_s), QString());
    QCOMPARE(text(u"txtfullname1"_s), QString());
    QCOMPARE(text(u"txtda"_s), QString());
    lookUp(u"2"_s);
    calculate({"btncalculateda", "btncalculatehra", "btncalculateta", "btncalculatepf",
               "btncalculatesalary"});
    click(mScreen, u"btnprintpayslip"_s);
    QCOMPARE(payments().size(), 2);
    QVERIFY(payments().last().startsWith(u"2|Ravi Kumar|"_s));
}

void TestSalaryCalculator::nothingToPayIsRefused()
{
    const QString message = u"Error while Printing payslip, refresh and retry"_s;
    // Three refusals follow: nothing looked up, looked up but nothing worked out, and amounts
    // discarded by Refresh.
    click(mScreen, u"btnprintpayslip"_s);
    QCOMPARE(mApp->messages.last().text, message);

    lookUp(u"1"_s);
    click(mScreen, u"btnprintpayslip"_s);
    QCOMPARE(mApp->messages.last().text, message);

    calculate({"btncalculateda", "btncalculatehra", "btncalculateta", "btncalculatepf",
               "btncalculatesalary"});
    choose(mScreen, u"refresh"_s);
    // After Refresh, a final salary typed on its own is still nothing to pay.
    typeInto(mScreen, u"txtfinalsalary"_s, u"24684"_s);
    click(mScreen, u"btnprintpayslip"_s);
    QCOMPARE(mApp->messages.shown.size(), 3);
    QVERIFY(payments().isEmpty());
    // None of the three refusals ever loads the payslip screen.
    QVERIFY(!mApp->screens->isLoaded(u"Printslip"_s));
}

void TestSalaryCalculator::lookupRefusalsAndTheShownEmployee()
{
    // An empty or non-numeric id is a search error titled "Error". A number that matches no
    // employee, including 0 and the non-integer 2.5, is "Record does not exist", titled in lower
    // case "error".
    struct Case { QString typed, text, title; };
    const Case cases[] = {
        {u""_s, u"Error detected While Searching record please try again"_s, u"Error"_s},
        {u"abc"_s, u"Error detected While Searching record please try again"_s, u"Error"_s},
        {u"0"_s, u"Record does not exist"_s, u"error"_s},
        {u"2.5"_s, u"Record does not exist"_s, u"error"_s},
        {u"3"_s, u"Record does not exist"_s, u"error"_s},
    };
    for (const Case &refused : cases) {
        // Messages are cleared on each pass, so last() is the message from this lookup.
        mApp->messages.clear();
        lookUp(refused.typed);
        QCOMPARE(mApp->messages.last().text, refused.text);
        QCOMPARE(mApp->messages.last().title, refused.title);
        // A refusal empties even the id that was typed.
        QCOMPARE(text(u"txteid"_s), QString());
        QCOMPARE(text(u"txtfullname1"_s), QString());
    }
    // A refused lookup after a found one shows nobody, and nobody is paid.
    for (const QString &refused : {u"7"_s, u"abc"_s}) {
        // Employee 2 is found and fully worked out before each refused lookup. This shows the
        // refusal clears a shown employee, not just an empty screen.
        lookUp(u"2"_s);
        QCOMPARE(text(u"txtfullname1"_s), u"Ravi Kumar"_s);
        QCOMPARE(text(u"txtpaybond"_s), u"11,765 - 31,540"_s);
        QCOMPARE(text(u"txtdoj1"_s), u"6/1/2015"_s);
        calculate({"btncalculateda", "btncalculatehra", "btncalculateta", "btncalculatepf",
                   "btncalculatesalary"});
        mApp->messages.clear();
        lookUp(refused);
        // The refused lookup raises exactly one message.
        QCOMPARE(mApp->messages.shown.size(), 1);
        for (const char *box : {"txtfullname1", "txtdesignation", "txtpaybond", "txtdoj1", "txtbp1", "txtgp1"})
            QVERIFY2(text(QString::fromLatin1(box)).isEmpty(), box);
        QVERIFY(control<QLineEdit>(mScreen, u"txtfullname1"_s)->isReadOnly());
        // Employee 2's amounts, worked out before the refusal, can no longer be printed.
        click(mScreen, u"btnprintpayslip"_s);
        QCOMPARE(mApp->messages.last().text, u"Error while Printing payslip, refresh and retry"_s);
        QVERIFY(payments().isEmpty());
    }
}

void TestSalaryCalculator::payslipShowsTheLastPaymentAndPrints()
{
    lookUp(u"1"_s);
    calculate({"btncalculateda", "btncalculatehra", "btncalculateta", "btncalculatepf",
               "btncalculatesalary"});
    click(mScreen, u"btnprintpayslip"_s);
    Screen *payslip = mApp->loaded(u"Printslip"_s);
    // The payslip screen has its own window title, separate from the calculator's.
    QCOMPARE(payslip->windowTitle(), u"Corvane / Print Preview"_s);
    QCOMPARE(control<QLabel>(payslip, u"lblname"_s)->text(), u"Asha Rao"_s);
    QCOMPARE(control<QLabel>(payslip, u"lblfp"_s)->text(), u"24684"_s);
    QCOMPARE(control<QLabel>(payslip, u"lbldate"_s)->text(), u"11/12/2026"_s);
    // The label shows the stored pay month as "2026-12", while the month picker reads "December
    // 2026".
    QCOMPARE(control<QLabel>(payslip, u"lblpaymonth"_s)->text(), u"2026-12"_s);
    QCOMPARE(control<QLabel>(payslip, u"lbleid"_s)->text(), u"1"_s);
    QCOMPARE(control<QLabel>(payslip, u"lbldesignation"_s)->text(), u"Clerk"_s);

    // whilePrinting runs while the print is under way. The flag is true only if both payslip
    // buttons were hidden at that moment, so they stay out of the printed page.
    bool buttonsHidden = false;
    mApp->printer.whilePrinting = [&] {
        buttonsHidden = !control<QWidget>(payslip, u"btnprint"_s)->isVisible()
                        && !control<QWidget>(payslip, u"btnrefresh"_s)->isVisible();
    };
    click(payslip, u"btnprint"_s);
    QVERIFY(buttonsHidden);
    QCOMPARE(mApp->printer.printed, 1);
    // pdfPages returns the text of the written PDF, one string per page.
    const QStringList printed = pdfPages(mApp->printer.path);
    QCOMPARE(printed.size(), 1);
    // The printed page shows amounts grouped with two decimals, "24,684.00", while the label shows
    // "24684".
    for (const QString &line : {u"Payslip for December 2026"_s, u"11/12/2026"_s, u"Employee Id"_s,
                                u"Asha Rao"_s, u"Clerk"_s, u"24,684.00"_s})
        QVERIFY2(printed.first().contains(line), qPrintable(line + u" in:\n"_s + printed.first()));
    // After printing, the payslip is hidden and its buttons are no longer hidden, ready for the
    // next time it is shown.
    QVERIFY(!payslip->isVisible());
    QVERIFY(!control<QWidget>(payslip, u"btnprint"_s)->isHidden());
    QVERIFY(mScreen->isVisible());

    // The payslip already loaded, hidden or still shown, shows each payment
    // as it is stored.
    payFor(u"2"_s);
    // The pointer comparison shows that printing for employee 2 reuses the payslip loaded for
    // employee 1 and shows it again.
    QCOMPARE(mApp->loaded(u"Printslip"_s), payslip);
    QVERIFY(payslip->isVisible());
    QCOMPARE(control<QLabel>(payslip, u"lblname"_s)->text(), u"Ravi Kumar"_s);
    mApp->messages.answers.enqueue(Answer::Yes); // a second payment for the month
    payFor(u"1"_s);
    QCOMPARE(control<QLabel>(payslip, u"lblname"_s)->text(), u"Asha Rao"_s);
    // This is typed over after the same lookup of employee 1, so Asha's second row is rewritten,
    // not added to. That makes three rows: Asha, Ravi and Asha's second payment.
    typeInto(mScreen, u"txtfinalsalary"_s, u"24000"_s);
    typeInto(mScreen, u"txtadjustmentreason"_s, u"advance recovered"_s);
    click(mScreen, u"btnprintpayslip"_s);
    QCOMPARE(control<QLabel>(payslip, u"lblfp"_s)->text(), u"24000"_s);
    QCOMPARE(payments().size(), 3);
}

void TestSalaryCalculator::failedPrintKeepsTheButtons()
{
    lookUp(u"1"_s);
    calculate({"btncalculateda", "btncalculatehra", "btncalculateta", "btncalculatepf",
               "btncalculatesalary"});
    click(mScreen, u"btnprintpayslip"_s);
    Screen *payslip = mApp->loaded(u"Printslip"_s);
    // With no printer the print is refused with "Printer Not Found". The payslip stays shown with
    // both buttons visible, so the operator can try again.
    mApp->printer.noPrinter = true;
    click(payslip, u"btnprint"_s);
    QCOMPARE(mApp->messages.last().text, u"Printer Not Found"_s);
    QVERIFY(payslip->isVisible());
    QVERIFY(control<QWidget>(payslip, u"btnprint"_s)->isVisible());
    QVERIFY(control<QWidget>(payslip, u"btnrefresh"_s)->isVisible());

    mApp->printer.noPrinter = false;
    click(payslip, u"btnprint"_s);
    QCOMPARE(mApp->printer.printed, 1);
    // The payslip is closed and printed again from the calculator; btnprint shows again.
    payslip->close();
    click(mScreen, u"btnprintpayslip"_s);
    QVERIFY(control<QWidget>(mApp->loaded(u"Printslip"_s), u"btnprint"_s)->isVisible());
}

void TestSalaryCalculator::backAndReopenKeepsEverything()
{
    lookUp(u"1"_s);
    calculate({"btncalculateda"});
    // Back hides the calculator and shows the main screen. Choosing "calculatesalary" there
    // returns the same screen object, with its employee, DA and load date intact.
    choose(mScreen, u"back"_s);
    QVERIFY(!mScreen->isVisible());
    QVERIFY(mApp->loaded(u"mainscreen"_s)->isVisible());
    choose(mApp->loaded(u"mainscreen"_s), u"calculatesalary"_s);
    QVERIFY(!mApp->loaded(u"mainscreen"_s)->isVisible());
    QCOMPARE(mApp->loaded(u"salarycalculation"_s), mScreen);
    QCOMPARE(text(u"txtfullname1"_s), u"Asha Rao"_s);
    QCOMPARE(text(u"txtda"_s), u"2750"_s);
    QCOMPARE(control<QLabel>(mScreen, u"lbldate"_s)->text(), u"11/12/2026"_s);
}

// A lookup begins a payment of its own: printing after the next lookup
// stores a second row and leaves the first as it was stored.
void TestSalaryCalculator::eachLookupBeginsItsOwnPayment()
{
    // The first row is kept and compared as stored. The second employee's print must leave it
    // exactly as it was.
    payFor(u"1"_s);
    const QStringList first = payments();
    payFor(u"2"_s);
    QCOMPARE(payments().size(), 2);
    QCOMPARE(payments().first(), first.first());
    // The row for employee 2 begins with id, name, designation, basic and grade, in stored order.
    QVERIFY(payments().last().startsWith(u"2|Ravi Kumar|Officer|18000|1500|"_s));

    // Printed again after the same lookup, the one row is rewritten.
    typeInto(mScreen, u"txtfinalsalary"_s, u"21000"_s);
    typeInto(mScreen, u"txtadjustmentreason"_s, u"advance recovered"_s);
    click(mScreen, u"btnprintpayslip"_s);
    QCOMPARE(payments().size(), 2);
    QCOMPARE(payments().first(), first.first());
    QVERIFY(payments().last().startsWith(u"2|Ravi Kumar|"_s));
    QVERIFY(payments().last().contains(u"|21000|"_s));

    // The same employee looked up again is paid again, once the operator
    // says so.
    mApp->messages.answers.enqueue(Answer::Yes);
    payFor(u"2"_s);
    QCOMPARE(payments().size(), 3);
}

// "Paid Leave" after an unpaid deduction gives the undeducted total back and
// empties PF and the final salary, which followed from the reduced one.
void TestSalaryCalculator::paidLeaveAfterADeductionStoresWhatAddsUp()
{
    // 3 unpaid days reduce Asha's total by 2805, from 28050 to 25245.
    run({u"lookup 1"_s, u"btncalculateda"_s, u"btncalculatehra"_s, u"btncalculateta"_s, u"opt1"_s,
         u"txtleave=3"_s, u"btncalculateld"_s, u"btncalculatepf"_s, u"btncalculatesalary"_s});
    QCOMPARE(text(u"txttotalamount"_s), u"25245"_s);
    // "Paid Leave" restores the undeducted 28050 and empties PF and the final salary, which were
    // worked out from 25245. It also hides the deduction box.
    click(mScreen, u"opt2"_s);
    QCOMPARE(text(u"txttotalamount"_s), u"28050"_s);
    QCOMPARE(text(u"txtpf"_s), QString());
    QCOMPARE(text(u"txtfinalsalary"_s), QString());
    QVERIFY(!control<QWidget>(mScreen, u"txtleavededuction"_s)->isVisible());

    calculate({"btncalculatepf", "btncalculatesalary", "btnprintpayslip"});
    QVERIFY(mApp->messages.shown.isEmpty());
    QCOMPARE(payments().size(), 1);
    // Columns 7–10 hold days, deduction, PF and final salary. They store the paid-leave values 0,
    // 0, 3366 and 24684, not the earlier deduction.
    QCOMPARE(payments().first().section(u'|', 7, 10), u"0|0|3366|24684"_s);

    // Without a deduction taken, "Paid Leave" leaves the amounts alone.
    run({u"lookup 2"_s, u"btncalculateda"_s, u"btncalculatehra"_s, u"btncalculateta"_s, u"opt1"_s,
         u"btncalculatepf"_s, u"btncalculatesalary"_s, u"opt2"_s});
    // Ravi's PF of 2983.5 (12% of 24862.5) and final salary of 21879 are unchanged, because no
    // deduction was ever taken.
    QCOMPARE(text(u"txtpf"_s), u"2983.5"_s);
    QCOMPARE(text(u"txtfinalsalary"_s), u"21879"_s);
}

void TestSalaryCalculator::amountsOutOfStepAreNotStored_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("stale");
    const QStringList allowances{u"btncalculateda"_s, u"btncalculatehra"_s, u"btncalculateta"_s};
    const QStringList pfAndSalary{u"btncalculatepf"_s, u"btncalculatesalary"_s};
    const QStringList unpaid{u"opt1"_s, u"txtleave=3"_s, u"btncalculateld"_s};
    // Each row leaves one amount out of step, and "stale" is the first amount the refusal names.
    // In the first row PF was worked out on 28050 before the total was reduced. In the second the
    // total is worked out again after the deduction. In the third the days are typed but no
    // deduction is ever taken. In the fourth PF is redone after the deduction but the final salary
    // is not.
    QTest::newRow("PF before the deduction")
        << QStringList{u"lookup 1"_s} + allowances + QStringList{u"btncalculatepf"_s} + unpaid
               + QStringList{u"btncalculatesalary"_s}
        << u"PF"_s;
    QTest::newRow("total again after the deduction")
        << QStringList{u"lookup 1"_s} + allowances + unpaid + QStringList{u"btncalculateta"_s} + pfAndSalary
        << u"the leave deduction"_s;
    QTest::newRow("leave days without a deduction")
        << QStringList{u"lookup 1"_s} + allowances + QStringList{u"opt1"_s, u"txtleave=3"_s} + pfAndSalary
        << u"the leave deduction"_s;
    QTest::newRow("salary before the deduction")
        << QStringList{u"lookup 1"_s} + allowances + pfAndSalary + unpaid + QStringList{u"btncalculatepf"_s}
        << u"the final salary"_s;
}

void TestSalaryCalculator::amountsOutOfStepAreNotStored()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, stale);
    run(steps);
    // Messages are cleared after the steps, so only the print's message is counted.
    mApp->messages.clear();
    click(mScreen, u"btnprintpayslip"_s);
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text,
             u"The amounts do not add up: calculate %1 again, and every amount after it, "
             "before printing the payslip."_s.arg(stale));
    QCOMPARE(mApp->messages.last().title, u"Mirelo"_s);
    QVERIFY(payments().isEmpty());
    // Nothing is stored and the payslip is never loaded.
    QVERIFY(!mApp->screens->isLoaded(u"Printslip"_s));
}

void TestSalaryCalculator::leaveOptionsRespondHoweverChosen_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("set by the program") << u"set"_s;
    QTest::newRow("keyboard") << u"keyboard"_s;
    QTest::newRow("screen reader") << u"toggle"_s;
}

void TestSalaryCalculator::leaveOptionsRespondHoweverChosen()
{
    QFETCH(QString, how);
    // The keyboard path needs the window active, or setFocus and the key press would not reach the
    // radio button.
    QVERIFY(QTest::qWaitForWindowActive(mScreen));
    auto *unpaid = control<QRadioButton>(mScreen, u"opt1"_s);
    auto *paid = control<QRadioButton>(mScreen, u"opt2"_s);
    // Inside this function this lambda hides the fixture's choose helper. It checks the option
    // chosen whichever of the three ways is used.
    auto choose = [&](QRadioButton *option, Qt::Key key) {
        if (how == u"set") {
            option->setChecked(true);
        } else if (how == u"toggle") {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(option);
            accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        } else {
            // Space chooses "Unpaid Leave"; from it, the arrow key moves to
            // "Paid Leave" and chooses it.
            unpaid->setFocus();
            QTest::keyClick(unpaid, key);
        }
        QVERIFY(option->isChecked());
    };
    auto *leaveDays = control<QLineEdit>(mScreen, u"txtleave"_s);
    // Choosing "Unpaid Leave" shows the days box, editable, and the deduction button.
    choose(unpaid, Qt::Key_Space);
    QVERIFY(leaveDays->isVisible());
    QVERIFY(!leaveDays->isReadOnly());
    QVERIFY(control<QWidget>(mScreen, u"btncalculateld"_s)->isVisible());
    typeInto(mScreen, u"txtleave"_s, u"3"_s);
    // "Paid Leave" hides the days box and the deduction button, and empties the 3 typed days.
    choose(paid, Qt::Key_Right);
    QVERIFY(!leaveDays->isVisible());
    QCOMPARE(leaveDays->text(), QString());
    QVERIFY(!control<QWidget>(mScreen, u"btncalculateld"_s)->isVisible());

    // Clicked again once the deduction has locked the days, "Unpaid Leave"
    // unlocks them for a correction.
    click(mScreen, u"opt1"_s);
    typeInto(mScreen, u"txtleave"_s, u"3"_s);
    click(mScreen, u"btncalculateld"_s);
    QVERIFY(leaveDays->isReadOnly());
    // Clicking "Unpaid Leave" again, while it is already checked, still unlocks the days box.
    click(mScreen, u"opt1"_s);
    QVERIFY(!leaveDays->isReadOnly());
}

void TestSalaryCalculator::tabFollowsReadingOrder()
{
    // readingOrderFault returns an empty string when the tab order matches the reading order. It
    // is checked with the leave widgets hidden, with them shown, and on the payslip.
    QCOMPARE(readingOrderFault(mScreen), QString());
    click(mScreen, u"opt1"_s);
    QCOMPARE(readingOrderFault(mScreen), QString());

    payFor(u"1"_s);
    QCOMPARE(readingOrderFault(mApp->loaded(u"Printslip"_s)), QString());
}

void TestSalaryCalculator::payMonthIsStoredAndASecondPaymentIsAskedAbout()
{
    auto *month = control<QDateEdit>(mScreen, u"dtpaymonth"_s);
    // The month defaults to the first of the clock's month and is shown as "December 2026".
    QCOMPARE(month->date(), QDate(2026, 12, 1));
    QCOMPARE(month->text(), u"December 2026"_s);
    // Gives each stored row as "id@pay month", in stored order; column 13 is the pay month.
    auto paid = [this] {
        QStringList ids;
        for (const QString &row : payments())
            ids << row.section(u'|', 0, 0) + u'@' + row.section(u'|', 13, 13);
        return ids;
    };

    payFor(u"1"_s);
    // Printed again after the same lookup, the one payment is corrected
    // without a question.
    typeInto(mScreen, u"txtfinalsalary"_s, u"24000"_s);
    typeInto(mScreen, u"txtadjustmentreason"_s, u"advance recovered"_s);
    click(mScreen, u"btnprintpayslip"_s);
    QVERIFY(mApp->messages.shown.isEmpty());

    // With no Yes queued, the one question is declined and employee 1 still has a single row.
    payFor(u"1"_s); // answered No
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text,
             u"Asha Rao already has a payment for December 2026. Store another?"_s);
    QCOMPARE(mApp->messages.last().style, MessageStyle::YesNo);
    QCOMPARE(paid(), QStringList{u"1@2026-12"_s});

    // In November neither employee has a payment, so both are stored without a question and the
    // message count stays at 1.
    month->setDate(QDate(2026, 11, 1));
    payFor(u"1"_s);
    payFor(u"2"_s);
    QCOMPARE(mApp->messages.shown.size(), 1);
    month->setDate(QDate(2026, 12, 1));
    // With Yes answered, a fourth row is stored, so employee 1 has two rows for December.
    mApp->messages.answers.enqueue(Answer::Yes);
    payFor(u"1"_s);
    QCOMPARE(mApp->messages.shown.size(), 2);
    QCOMPARE(paid(), (QStringList{u"1@2026-12"_s, u"1@2026-11"_s, u"2@2026-11"_s, u"1@2026-12"_s}));

    // The month chosen stays for the next employee.
    choose(mScreen, u"refresh"_s);
    QCOMPARE(month->date(), QDate(2026, 12, 1));
}

// Years of other payments stored beside: the question comes for the
// employee's own month only, and the payslip shows the payment just stored.
void TestSalaryCalculator::amongManyPaymentsOnlyTheEmployeesMonthCounts()
{
    // This adds 3000 rows. Their ids, i % 1000 + 3, run from 3 to 1002 and never hit 1 or 2. Every
    // third row is for 2026-12.
    runSql(mApp->database->connection(),
           u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
           "INSERT INTO \"Payements_record\" (\"eid\", \"ename\", \"final salary\", \"pay month\") "
           "SELECT CAST(i % 1000 + 3 AS TEXT), 'Someone', '100.00', "
           "CASE WHEN i % 3 = 0 THEN '2026-12' ELSE '2026-11' END FROM n"_s);
    // Asha has a payment only for November, and Ravi has one for December.
    runSql(mApp->database->connection(),
           u"INSERT INTO \"Payements_record\" (\"eid\", \"ename\", \"pay month\") "
           "VALUES ('1', 'Asha Rao', '2026-11'), ('2', 'Ravi Kumar', '2026-12')"_s);

    // Asha has no December row, so there is no question. Ravi's December row brings the question,
    // which is declined. That leaves the 3000 rows, the 2 inserted rows and Asha's 1.
    payFor(u"1"_s);
    QVERIFY(mApp->messages.shown.isEmpty());
    Screen *payslip = mApp->loaded(u"Printslip"_s);
    QCOMPARE(control<QLabel>(payslip, u"lblname"_s)->text(), u"Asha Rao"_s);
    QCOMPARE(control<QLabel>(payslip, u"lblpaymonth"_s)->text(), u"2026-12"_s);
    payFor(u"2"_s); // answered No
    QCOMPARE(mApp->messages.last().text,
             u"Ravi Kumar already has a payment for December 2026. Store another?"_s);
    QCOMPARE(payments().size(), 3000 + 2 + 1);
}

void TestSalaryCalculator::addEmployee(const QString &id, const QString &basicPay,
                                       const QString &gradePay)
{
    // A helper that adds an employee with only the pay under test. No pay band or date of joining
    // is set.
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, id}, {u"Full Name"_s, u"Kiran Das"_s}, {u"Designation"_s, u"Clerk"_s},
              {u"Salary (Basic Pay)"_s, basicPay}, {u"Grade Pay"_s, gradePay}}});
}

void TestSalaryCalculator::aTypedOverSalaryIsStoredWithItsAdjustment_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("refusal"); // empty: stored
    QTest::addColumn<QString>("adjustment");
    QTest::addColumn<QStringList>("printed"); // on the payslip
    // Eight digits of basic pay: 12,75,03,186.23 earned, 50,000 paid.
    QTest::newRow("lowered far") << u"3"_s << u"50000"_s << u"advance recovered"_s << QString()
                                 << u"-112152803.88"_s
                                 << QStringList{u"Total Earnings 12,75,03,186.23"_s,
                                                u"Adjustment (advance recovered) 11,21,52,803.88"_s,
                                                u"Total Deductions 12,74,53,186.23"_s,
                                                u"Net Pay 50,000.00"_s};
    // 25000 − 24684 = 316 is added to earnings: 28050 + 316 = 28366. Deductions stay at the PF of
    // 3366.
    QTest::newRow("raised") << u"1"_s << u"25000"_s << u"bonus"_s << QString() << u"316"_s
                            << QStringList{u"Adjustment (bonus) 316.00"_s,
                                           u"Total Earnings 28,366.00"_s,
                                           u"Total Deductions 3,366.00"_s, u"Net Pay 25,000.00"_s};
    // The grouped "24,684" equals the worked-out amount. No adjustment or reason is stored, and
    // the page has no "Adjustment" line.
    QTest::newRow("typed as worked out") << u"1"_s << u"24,684"_s << QString() << QString() << QString()
                                         << QStringList{u"Net Pay 24,684.00"_s};
    // A reason made only of spaces counts as none. The difference is 24000 − 24684 = −684.
    QTest::newRow("no reason")
        << u"1"_s << u"24000"_s << u"  "_s
        << u"The final salary typed, 24000, is not the 24684 worked out. Type the reason for the "
           "difference of -684 in \"Adjustment reason\", then print the payslip again."_s
        << QString() << QStringList();
    // A final salary below zero is refused, naming the employee.
    QTest::newRow("below nothing") << u"1"_s << u"-0.01"_s << u"overpaid"_s
                                   << u"Asha Rao cannot be paid: deductions exceed earnings."_s
                                   << QString() << QStringList();
}

// The final salary typed over stands, the difference a line of its own with
// the operator's reason: the payment still adds up, on the payslip and in
// the history.
void TestSalaryCalculator::aTypedOverSalaryIsStoredWithItsAdjustment()
{
    QFETCH(QString, id);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    QFETCH(QString, refusal);
    QFETCH(QString, adjustment);
    QFETCH(QStringList, printed);
    // Employee 3 is added in every row, though only "lowered far" looks it up.
    addEmployee(u"3"_s, u"99999999"_s, u"2500"_s);
    run({u"lookup "_s + id, u"btncalculateda"_s, u"btncalculatehra"_s, u"btncalculateta"_s,
         u"opt2"_s, u"btncalculatepf"_s, u"btncalculatesalary"_s});
    typeInto(mScreen, u"txtfinalsalary"_s, typed);
    typeInto(mScreen, u"txtadjustmentreason"_s, reason);
    click(mScreen, u"btnprintpayslip"_s);
    if (!refusal.isEmpty()) {
        QCOMPARE(mApp->messages.shown.size(), 1);
        QCOMPARE(mApp->messages.last().text, refusal);
        QVERIFY(payments().isEmpty());
        QVERIFY(!mApp->screens->isLoaded(u"Printslip"_s));
        return;
    }
    QVERIFY(mApp->messages.shown.isEmpty());
    const QStringList stored = payments().first().split(u'|');
    const TableSchema &table = Schema::payments();
    // The typed text is read through Money, so "24,684" is compared as it would be stored.
    QCOMPARE(stored.at(table.fieldIndex(u"final salary"_s)), Money::read(typed).text());
    QCOMPARE(stored.at(table.fieldIndex(u"adjustment"_s)), adjustment);
    // The reason is stored only when there is an adjustment; otherwise the column stays empty.
    QCOMPARE(stored.at(table.fieldIndex(u"adjustment reason"_s)),
             adjustment.isEmpty() ? QString() : reason);

    // The history names it, among the fields of the payment added.
    QStringList historyFields;
    // In a history row, column 3 names the table and column 8 holds the added record.
    // fieldsOfAddedRecord splits that record into its fields.
    for (const QString &change : storedRows(*mApp->database, Schema::changeHistory()))
        if (change.section(u'|', 3, 3) == table.name)
            for (const FieldChange &field :
                 ChangeHistory::fieldsOfAddedRecord(table.name, change.section(u'|', 8, 8)))
                historyFields << field.field + u'=' + field.newValue;
    QVERIFY2(historyFields.contains(u"adjustment="_s + adjustment), qPrintable(historyFields.join(u", "_s)));
    QVERIFY(historyFields.contains(u"adjustment reason="_s + (adjustment.isEmpty() ? QString() : reason)));

    click(mApp->loaded(u"Printslip"_s), u"btnprint"_s);
    // simplified() collapses line breaks and runs of spaces, so a label and its amount match as
    // one single-spaced line.
    const QString page = pdfPages(mApp->printer.path).value(0).simplified();
    for (const QString &line : printed)
        QVERIFY2(page.contains(line), qPrintable(line + u" in:\n"_s + page));
    // "Adjustment" appears on the page exactly when there is an adjustment.
    QCOMPARE(page.contains(u"Adjustment"_s), !adjustment.isEmpty());
}

void TestSalaryCalculator::eachLookupStartsClean_data()
{
    QTest::addColumn<QString>("move");
    QTest::newRow("another lookup") << u"lookup"_s;
    QTest::newRow("Refresh") << u"refresh"_s;
    QTest::newRow("Back and return") << u"back"_s;
    QTest::newRow("a refused lookup") << u"refused"_s;
}

// One employee's unpaid leave, amounts and reason are not carried into the
// next one's pay, however the operator moves on.
void TestSalaryCalculator::eachLookupStartsClean()
{
    QFETCH(QString, move);
    run({u"lookup 2"_s, u"btncalculateda"_s, u"btncalculatehra"_s, u"btncalculateta"_s, u"opt1"_s,
         u"txtleave=29"_s, u"btncalculateld"_s, u"btncalculatepf"_s, u"btncalculatesalary"_s,
         u"txtadjustmentreason=bonus"_s});
    // 29 unpaid days of Ravi's 24862.5 come to 24862.5 × 29 / 30 = 24033.75.
    QCOMPARE(text(u"txtleavededuction"_s), u"24033.75"_s);
    // The "lookup" row needs no step here: the lookup of employee 1 below is itself the move.
    if (move == u"refresh") {
        choose(mScreen, u"refresh"_s);
    } else if (move == u"back") {
        choose(mScreen, u"back"_s);
        choose(mApp->loaded(u"mainscreen"_s), u"calculatesalary"_s);
        // Back and return keep the 29 days; only the next lookup clears them.
        QCOMPARE(text(u"txtleave"_s), u"29"_s);
    } else if (move == u"refused") {
        // Employee 9 does not exist. Its refusal message is cleared so the emptiness check below
        // covers only what follows.
        lookUp(u"9"_s);
        mApp->messages.clear();
    }
    lookUp(u"1"_s);
    QCOMPARE(text(u"txtfullname1"_s), u"Asha Rao"_s);
    // Neither leave option is checked, the days box is hidden and locked, and the deduction button
    // is hidden.
    QVERIFY(!control<QRadioButton>(mScreen, u"opt1"_s)->isChecked());
    QVERIFY(!control<QRadioButton>(mScreen, u"opt2"_s)->isChecked());
    auto *leaveDays = control<QLineEdit>(mScreen, u"txtleave"_s);
    QVERIFY(leaveDays->isHidden() && leaveDays->isReadOnly());
    QVERIFY(control<QWidget>(mScreen, u"btncalculateld"_s)->isHidden());
    for (const char *box : {"txtleave", "txthra", "txtda", "txttotalamount", "txtleavededuction",
                            "txtpf", "txtfinalsalary", "txtadjustmentreason"})
        QVERIFY2(text(QString::fromLatin1(box)).isEmpty(), box);

    // Worked out afresh, nothing of the earlier employee's pay is stored.
    calculate({"btncalculateda", "btncalculatehra", "btncalculateta", "btncalculatepf",
               "btncalculatesalary", "btnprintpayslip"});
    QVERIFY(mApp->messages.shown.isEmpty());
    QCOMPARE(payments().size(), 1);
    // No option was chosen, so days and deduction are empty. The PF of 3366 and final salary of
    // 24684 are Asha's own.
    QCOMPARE(payments().first().section(u'|', 7, 10), u"||3366|24684"_s);
}

void TestSalaryCalculator::negativePayIsRefusedNamingItsField_data()
{
    QTest::addColumn<QString>("basicPay");
    QTest::addColumn<QString>("gradePay");
    QTest::addColumn<QString>("refusal"); // empty: worked out
    QTest::newRow("negative basic pay") << u"-5000"_s << u"1000"_s
                                        << u"Basic Pay \"-5000\" is less than 0"_s;
    QTest::newRow("negative grade pay") << u"20000"_s << u"-1000"_s
                                        << u"Grade Pay \"-1000\" is less than 0"_s;
    QTest::newRow("too long a basic pay") << u"100000000000"_s << u"1000"_s
                                          << u"Basic Pay \"100000000000\" is too large an amount"_s;
    QTest::newRow("none at all") << u"0"_s << u"0"_s << QString();
}

// Basic pay and grade pay are 0 or more: each button that reads them says
// which is wrong under its message, and nothing is worked out or stored.
void TestSalaryCalculator::negativePayIsRefusedNamingItsField()
{
    QFETCH(QString, basicPay);
    QFETCH(QString, gradePay);
    QFETCH(QString, refusal);
    addEmployee(u"3"_s, basicPay, gradePay);
    lookUp(u"3"_s);
    calculate({"btncalculateda", "btncalculatehra", "btncalculateta"});
    if (refusal.isEmpty()) {
        QVERIFY(mApp->messages.shown.isEmpty());
        // Zero pay is accepted and gives a total of "0" with no message.
        QCOMPARE(text(u"txttotalamount"_s), u"0"_s);
        return;
    }
    // Each of the three buttons shows its own message, with the refusal on a second line.
    QCOMPARE(mApp->messages.shown.size(), 3);
    const QStringList expected{u"Error while calculating DA %, refresh and retry\n"_s + refusal,
                               u"Error while calculating HRA %, refresh and retry\n"_s + refusal,
                               u"Error while calculating total amount, refresh and retry\n"_s + refusal};
    for (int index = 0; index < expected.size(); ++index)
        QCOMPARE(mApp->messages.shown.at(index).text, expected.at(index));
    for (const char *box : {"txtda", "txthra", "txttotalamount"})
        QVERIFY2(text(QString::fromLatin1(box)).isEmpty(), box);
    // Even a typed final salary with a reason is not stored, because no amount was worked out.
    typeInto(mScreen, u"txtfinalsalary"_s, u"100"_s);
    typeInto(mScreen, u"txtadjustmentreason"_s, u"advance"_s);
    click(mScreen, u"btnprintpayslip"_s);
    QVERIFY(payments().isEmpty());
}

void TestSalaryCalculator::statutorySharesAreShownAndStored_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("id");
    // PF, ESI, professional tax, the employer's share and the final salary.
    QTest::addColumn<QStringList>("boxes");
    // PF, PF wages, EPS, EPF (employer), EDLI, PF admin, ESI, ESI (employer),
    // professional tax, NCP days, gross, final salary.
    QTest::addColumn<QString>("stored");
    // Statutory PF for Asha is taken on PF wages of 15000, not on the total of 28050. EPS of 1250
    // plus the employer's EPF of 550 make up the 1800. The employer's share box shows 1250 + 550 +
    // 75 + 75 = 1950. The final salary is 28050 − 1800 = 26250. ESI and professional tax are
    // stored empty.
    QTest::newRow("statutory PF") << u"pf-rule=statutory"_s << u"1"_s
                                  << QStringList{u"1800"_s, u""_s, u""_s, u"1950"_s, u"26250"_s}
                                  << u"1800|15000|1250|550|75|75||||0|28050|26250"_s;
    // Kala Shetty's total is 15000 + 1875 + 2250 = 19125, with PF at 12% of 2295. The final salary
    // is 19125 − 2295 − ESI 144 = 16686. The employer's 622 is shown but not taken off, and
    // professional tax is 0.
    QTest::newRow("ESI and professional tax")
        << u"esi=on"_s << u"3"_s << QStringList{u"2295"_s, u"144"_s, u"0"_s, u"622"_s, u"16686"_s}
        << u"2295||||||144|622|0|0|19125|16686"_s;
}

// The PF button works out the shares the month's rules take, the final
// salary takes them off, and the payment stores them.
void TestSalaryCalculator::statutorySharesAreShownAndStored()
{
    QFETCH(QString, rule);
    QFETCH(QString, id);
    QFETCH(QStringList, boxes);
    QFETCH(QString, stored);
    // The rule is split at its first '=' into rule and value. Its effective month, 2026-01, covers
    // the December pay month.
    addRows(*mApp->database, Schema::statutoryRates(),
            {{{u"effective month"_s, u"2026-01"_s}, {u"rule"_s, rule.section(u'=', 0, 0)},
              {u"value"_s, rule.section(u'=', 1)}, {u"who"_s, u"test"_s},
              {u"when"_s, u"2026-01-01 10:00"_s}}});
    // Employee 3 is added in both rows, although the statutory PF row looks up employee 1.
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Kala Shetty"_s}, {u"Designation"_s, u"Peon"_s},
              {u"Salary (Basic Pay)"_s, u"15000"_s}, {u"Grade Pay"_s, u"0"_s},
              {u"Work State"_s, u"Karnataka"_s}}});
    lookUp(id);
    calculate({"btncalculateda", "btncalculatehra", "btncalculateta"});
    click(mScreen, u"opt2"_s);
    calculate({"btncalculatepf", "btncalculatesalary"});
    QCOMPARE((QStringList{text(u"txtpf"_s), text(u"txtesi"_s), text(u"txtprofessionaltax"_s),
                          text(u"txtemployershare"_s), text(u"txtfinalsalary"_s)}),
             boxes);
    click(mScreen, u"btnprintpayslip"_s);
    QVERIFY(mApp->messages.shown.isEmpty());
    // The payment is read through PaymentStore for the month, so each field is taken by name
    // rather than by column position.
    const QList<Payment> paid = PaymentStore::paymentsOf(*mApp->database, u"2026-12"_s);
    QCOMPARE(paid.size(), 1);
    using Field = Payment::Field;
    QStringList texts;
    for (const Field field : {Field::ProvidentFund, Field::PfWages, Field::Eps, Field::EpfEmployer,
                              Field::Edli, Field::PfAdmin, Field::Esi, Field::EsiEmployer,
                              Field::ProfessionalTax, Field::NcpDays, Field::Gross,
                              Field::FinalSalary})
        texts << paid.first().text(field);
    QCOMPARE(texts.join(u'|'), stored);
}

// PF worked out for November by the Parts' rule, then December chosen, whose
// rule is the statutory one: PF no longer follows, though it is still the
// rate of the total, and nothing is stored until it is worked out again.
void TestSalaryCalculator::sharesOfAnotherMonthsRulesAreNotStored()
{
    // The statutory rule takes effect only from 2026-12. November has no rule row, so the ordinary
    // 12% applies there.
    addRows(*mApp->database, Schema::statutoryRates(),
            {{{u"effective month"_s, u"2026-12"_s}, {u"rule"_s, u"pf-rule"_s},
              {u"value"_s, u"statutory"_s}, {u"who"_s, u"test"_s},
              {u"when"_s, u"2026-12-01 10:00"_s}}});
    auto *month = control<QDateEdit>(mScreen, u"dtpaymonth"_s);
    month->setDate(QDate(2026, 11, 1));
    run({u"lookup 1"_s, u"btncalculateda"_s, u"btncalculatehra"_s, u"btncalculateta"_s,
         u"opt2"_s, u"btncalculatepf"_s, u"btncalculatesalary"_s});
    // 3366 is 12% of 28050, under November's rules.
    QCOMPARE(text(u"txtpf"_s), u"3366"_s);
    // Choosing December after PF was worked out leaves the stored PF out of step with that month's
    // rule.
    month->setDate(QDate(2026, 12, 1));
    mApp->messages.clear();
    click(mScreen, u"btnprintpayslip"_s);
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text,
             u"The amounts do not add up: calculate PF again, and every amount after it, "
             "before printing the payslip."_s);
    QVERIFY(payments().isEmpty());

    // PF redone under December's rule gives 1800 and an employer's share of 1950, the same as the
    // statutory PF row above.
    calculate({"btncalculatepf", "btncalculatesalary", "btnprintpayslip"});
    QCOMPARE(text(u"txtpf"_s), u"1800"_s);
    QCOMPARE(text(u"txtemployershare"_s), u"1950"_s);
    QCOMPARE(payments().size(), 1);
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestSalaryCalculator)
#include "tst_salarycalculator.moc"
