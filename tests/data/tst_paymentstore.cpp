// Payments by month: the fields an older database gains, the reads by month
// and the store of a whole month in one transaction, on SQLite and on
// PostgreSQL.

#include "rowstore.h"
#include "failure.h"
#include "paymentstore.h"
#include "schema.h"
#include "sqlrun.h"
#include "testdatabases.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using corvane::testing::TestDatabases;

namespace {

// The fields Schema::payments() has beyond the older table; removing them leaves the 13 fields the
// first test checks.
const QStringList newFields{u"pay month"_s, u"da rate"_s, u"hra rate"_s, u"pf rate"_s,
                            u"leave kind"_s, u"arrears of"_s, u"adjustment"_s,
                            u"adjustment reason"_s, u"pf wages"_s, u"eps"_s,
                            u"epf employer"_s, u"edli"_s, u"pf admin"_s, u"esi"_s,
                            u"esi employer"_s, u"professional tax"_s, u"ncp days"_s, u"gross"_s,
                            u"tds"_s};

// A payment with the given id, month and final salary.
Payment payment(const QString &id, const QString &month, const QString &finalSalary = u"100"_s)
{
    // Starts from a row of empty fields in schema order and fills only eid, ename, pay month and
    // final salary, the four the history check later finds filled.
    const TableSchema &table = Schema::payments();
    QStringList row(table.fields.size(), u""_s);
    row[table.fieldIndex(u"eid"_s)] = id;
    row[table.fieldIndex(u"ename"_s)] = u"Person "_s + id;
    row[table.fieldIndex(u"pay month"_s)] = month;
    row[table.fieldIndex(u"final salary"_s)] = finalSalary;
    return Payment::fromRow(row);
}

// Payments for ids first to first + count − 1, as decimal text, all in one month.
QList<Payment> payments(const QString &month, int first, int count)
{
    QList<Payment> rows;
    for (int id = first; id < first + count; ++id)
        rows << payment(QString::number(id), month);
    return rows;
}

} // namespace

class TestPaymentStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void anOlderPaymentsTableGainsTheNewFields();
    void readsByMonth();
    void storesAllOrNothing();
    void refusesEmployeesPaidMeanwhile();
    void noOtherStoreJoinsTheOpenOne();
    void earlierFormsReadForTheirValueAndKeptAsStored_data();
    void earlierFormsReadForTheirValueAndKeptAsStored();
    void yearToDateSumsTheMonthsWhateverTheirForm_data();
    void yearToDateSumsTheMonthsWhateverTheirForm();

private:
    // Each stored payment as column 0, which the checks treat as the eid, then "@" and its pay
    // month, in the RowStore's reading order.
    QStringList storedRows();

    TestDatabases mDatabases;
    std::unique_ptr<Database> mDatabase;
};

