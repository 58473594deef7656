/*
 * Stores, reads and rewrites payments in the payments table, and sums what was paid over a span of
 * months. Storing runs in one write transaction: the table is locked against other writers, the
 * payments are worked out and checked against the pay month, inserted in batches, and then read
 * back by key so that each gets a history entry. Reads build their month conditions with the same
 * month expression the index uses. The year to date is summed by the database in paise and falls
 * back to reading payments one by one when any amount is not written plainly. A rewrite updates
 * only the fields that differ and only while every field still reads as before.
 */
#include "paymentstore.h"

#include "batchinsert.h"
#include "changehistory.h"
#include "database.h"
#include "rights.h"
#include "schema.h"
#include "sqldialect.h"
#include "sqlrun.h"

#include <QSqlError>
#include <QSqlQuery>

#include <span>

using namespace Qt::StringLiterals;

namespace corvane::PaymentStore {

namespace {

// Rows stored between two reports of progress (each of which may cancel).
constexpr int rowsPerProgress = 50;

const TableSchema &payments()
{
    return Schema::payments();
}

QString quoted(const Database &database, const QString &identifier)
{
    return database.dialect().quoted(database.connection(), identifier);
}

// The quoted stored name of a payment field, ready to put into SQL.
QString column(const Database &database, Payment::Field field)
{
    return quoted(database, paymentField(field).storedName());
}

QString fromPayments(const Database &database)
{
    return u" FROM "_s + quoted(database, payments().name);
}

// Spelled as the month's index is, so that a month's payments are found by it.
QString whereMonth(const Database &)
{
    return u" WHERE "_s + QString::fromUtf16(Schema::paymentMonthSql) + u" = ?"_s;
}

// A month's own pay, not the arrears paid in it for earlier months.
QString andMonthsPay(const Database &database)
{
    // COALESCE makes a payment with no leave kind count as the month's pay; without it `NULL <>
    // '…'` is NULL and such rows would drop out.
    return u" AND COALESCE("_s + column(database, Payment::Field::LeaveKind) + u", '') <> '"_s
           + QString::fromUtf16(Payment::arrearsLeaveKind) + u"'"_s;
}

QString columnList(const Database &database)
{
    QStringList columns;
    for (const QString &field : payments().fields)
        columns << quoted(database, field);
    return columns.join(u", "_s);
}

// Throws on the first payment of another month; an empty list passes.
void checkForMonth(const QList<Payment> &toStore, const QString &payMonth)
{
    for (const Payment &payment : toStore)
        if (payment.payMonth != payMonth)
            throw Failure(u"a payment to store is not a payment for %1"_s.arg(payMonth));
}

// MAX over an empty table yields one NULL row, which reads as 0, so the first payment's key is
// compared against 0.
qint64 lastKey(const Database &database)
{
    QSqlQuery query = runSql(database.connection(), u"SELECT MAX("_s + database.dialect().orderKey()
                                                        + u")"_s + fromPayments(database));
    return query.next() ? query.value(0).toLongLong() : 0;
}

// Nobody else writes payments meanwhile (the table is locked against
// writers), so the keys after the last one before are these rows', in order.
qint64 recordHistory(const Database &database, const QList<QStringList> &rows, qint64 lastKeyBefore)
{
    // Starting from the key before means that with no rows the key before is returned.
    qint64 key = lastKeyBefore;
    QSqlQuery keys = runSql(database.connection(),
                            u"SELECT "_s + database.dialect().orderKey() + fromPayments(database)
                                + u" WHERE "_s + database.dialect().orderKey() + u" > ? ORDER BY "_s
                                + database.dialect().orderKey(),
                            {lastKeyBefore});
    QList<ChangeHistory::Change> changes;
    for (const QStringList &payment : rows) {
        // More rows inserted than keys found after the key before means the read-back does not
        // line up with the inserts, so this throws rather than record history against wrong keys.
        if (!keys.next())
            throw Failure(u"the stored payments could not be read back"_s);
        key = keys.value(0).toLongLong();
        changes.append({QString::number(key), ChangeAction::Added,
                        ChangeHistory::addedFields(payments(), payment),
                        ChangeHistory::employeeOf(payments(), payment)});
    }
    ChangeHistory::record(database, payments(), changes);
    return key;
}

// An empty field is stored as an empty text, never as NULL.
QVariant storedValue(const QString &text)
{
    // A null QString would bind as SQL NULL; it is turned into an empty text so that empty fields
    // compare equal to '' later.
    return QVariant(text.isNull() ? u""_s : text);
}

// Keeps every other writer of payments waiting until the transaction ends,
// so that the keys read back after the inserts are theirs.
void lockPayments(const Database &database)
{
    const QSqlDatabase db = database.connection();
    // Runs each statement the dialect gives for this table, in order, on this connection.
    for (const QString &sql : database.dialect().lockAgainstWriters(db, payments()))
        runSql(db, sql);
}

// Inserts the rows in few statements, with their history; returns the key
// of the last.
qint64 insertAll(const Database &database, const QList<Payment> &toStore,
                 const std::function<void(int stored)> &stored)
{
    // Read before any insert, so that every key above it belongs to the rows inserted here; this
    // relies on lockPayments having run in the same transaction.
    const qint64 lastKeyBefore = lastKey(database);
    BatchInsert insert(database.connection(), payments().name, payments().fields);
    QList<QStringList> rows;
    rows.reserve(toStore.size());
    int done = 0;
    for (const Payment &payment : toStore) {
        // The row texts are kept so that the history records exactly what was inserted.
        rows << payment.row();
        for (const QString &value : std::as_const(rows.last()))
            insert.add(storedValue(value));
        // Progress for 120 rows: 50 and 100 here, then 120 after the flush; for 100 rows only 50
        // and 100, since the check after the flush sees no remainder.
        if (++done % rowsPerProgress == 0)
            stored(done);
    }
    insert.flush();
    if (done % rowsPerProgress != 0)
        stored(done);
    return recordHistory(database, rows, lastKeyBefore);
}

} // namespace

// The message names every clashing id, e.g. ids E1 and E2 give "already paid for the month: E1,
// E2".
AlreadyPaid::AlreadyPaid(QStringList employeeIds)
    : Failure(u"already paid for the month: %1"_s.arg(employeeIds.join(u", "_s))),
      mEmployeeIds(std::move(employeeIds))
{}

QByteArray changeMark(const Database &database)
{
    return database.dialect().changeMark(database.connection());
}

// Arrears rows are left out, and ids are trimmed so that callers can compare them with trimmed
// ids.
QSet<QString> paidEmployees(const Database &database, const QString &payMonth)
{
    QSqlQuery query = runSql(database.connection(),
                             u"SELECT "_s + column(database, Payment::Field::EmployeeId)
                                 + fromPayments(database)
                                 + whereMonth(database) + andMonthsPay(database),
                             {payMonth});
    QSet<QString> ids;
    while (query.next())
        ids.insert(query.value(0).toString().trimmed());
    return ids;
}

int paymentCount(const Database &database, const QString &employeeId, const QString &payMonth)
{
    // The values bind in placeholder order: the month from whereMonth first, then the trimmed
    // employee id.
    QSqlQuery query = runSql(database.connection(),
                             u"SELECT COUNT(*)"_s + fromPayments(database) + whereMonth(database)
                                 + andMonthsPay(database) + u" AND "_s
                                 + column(database, Payment::Field::EmployeeId) + u" = ?"_s,
                             {payMonth, employeeId.trimmed()});
    // With no row read the count is 0.
    return query.next() ? query.value(0).toInt() : 0;
}

namespace {

// The payments that pass `where`, each with its key, in the order stored.
QList<StoredPayment> readStoredPayments(const Database &database, const QString &where,
                                        const QString &payMonth)
{
    const QString key = database.dialect().orderKey();
    QSqlQuery query = runSql(database.connection(),
                             u"SELECT "_s + columnList(database) + u", "_s + key
                                 + fromPayments(database) + where + u" ORDER BY "_s + key,
                             {payMonth});
    // Each query column is read as the field at the same position in paymentFields(), so
    // columnList must give the fields in that order; the key is the column after them, at index
    // fields.size().
    const std::span<const PaymentField> fields = paymentFields();
    QList<StoredPayment> read;
    while (query.next()) {
        StoredPayment stored;
        for (int field = 0; field < int(fields.size()); ++field)
            stored.payment.setText(fields[field].field, query.value(field).toString());
        stored.key = query.value(int(fields.size())).toLongLong();
        read << stored;
    }
    return read;
}

} // namespace

QList<Payment> readPayments(const Database &database, const QString &where,
                            const QString &payMonth)
{
    QList<Payment> read;
    // Only the payments are kept; their keys are dropped.
    for (StoredPayment &stored : readStoredPayments(database, where, payMonth))
        read << std::move(stored.payment);
    return read;
}

QList<Payment> paymentsOf(const Database &database, const QString &payMonth)
{
    return readPayments(database, whereMonth(database), payMonth);
}

QList<StoredPayment> storedPaymentsOf(const Database &database, const QString &payMonth)
{
    return readStoredPayments(database, whereMonth(database), payMonth);
}

QList<Payment> paymentsFrom(const Database &database, const QString &firstMonth)
{
    // Only a lower bound: every month from the first given on, including later years.
    return readPayments(database,
                        u" WHERE "_s + QString::fromUtf16(Schema::paymentMonthSql) + u" >= ?"_s,
                        firstMonth);
}

namespace {

// The fields of the payments of months from the first given on, up to the
// end given by `untilEnd` (its comparison and any further condition), in
// the order stored; of one employee only when an id is given.
QSqlQuery paymentsOfMonths(const Database &database, std::span<const Payment::Field> fields,
                           const QString &untilEnd, const QVariantList &months,
                           const QString &employeeId)
{
    QStringList columns;
    for (const Payment::Field field : fields)
        columns << column(database, field);
    const QString month = QString::fromUtf16(Schema::paymentMonthSql);
    // `untilEnd` goes right after the month expression, so it must begin with the comparison (" <
    // ?" or " <= ?"); `months` binds the first month, then the end.
    QString sql = u"SELECT "_s + columns.join(u", "_s) + fromPayments(database) + u" WHERE "_s
                  + month + u" >= ? AND "_s + month + untilEnd;
    QVariantList values = months;
    // The employee condition comes last, so its value is bound after the months.
    if (!employeeId.isEmpty()) {
        sql += u" AND "_s + column(database, Payment::Field::EmployeeId) + u" = ?"_s;
        values << employeeId.trimmed();
    }
    // Ordered by key, i.e. in the order stored; firstGrossOf relies on this to keep each
    // employee's earliest payment.
    return runSql(database.connection(),
                  sql + u" ORDER BY "_s + database.dialect().orderKey(), values);
}

} // namespace

QHash<QString, Money> firstGrossOf(const Database &database, const QString &firstMonth,
                                   const QString &endMonth, const QString &employeeId)
{
    using Field = Payment::Field;
    // The gross, or the amounts that give it in a payment stored before it was kept.
    const Field fields[] = {Field::EmployeeId, Field::Gross, Field::BasicPay, Field::GradePay,
                            Field::Hra,        Field::Da,    Field::LeaveDeduction};
    // The end month is excluded (" < ?"), and so are arrears rows.
    QSqlQuery query = paymentsOfMonths(database, fields,
                                       u" < ?"_s + andMonthsPay(database),
                                       {firstMonth, endMonth}, employeeId);
    QHash<QString, Money> first;
    while (query.next()) {
        const QString id = query.value(0).toString().trimmed();
        // Rows come in stored order, so the first one seen for an employee is kept and later ones
        // are skipped.
        if (first.contains(id))
            continue;
        Payment payment;
        for (int index = 1; index < int(std::size(fields)); ++index)
            payment.setText(fields[index], query.value(index).toString());
        // The stored gross wins; otherwise all four pay parts are needed to work it out, and an
        // employee with neither is left out of the result.
        if (payment.gross) {
            first.insert(id, *payment.gross);
        } else if (payment.basicPay && payment.gradePay && payment.hra && payment.da) {
            first.insert(id, payment.taxableGross());
        }
    }
    return first;
}

namespace {

using Field = Payment::Field;
// The amounts the year to date sums, the leave deduction taken off.
constexpr Field yearAmounts[] = {Field::BasicPay, Field::GradePay, Field::Hra, Field::Da,
                                 Field::LeaveDeduction, Field::ProvidentFund, Field::Tds};

// Positions follow yearAmounts: gross is 0+1+2+3 minus 4 (e.g. 100+20+10+5−3 = 132), tds is 6 and
// provident fund is 5, in YearToDate's order gross, tds, providentFund.
YearToDate yearToDateFrom(std::span<const qint64> paise)
{
    const auto money = [&](int at) { return Money::fromPaise(paise[size_t(at)]); };
    return {money(0) + money(1) + money(2) + money(3) - money(4), money(6), money(5)};
}

// The year to date summed by the database, in paise; none when any amount
// is not written plainly (an earlier version's form), which only reading
// the payments one by one reads.
std::optional<QHash<QString, YearToDate>> summedYearToDate(const Database &database,
                                                           const QString &firstMonth,
                                                           const QString &lastMonth,
                                                           const QString &employeeId)
{
    const SqlDialect &dialect = database.dialect();
    // Each payment gives `e`, and for each amount `pN` (its paise when written plainly, else NULL)
    // and `aN` (its text, '' for NULL).
    QStringList amounts{column(database, Field::EmployeeId) + u" AS e"_s};
    QStringList sums{u"e"_s};
    QStringList unplain;
    for (int at = 0; at < int(std::size(yearAmounts)); ++at) {
        const QString stored = column(database, yearAmounts[at]);
        amounts << u"%1 AS p%2, COALESCE(%3, '') AS a%2"_s.arg(
            dialect.plainAmountInPaise(stored, u'.'), QString::number(at), stored);
        sums << u"CAST(COALESCE(SUM(p%1), 0) AS bigint)"_s.arg(at);
        unplain << u"(a%1 <> '' AND p%1 IS NULL)"_s.arg(at);
    }
    // The last column counts the rows that have some amount with text but no plain paise.
    sums << u"SUM(CASE WHEN %1 THEN 1 ELSE 0 END)"_s.arg(unplain.join(u" OR "_s));
    const QString month = QString::fromUtf16(Schema::paymentMonthSql);
    QString where = u" WHERE "_s + month + u" >= ? AND "_s + month + u" <= ?"_s;
    QVariantList values{firstMonth, lastMonth};
    if (!employeeId.isEmpty()) {
        where += u" AND "_s + column(database, Field::EmployeeId) + u" = ?"_s;
        values << employeeId.trimmed();
    }
    QSqlQuery query = runSql(database.connection(),
                             u"SELECT "_s + sums.join(u", "_s) + u" FROM (SELECT "_s
                                 + amounts.join(u", "_s) + fromPayments(database) + where
                                 + dialect.computedOnce() + u") AS amounts GROUP BY e"_s,
                             values);
    QHash<QString, YearToDate> paid;
    // Column 0 is the id, 1 to 7 the sums and 8 the count of rows that are not plain.
    const int unplainAt = int(std::size(yearAmounts)) + 1;
    while (query.next()) {
        // A single such row for any employee discards the whole result, even the groups already
        // read.
        if (query.value(unplainAt).toLongLong() > 0)
            return std::nullopt;
        qint64 paise[std::size(yearAmounts)];
        for (int at = 0; at < int(std::size(yearAmounts)); ++at)
            paise[at] = query.value(at + 1).toLongLong();
        const YearToDate sum = yearToDateFrom(paise);
        // GROUP BY uses the untrimmed id, so ids that differ only in padding come as separate
        // groups and are added together here under the trimmed id.
        YearToDate &year = paid[query.value(0).toString().trimmed()];
        year = {year.gross + sum.gross, year.tds + sum.tds, year.providentFund + sum.providentFund};
    }
    return paid;
}

} // namespace

QHash<QString, YearToDate> yearToDateOf(const Database &database, const QString &firstMonth,
                                        const QString &lastMonth, const QString &employeeId)
{
    // Any amount not written plainly sends the whole span to the payment-by-payment path below.
    if (std::optional<QHash<QString, YearToDate>> summed =
            summedYearToDate(database, firstMonth, lastMonth, employeeId))
        return *summed;
    const Field fields[] = {Field::EmployeeId, Field::BasicPay,      Field::GradePay,
                            Field::Hra,        Field::Da,            Field::LeaveDeduction,
                            Field::ProvidentFund, Field::Tds};
    // Both bounds are included and arrears are counted, the same rows the summed path reads.
    QSqlQuery query =
        paymentsOfMonths(database, fields, u" <= ?"_s, {firstMonth, lastMonth}, employeeId);
    QHash<QString, YearToDate> paid;
    while (query.next()) {
        Payment payment;
        for (int index = 1; index < int(std::size(fields)); ++index)
            payment.setText(fields[index], query.value(index).toString());
        paid[query.value(0).toString().trimmed()].add(payment);
    }
    return paid;
}

QHash<QString, MonthPay> latestPayOf(const Database &database, const QString &firstMonth,
                                     const QString &lastMonth)
{
    const Field fields[] = {Field::EmployeeId, Field::PayMonth, Field::LeaveKind,
                            Field::BasicPay,   Field::GradePay, Field::Hra,
                            Field::Da,         Field::LeaveDeduction};
    QSqlQuery query = paymentsOfMonths(database, fields, u" <= ?"_s + andMonthsPay(database),
                                       {firstMonth, lastMonth}, {});
    QHash<QString, MonthPay> latest;
    while (query.next()) {
        Payment payment;
        for (int index = 1; index < int(std::size(fields)); ++index)
            payment.setText(fields[index], query.value(index).toString());
        MonthPay &pay = latest[query.value(0).toString().trimmed()];
        // Rows come in stored order, so `>=` lets a later stored payment of the same month replace
        // an earlier one.
        if (payment.payMonth >= pay.payMonth)
            pay = {payment.payMonth, payment.taxableGross()};
    }
    return latest;
}

void YearToDate::add(const Payment &payment)
{
    gross += payment.taxableGross();
    tds += payment.tds.value_or(Money());
    providentFund += payment.providentFund.value_or(Money());
}

void YearToDate::takeOut(const Payment &payment)
{
    // Takes off exactly what add put in, with missing TDS or provident fund counting as zero.
    gross = gross - payment.taxableGross();
    tds = tds - payment.tds.value_or(Money());
    providentFund = providentFund - payment.providentFund.value_or(Money());
}

void store(const Database &database, const QString &payMonth, const QList<Payment> &toStore,
           const std::function<void(int stored)> &stored)
{
    checkForMonth(toStore, payMonth);
    // Runs inside storeWorkedOut's transaction after the lock, so the paid set it checks cannot
    // change before the inserts.
    const auto unpaid = [&] {
        const QSet<QString> paid = paidEmployees(database, payMonth);
        QStringList clashes;
        for (const Payment &payment : toStore)
            if (paid.contains(payment.employeeId.trimmed()))
                clashes << payment.employeeId;
        if (!clashes.isEmpty())
            throw AlreadyPaid(clashes);
        return toStore;
    };
    storeWorkedOut(database, payMonth, unpaid, stored);
}

int storeWorkedOut(const Database &database, const QString &payMonth,
                   const std::function<QList<Payment>()> &workOut,
                   const std::function<void(int stored)> &stored)
{
    // The right is checked before any transaction is opened.
    Rights::require(Right::StorePayments);
    int count = 0;
    database.inWriteTransaction([&] {
        lockPayments(database);
        const QList<Payment> toStore = workOut();
        // Checked again because `workOut` may return payments other than the ones store checked.
        checkForMonth(toStore, payMonth);
        if (!toStore.isEmpty())
            insertAll(database, toStore, stored);
        // An empty list inserts nothing and returns 0.
        count = int(toStore.size());
    });
    return count;
}

qint64 storeOne(const Database &database, const Payment &payment)
{
    Rights::require(Right::StorePayments);
    qint64 key = 0;
    database.inWriteTransaction([&] {
        lockPayments(database);
        // The key returned is that of the single row inserted, as read back by recordHistory.
        key = insertAll(database, {payment}, [](int) {});
    });
    return key;
}

void rewrite(const Database &database, qint64 key, const Payment &paymentBefore,
             const Payment &paymentAfter)
{
    Rights::require(Right::StorePayments);
    const QStringList before = paymentBefore.row();
    const QStringList after = paymentAfter.row();
    const QSqlDatabase db = database.connection();
    QStringList assignments, unchanged;
    QVariantList newValues, readValues;
    QList<FieldChange> changes;
    for (int field = 0; field < payments().fields.size(); ++field) {
        const QString column = quoted(database, payments().fields.at(field));
        // Every field is compared, changed or not, as text with NULL read as '', the same form
        // storedValue writes.
        unchanged << u"COALESCE(CAST("_s + column + u" AS TEXT), '') = ?"_s;
        readValues << storedValue(before.value(field));
        if (before.value(field) == after.value(field))
            continue;
        assignments << column + u" = ?"_s;
        newValues << storedValue(after.value(field));
        changes.append({payments().fields.at(field), before.value(field), after.value(field)});
    }
    // When nothing differs, no transaction is opened and no history is written.
    if (changes.isEmpty())
        return;
    database.inWriteTransaction([&] {
        // The values bind in placeholder order: the new values, then the key, then the values read
        // before.
        const QSqlQuery update = runSql(db, u"UPDATE "_s + quoted(database, payments().name)
                                                + u" SET "_s + assignments.join(u", "_s)
                                                + u" WHERE "_s + database.dialect().orderKey()
                                                + u" = ? AND "_s + unchanged.join(u" AND "_s),
                                        newValues + QVariantList{key} + readValues);
        // No row matches when the payment is gone or any of its fields no longer reads as it did
        // before.
        if (update.numRowsAffected() != 1)
            throw Failure(u"payment %1 was changed meanwhile"_s.arg(key), Failure::Kind::Changed,
                          u"Another user changed this payment meanwhile; nothing was stored."_s);
        ChangeHistory::record(database, payments(),
                              {{QString::number(key), ChangeAction::Changed, changes,
                                ChangeHistory::employeeOf(payments(), after)}});
    });
}

} // namespace corvane::PaymentStore
