// One employee's month paid from the salary calculator and from the pay run
// stores the same texts, to the paisa: every designation, salaries of eight
// digits and with paise, and leave from none to a whole month.

#include "appfixture.h"
#include "designations.h"
#include "payexamples.h"
#include "payruntable.h"
#include "schema.h"

#include <QDateEdit>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// One employee's pay inputs, used both to add the employee and to pay them; unpaidDays of zero
// takes the no-leave path in the calculator.
struct PayCase
{
    QString id;
    QString designation;
    QString basicPay;
    QString gradePay;
    int unpaidDays;
};

// Each designation with a salary and leave of its own, then the worked examples.
QList<PayCase> payCases()
{
    // The basicPays and days lists are read by each designation's position, so both must be at
    // least as long as builtInDesignations() or at() goes out of range.
    const QStringList basicPays{u"99999999"_s, u"15000.50"_s, u"45678"_s, u"12345.67"_s,
                                u"1"_s, u"88680"_s, u"10000000"_s, u"31705.05"_s,
                                u"18000"_s, u"78680.99"_s, u"100000"_s};
    const QList<int> days{0, 1, 15, 29, 30, 3, 29, 1, 15, 30, 7};
    QList<PayCase> cases;
    int id = 1;
    int index = 0;
    for (const Designation &designation : builtInDesignations()) {
        cases.append({QString::number(id++), designation.title, basicPays.at(index),
                      designation.gradePay, days.at(index)});
        ++index;
    }
    for (const PayExample &example : payExamples())
        cases.append({QString::number(id++), u"Clerk"_s, example.basicPay, example.gradePay,
                      example.unpaidDays});
    return cases;
}

} // namespace

class TestPaymentsAgree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(u"en_US"_s)); }
    void init();
    void cleanup() { mApp.reset(); }

    void calculatorAndPayRunStoreTheSameTexts();

private:
    void payFromTheCalculator(const PayCase &employee);
    // The stored payments by employee id, without the month.
    QMap<QString, QString> storedForMonth(const QString &month) const;

    std::unique_ptr<AppFixture> mApp;
};

void TestPaymentsAgree::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    // The clock is set in December 2026, so calculator payments are stored under "2026-12", and
    // the pay run's January 2027 keeps its payments apart from them.
    mApp->clock.set(QDateTime(QDate(2026, 12, 11), QTime(16, 45, 30)));
    for (const PayCase &employee : payCases())
        addRows(*mApp->database, Schema::employees(),
                {{{u"id"_s, employee.id}, {u"Full Name"_s, u"Employee "_s + employee.id},
                  {u"Designation"_s, employee.designation},
                  {u"Salary (Basic Pay)"_s, employee.basicPay}, {u"Grade Pay"_s, employee.gradePay}}});
}

// The clicks keep the calculator's order: the search loads the employee before DA, HRA and TA are
// worked out, and leave is settled before PF and the final salary, whose printing stores the
// payment.
void TestPaymentsAgree::payFromTheCalculator(const PayCase &employee)
{
    Screen *calculator = mApp->show(u"salarycalculation"_s);
    typeInto(calculator, u"txteid"_s, employee.id);
    for (const char16_t *button : {u"btnsearch1", u"btncalculateda", u"btncalculatehra", u"btncalculateta"})
        click(calculator, QString::fromUtf16(button));
    // With no unpaid days the opt2 path skips leave; otherwise opt1 takes the typed days and
    // btncalculateld works out the deduction.
    if (employee.unpaidDays == 0) {
        click(calculator, u"opt2"_s);
    } else {
        click(calculator, u"opt1"_s);
        typeInto(calculator, u"txtleave"_s, QString::number(employee.unpaidDays));
        click(calculator, u"btncalculateld"_s);
    }
    for (const char16_t *button : {u"btncalculatepf", u"btncalculatesalary", u"btnprintpayslip"})
        click(calculator, QString::fromUtf16(button));
}

// Each stored row comes as fields joined by '|'; rows of other months are dropped and the month
// field removed, so the two months' rows compare equal. The key is the first field, and a later
// row with the same key replaces an earlier one.
QMap<QString, QString> TestPaymentsAgree::storedForMonth(const QString &month) const
{
    const int monthField = Schema::payments().fieldIndex(u"pay month"_s);
    QMap<QString, QString> stored;
    for (const QString &row : storedRows(*mApp->database, Schema::payments())) {
        QStringList fields = row.split(u'|');
        if (fields.at(monthField) != month)
            continue;
        fields.removeAt(monthField);
        stored.insert(fields.first(), fields.join(u'|'));
    }
    return stored;
}

void TestPaymentsAgree::calculatorAndPayRunStoreTheSameTexts()
{
    const QList<PayCase> cases = payCases();
    for (const PayCase &employee : cases)
        payFromTheCalculator(employee);
    QVERIFY2(mApp->messages.shown.isEmpty(), qPrintable(mApp->messages.last().text));

    Screen *payRun = mApp->show(u"payrun"_s);
    QVERIFY(QTest::qWaitForWindowActive(payRun));
    // January 2027 is chosen so these payments do not mix with the calculator's December ones.
    control<QDateEdit>(payRun, u"dtpaymonth"_s)->setDate(QDate(2027, 1, 1));
    auto *table = control<QTableView>(payRun, u"payruntable"_s);
    QCOMPARE(table->model()->rowCount(), cases.size());
    for (int row = 0; row < cases.size(); ++row)
        if (cases.at(row).unpaidDays > 0)
            QVERIFY(typeLeaveDays(table, row, QString::number(cases.at(row).unpaidDays)));
    // The Yes is queued before the click so it is waiting when the store asks for confirmation.
    mApp->messages.answers.enqueue(Answer::Yes);
    click(payRun, u"btnstorepayments"_s);
    QCOMPARE(mApp->messages.last().text, u"Stored %1 payments for January 2027."_s.arg(cases.size()));

    const QMap<QString, QString> fromCalculator = storedForMonth(u"2026-12"_s);
    const QMap<QString, QString> fromPayRun = storedForMonth(u"2027-01"_s);
    // Only the calculator map's size is checked; a pay run payment that is missing still fails
    // below, because value() then gives an empty text that differs from the stored one.
    QCOMPARE(fromCalculator.size(), cases.size());
    for (const PayCase &employee : cases)
        QCOMPARE(fromPayRun.value(employee.id), fromCalculator.value(employee.id));

    // And the figures are the worked examples'.
    const int firstExample = int(builtInDesignations().size());
    for (int index = 0; index < payExamples().size(); ++index) {
        const PayExample &example = payExamples().at(index);
        // Indices are counted after the month field was removed, and each is compared with the
        // example's HRA, DA, leave deduction, PF and final salary in turn.
        const QStringList fields = fromPayRun.value(cases.at(firstExample + index).id).split(u'|');
        QCOMPARE((QStringList{fields.at(5), fields.at(6), fields.at(8), fields.at(9), fields.at(10)}),
                 (QStringList{example.hra, example.da, example.leaveDeduction, example.providentFund,
                              example.finalSalary}));
    }
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestPaymentsAgree)
#include "tst_paymentsagree.moc"