void TestPaymentStore::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : TestDatabases::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestPaymentStore::init()
{
    QFETCH_GLOBAL(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    mDatabase = mDatabases.openFresh(backend);
}

void TestPaymentStore::cleanup()
{
    mDatabase.reset();
}

QStringList TestPaymentStore::storedRows()
{
    RowStore rows(*mDatabase, Schema::payments());
    QStringList result;
    for (int row = 0; row < rows.recordCount(); ++row)
        result << rows.storedText(row, 0) + u'@'
                      + rows.storedText(row, Schema::payments().fieldIndex(u"pay month"_s));
    return result;
}

// A database from before payments kept their month: the table as it was
// then, with a payment in it.
void TestPaymentStore::anOlderPaymentsTableGainsTheNewFields()
{
    QFETCH_GLOBAL(QString, backend);
    // A copy of the schema without the new fields gives the older layout; the table is dropped and
    // made again that way.
    TableSchema older = Schema::payments();
    for (const QString &field : newFields)
        older.fields.removeOne(field);
    QCOMPARE(older.fields.size(), 13);
    const QSqlDatabase db = mDatabase->connection();
    runSql(db, u"DROP TABLE "_s + mDatabase->dialect().quoted(db, older.name));
    runSql(db, mDatabase->dialect().createTable(db, older));
    {
        // The scope ends this RowStore before the database is closed below.
        RowStore oldPayments(*mDatabase, older);
        oldPayments.addNew();
        oldPayments.setValue(u"eid"_s, u"7"_s);
        oldPayments.setValue(u"final salary"_s, u"24684"_s);
        oldPayments.update();
    }
    mDatabase.reset();

    // Reopening must add the new fields: the columns, minus the order key column, equal the
    // current fields in order, the old payment keeps its salary with every new field empty, and
    // with no pay month it counts as paid in no month.
    mDatabase = mDatabases.reopen(backend);
    QStringList columns = mDatabase->dialect().columns(mDatabase->connection(), older.name);
    columns.removeOne(QString::fromUtf16(Schema::orderKeyColumn));
    QCOMPARE(columns, Schema::payments().fields);
    RowStore payments(*mDatabase, Schema::payments());
    QCOMPARE(payments.recordCount(), 1);
    QCOMPARE(payments.value(u"final salary"_s), u"24684"_s);
    for (const QString &field : newFields)
        QCOMPARE(payments.value(field), QString());
    QVERIFY(PaymentStore::paidEmployees(*mDatabase, u"2027-03"_s).isEmpty());
}

void TestPaymentStore::readsByMonth()
{
    PaymentStore::store(*mDatabase, u"2027-03"_s, {payment(u"2"_s, u"2027-03"_s, u"10"_s),
                                                   payment(u"1"_s, u"2027-03"_s, u"20"_s)},
                        [](int) {});
    PaymentStore::store(*mDatabase, u"2027-04"_s, {payment(u"1"_s, u"2027-04"_s)}, [](int) {});
    // A second store for the same month adds to the first rather than replacing it, so three
    // employees are paid that month.
    PaymentStore::store(*mDatabase, u"2027-03"_s, {payment(u"3"_s, u"2027-03"_s)}, [](int) {});

    QCOMPARE(PaymentStore::paidEmployees(*mDatabase, u"2027-03"_s),
             (QSet<QString>{u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(PaymentStore::paidEmployees(*mDatabase, u"2027-05"_s), QSet<QString>());
    QCOMPARE(PaymentStore::paymentCount(*mDatabase, u"1"_s, u"2027-03"_s), 1);
    QCOMPARE(PaymentStore::paymentCount(*mDatabase, u"1"_s, u"2027-05"_s), 0);
    QCOMPARE(PaymentStore::paymentCount(*mDatabase, u"4"_s, u"2027-03"_s), 0);

    const QList<Payment> march = PaymentStore::paymentsOf(*mDatabase, u"2027-03"_s);
    QCOMPARE(march.size(), 3);
    // A month's payments come back in storage order, 2 before 1, not sorted by id.
    QCOMPARE(march.at(0).row(), payment(u"2"_s, u"2027-03"_s, u"10"_s).row());
    QCOMPARE(march.at(1).row(), payment(u"1"_s, u"2027-03"_s, u"20"_s).row());
    QCOMPARE(march.at(2).row().first(), u"3"_s);
}

void TestPaymentStore::storesAllOrNothing()
{
    // 120 payments; progress is reported after 50 and 100, then at the end, as the second store's
    // list 50, 100, 120 shows.
    const QList<Payment> month = payments(u"2027-03"_s, 1, 120);
    QList<int> progress;
    try {
        PaymentStore::store(*mDatabase, u"2027-03"_s, month, [&](int stored) {
            progress << stored;
            // Throwing from the progress callback after 100 payments are stored must undo all of
            // them, as the empty storedRows below checks.
            if (stored >= 100)
                throw Failure(u"cancelled"_s);
        });
        QFAIL("the store went on");
    } catch (const Failure &) {
    }
    QCOMPARE(progress, (QList<int>{50, 100}));
    QVERIFY(storedRows().isEmpty());

    // A payment for another month is not stored with this one's.
    QVERIFY_THROWS_EXCEPTION(Failure, PaymentStore::store(*mDatabase, u"2027-03"_s,
                                                          {payment(u"1"_s, u"2027-04"_s)}, [](int) {}));
    QVERIFY(storedRows().isEmpty());

    // Nothing of a refused store reaches the history either.
    QCOMPARE(RowStore(*mDatabase, Schema::changeHistory()).recordCount(), 0);

    progress.clear();
    PaymentStore::store(*mDatabase, u"2027-03"_s, month, [&](int stored) { progress << stored; });
    // The same 120 payments stored without interruption report 50, 100 and 120.
    QCOMPARE(progress, (QList<int>{50, 100, 120}));
    // Each payment is one line of the history, under the payment's own key,
    // with its fields as a record.
    RowStore history(*mDatabase, Schema::changeHistory());
    QCOMPARE(history.recordCount(), 120);
    const TableSchema &fields = Schema::changeHistory();
    qint64 previous = 0;
    for (int row = 0; row < history.recordCount(); ++row) {
        QCOMPARE(history.storedText(row, fields.fieldIndex(u"action"_s)), u"added"_s);
        QCOMPARE(history.storedText(row, fields.fieldIndex(u"field"_s)), QString());
        const qint64 key = history.storedText(row, fields.fieldIndex(u"record"_s)).toLongLong();
        // Record keys strictly increase in the history's reading order, one new key per payment.
        QVERIFY(key > previous);
        previous = key;
    }
    // The new value holds the whole payment, which fieldsOfAddedRecord splits into one FieldChange
    // per payments field; only the four that payment() filled are non-empty.
    const QList<FieldChange> added = ChangeHistory::fieldsOfAddedRecord(
        Schema::payments().name, history.storedText(0, fields.fieldIndex(u"new value"_s)));
    QCOMPARE(added.size(), Schema::payments().fields.size());
    QStringList filled;
    for (const FieldChange &field : added)
        if (!field.newValue.isEmpty())
            filled << field.field + u'=' + field.newValue;
    QCOMPARE(filled, (QStringList{u"eid=1"_s, u"ename=Person 1"_s, u"final salary=100"_s,
                                  u"pay month=2027-03"_s}));
    QCOMPARE(history.storedText(0, fields.fieldIndex(u"employee"_s)), u"1"_s);
    const QStringList stored = storedRows();
    QCOMPARE(stored.size(), 120);
    QCOMPARE(stored.first(), u"1@2027-03"_s);
    QCOMPARE(stored.last(), u"120@2027-03"_s);
}

void TestPaymentStore::refusesEmployeesPaidMeanwhile()
{
    // Employee 2 is already paid for the month, so storing 1 to 3 for it must throw AlreadyPaid
    // naming 2 alone and store neither 1 nor 3.
    PaymentStore::store(*mDatabase, u"2027-03"_s, {payment(u"2"_s, u"2027-03"_s)}, [](int) {});
    try {
        PaymentStore::store(*mDatabase, u"2027-03"_s, payments(u"2027-03"_s, 1, 3), [](int) {});
        QFAIL("an employee was paid twice");
    } catch (const PaymentStore::AlreadyPaid &paid) {
        QCOMPARE(paid.employeeIds(), QStringList{u"2"_s});
    }
    QCOMPARE(storedRows(), QStringList{u"2@2027-03"_s});

    // Another month is a separate store, so 1 to 3 are all stored there: four rows in all.
    PaymentStore::store(*mDatabase, u"2027-04"_s, payments(u"2027-04"_s, 1, 3), [](int) {});
    QCOMPARE(storedRows().size(), 4);
}

// Between batches the windows work on (the progress is shown and events
// processed): a store from one of them would join the store's transaction
// and be committed or rolled back with it. It is refused, and written only
// when tried again afterwards.
void TestPaymentStore::noOtherStoreJoinsTheOpenOne()
{
    // One employee is stored before the payments, and the history count is taken after it, so the
    // checks below see only the payments' lines.
    RowStore employees(*mDatabase, Schema::employees());
    employees.addNew();
    employees.setValue(u"id"_s, u"1"_s);
    employees.setValue(u"Full Name"_s, u"Asha"_s);
    employees.update();
    const int historyBefore = RowStore(*mDatabase, Schema::changeHistory()).recordCount();

    QStringList refusals;
    PaymentStore::store(*mDatabase, u"2027-03"_s, payments(u"2027-03"_s, 1, 120), [&](int stored) {
        // Only the callback after 50 payments tries the rename, while the payments' transaction is
        // open.
        if (stored != 50)
            return;
        employees.setValue(u"Full Name"_s, u"Renamed"_s);
        try {
            employees.update();
        } catch (const Failure &failure) {
            // Only Busy failures are collected; a failure of another kind is swallowed here and
            // would make the refusals check below fail.
            if (failure.kind() == Failure::Kind::Busy)
                refusals << failure.explanation();
        }
    });
    QCOMPARE(refusals, QStringList{u"Another change is being stored; try again when it has finished."_s});
    QCOMPARE(storedRows().size(), 120);
    QCOMPARE(RowStore(*mDatabase, Schema::changeHistory()).recordCount(), historyBefore + 120);
    RowStore reread(*mDatabase, Schema::employees());
    // The payments and their 120 history lines are committed, but the rename is not.
    QCOMPARE(reread.value(u"Full Name"_s), u"Asha"_s);

    // The RowStore still holds the refused value, so updating again writes the rename once the
    // store has finished.
    employees.update();
    reread.refresh();
    QCOMPARE(reread.value(u"Full Name"_s), u"Renamed"_s);
}

void TestPaymentStore::earlierFormsReadForTheirValueAndKeptAsStored_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    // Examples: "7218.234" reads as 7218.23 and "1.084627E+08" as 108462700; "abc", leaves of 2.5
    // and a rate of 150 read as no value.
    QTest::addColumn<QString>("written"); // the value read, as written now; empty: none
    QTest::newRow("as written now") << u"pf"_s << u"3029.4"_s << u"3029.4"_s;
    QTest::newRow("a negative amount") << u"final salary"_s << u"-798"_s << u"-798"_s;
    QTest::newRow("more decimals") << u"pf"_s << u"7218.234"_s << u"7218.23"_s;
    QTest::newRow("trailing zero") << u"final salary"_s << u"48738.50"_s << u"48738.5"_s;
    QTest::newRow("exponent form") << u"final salary"_s << u"1.084627E+08"_s << u"108462700"_s;
    QTest::newRow("minus zero") << u"hra"_s << u"-0"_s << u"0"_s;
    QTest::newRow("no amount") << u"da"_s << u"abc"_s << QString();
    QTest::newRow("days with a space") << u"leaves"_s << u" 2"_s << u"2"_s;
    QTest::newRow("days halved") << u"leaves"_s << u"2.5"_s << QString();
    QTest::newRow("a rate") << u"da rate"_s << u"12.5"_s << u"12.5"_s;
    QTest::newRow("a rate's trailing zero") << u"hra rate"_s << u"15.0"_s << u"15"_s;
    QTest::newRow("a rate past the whole") << u"pf rate"_s << u"150"_s << QString();
}

// A row stored by an earlier version (or by another program) reads for its
// value, yet is written back and stored again exactly as it stood.
void TestPaymentStore::earlierFormsReadForTheirValueAndKeptAsStored()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QStringList row = payment(u"1"_s, u"2027-03"_s).row();
    row[Schema::payments().fieldIndex(field)] = stored;
    // storeOne returns the new row's key, used for the rewrite below; the field must be stored
    // exactly as given, not in the form written now.
    const qint64 key = PaymentStore::storeOne(*mDatabase, Payment::fromRow(row));
    RowStore rows(*mDatabase, Schema::payments());
    QCOMPARE(rows.value(field), stored);

    Payment read = PaymentStore::paymentsOf(*mDatabase, u"2027-03"_s).first();
    // The row read back is exactly the row stored, earlier form included.
    QCOMPARE(read.row(), row);
    const Payment::Field asField = Payment::Field(Schema::payments().fieldIndex(field));
    Payment value = payment(u"1"_s, u"2027-03"_s);
    // A payment given the current form of the value through setText; each numeric member read from
    // the earlier form must equal its own.
    value.setText(asField, written);
    QCOMPARE(read.basicPay, value.basicPay);
    QCOMPARE(read.hra, value.hra);
    QCOMPARE(read.da, value.da);
    QCOMPARE(read.leaves, value.leaves);
    QCOMPARE(read.providentFund, value.providentFund);
    QCOMPARE(read.finalSalary, value.finalSalary);
    QCOMPARE(read.hraRate, value.hraRate);
    QCOMPARE(read.daRate, value.daRate);
    QCOMPARE(read.pfRate, value.pfRate);

    // Corrected in another field, it changes there alone; the stored row is
    // what the correction was made from.
    Payment corrected = read;
    corrected.name = u"Asha Rao"_s;
    // rewrite gets the payment as read and as corrected; only the name differs between them, so
    // the field's earlier form must stay as stored while ename changes.
    PaymentStore::rewrite(*mDatabase, key, read, corrected);
    rows.refresh();
    QCOMPARE(rows.value(field), stored);
    QCOMPARE(rows.value(u"ename"_s), u"Asha Rao"_s);
}

void TestPaymentStore::yearToDateSumsTheMonthsWhateverTheirForm_data()
{
    // An amount of the second payment as an earlier version stored it: the
    // database cannot sum it, the payments are then read one by one.
    QTest::addColumn<QString>("hraStored");
    QTest::newRow("all written plainly") << u"1000.5"_s;
    QTest::newRow("an earlier form") << u"1000.500"_s;
}

// Arrears count in the month paid; months outside the range and other
// employees do not.
void TestPaymentStore::yearToDateSumsTheMonthsWhateverTheirForm()
{
    QFETCH(QString, hraStored);
    const TableSchema &table = Schema::payments();
    // Fills amounts in the order basic pay, grade pay, hra, da, leaves deduction, pf, tds, leave
    // kind; a shorter list leaves the remaining fields empty.
    const auto paid = [&](const QString &id, const QString &month, const QStringList &amounts) {
        QStringList row = payment(id, month).row();
        const QStringList fields{u"basic pay"_s, u"grade pay"_s, u"hra"_s, u"da"_s,
                                 u"leaves deduction"_s, u"pf"_s, u"tds"_s, u"leave kind"_s};
        for (int at = 0; at < amounts.size(); ++at)
            row[table.fieldIndex(fields.at(at))] = amounts.at(at);
        PaymentStore::storeOne(*mDatabase, Payment::fromRow(row));
    };
    paid(u"1"_s, u"2026-03"_s, {u"90000"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"1"_s, u"500"_s});
    paid(u"1"_s, u"2026-04"_s,
         {u"20000"_s, u"2000"_s, hraStored, u"0"_s, u"100"_s, u"2400"_s, u"9100"_s});
    paid(u"1"_s, u"2026-05"_s,
         {u"0"_s, u"0"_s, u"0"_s, u"500.25"_s, u""_s, u"-60"_s, u""_s, u"arrears"_s});
    paid(u"2"_s, u"2026-05"_s, {u"30000"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"3600"_s});

    const QHash<QString, PaymentStore::YearToDate> year =
        PaymentStore::yearToDateOf(*mDatabase, u"2026-04"_s, u"2026-05"_s);
    QCOMPARE(year.size(), 2);
    QCOMPARE(year.value(u"1"_s).gross.text(), u"23400.75"_s);
    QCOMPARE(year.value(u"1"_s).tds.text(), u"9100"_s);
    QCOMPARE(year.value(u"1"_s).providentFund.text(), u"2340"_s);
    QCOMPARE(year.value(u"2"_s).gross.text(), u"30000"_s);
    // Naming an employee limits the result to that one.
    QCOMPARE(PaymentStore::yearToDateOf(*mDatabase, u"2026-04"_s, u"2026-05"_s, u"2"_s).keys(),
             QList<QString>{u"2"_s});
    // The latest month's pay, arrears aside, is April's.
    const PaymentStore::MonthPay latest =
        PaymentStore::latestPayOf(*mDatabase, u"2026-04"_s, u"2026-05"_s).value(u"1"_s);
    QCOMPARE(latest.payMonth, u"2026-04"_s);
    // May's row is arrears, so April's 22900.5 is the latest pay.
    QCOMPARE(latest.gross.text(), u"22900.5"_s);
}

QTEST_GUILESS_MAIN(TestPaymentStore)
#include "tst_paymentstore.moc"
