#pragma once

#include "failure.h"
#include "payment.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace corvane {

class Database;

// A whole month of payments at once, beside the data controls: what the pay
// run and the checks for a second payment need. A month is written YYYY-MM.
namespace PaymentStore {

// The ids, as stored in `eid`, of the employees with a payment for the month
// (arrears paid in it do not count).
QSet<QString> paidEmployees(const Database &database, const QString &payMonth);
// How many payments the employee has for the month, arrears not counted.
int paymentCount(const Database &database, const QString &employeeId, const QString &payMonth);
// Every payment of the month, in the order stored.
QList<Payment> paymentsOf(const Database &database, const QString &payMonth);
// The same, each with its key in the payments table.
struct StoredPayment
{
    qint64 key = 0;
    Payment payment;
};
QList<StoredPayment> storedPaymentsOf(const Database &database, const QString &payMonth);
// Every payment of this month and the later ones, in the order stored.
QList<Payment> paymentsFrom(const Database &database, const QString &firstMonth);

// The gross pay of each employee's first payment (arrears not counted) of
// the months from `firstMonth` up to, not including, `endMonth`, by id as
// stored in `eid`; of the one employee only when an id is given. A payment
// stored before the gross was kept counts its total after the leave
// deduction; one whose amounts do not read is passed over.
QHash<QString, Money> firstGrossOf(const Database &database, const QString &firstMonth,
                                   const QString &endMonth, const QString &employeeId = {});

// What an employee was paid in the months of a financial year so far, as
// the month's TDS and the payslip's year to date count it: the gross pay
// (the total after the leave deduction, arrears included), the TDS and the
// PF deducted.
struct YearToDate
{
    Money gross;
    Money tds;
    Money providentFund;

    // Counts a payment in.
    void add(const Payment &payment);
    // Counts out the amounts of a payment counted in (one about to be
    // rewritten).
    void takeOut(const Payment &payment);
};
// Of the payments of the months from `firstMonth` to `lastMonth`, both
// included, by id as stored in `eid`; of the one employee only when an id
// is given. Summed by the database where every amount is written plainly;
// an amount that does not read counts as nothing.
QHash<QString, YearToDate> yearToDateOf(const Database &database, const QString &firstMonth,
                                        const QString &lastMonth, const QString &employeeId = {});

// An employee's pay of their latest month paid: its gross as above.
struct MonthPay
{
    QString payMonth;
    Money gross;
};
// Of the months from `firstMonth` to `lastMonth`, arrears not counted, by id
// as stored in `eid`.
QHash<QString, MonthPay> latestPayOf(const Database &database, const QString &firstMonth,
                                     const QString &lastMonth);

// The database's change mark: it moves whenever anything is stored, from any
// connection, so that what was worked out from the payments read can be
// told to be still what they give.
QByteArray changeMark(const Database &database);

// Some employees among the payments to store were paid for the month
// meanwhile (from another window or workstation).
class AlreadyPaid : public Failure
{
public:
    explicit AlreadyPaid(QStringList employeeIds);
    const QStringList &employeeIds() const { return mEmployeeIds; }

private:
    QStringList mEmployeeIds;
};

// Stores payments, all for the one month, in one transaction: all of them
// or none. `stored` runs after every few rows with the number stored so far;
// whatever it throws (a cancel) rolls the whole store back and is passed on.
// Throws AlreadyPaid, storing nothing, when any of the employees has a
// payment for the month already.
void store(const Database &database, const QString &payMonth, const QList<Payment> &payments,
           const std::function<void(int stored)> &stored);

// Stores the payments that `workOut` gives, all for the one month, in one
// transaction during which nobody else writes payments: what it works out
// from the payments stored cannot change before they are stored. Returns how
// many were stored; whatever `workOut` or `stored` throws stores nothing.
int storeWorkedOut(const Database &database, const QString &payMonth,
                   const std::function<QList<Payment>()> &workOut,
                   const std::function<void(int stored)> &stored);

// Stores one payment, whoever else was paid for its month (the operator
// said so); returns its key.
qint64 storeOne(const Database &database, const Payment &payment);
// Writes a payment stored before over with a corrected one, the fields that
// differ only. Throws Failure (Changed or Deleted) when the stored row no
// longer reads as `before`: another user changed it meanwhile.
void rewrite(const Database &database, qint64 key, const Payment &before, const Payment &after);

} // namespace PaymentStore

} // namespace corvane
