#pragma once

#include "paymentof.h"
#include "statutorypay.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvane {

class Database;
class RowStore;
struct Employee;

// What paying needs of an employee; none for a row whose id is no whole number.
std::optional<PayEmployee> payEmployeeOf(const Employee &employee);
// The employees of a store over the employees table that can be paid, by id.
QList<PayEmployee> payRunEmployees(const RowStore &employees);
// The employees of the register as they are now that can be paid, by their
// id as payments store it.
QHash<QString, PayEmployee> payEmployeesById(const Database &database);

// One employee's line of a month's pay run: worked out as the calculator's
// buttons would work it out, or the payment stored for the month already.
// Leave days are unpaid days: with none, the employee is paid in full
// (leave kind "paid"), as with "Paid Leave" on the calculator.
struct PayRunLine
{
    enum class State { ToPay, Paid, CannotPay };

    PayEmployee employee;
    State state = State::ToPay;
    int leaveDays = 0;
    // What is paid: the date and time are set when it is stored.
    Payment payment;
    // Of a line that cannot be paid: why ("deductions exceed earnings").
    QString whyNotPaid;
};

// The line of an employee to pay; CannotPay when basic or grade pay is not
// an amount of 0 or more, or when the deductions would exceed the earnings.
PayRunLine lineToPay(const PayEmployee &employee, int leaveDays, const MonthRules &rules = {},
                     const QLocale &locale = QLocale());
// The line of an employee paid already: what the payment stored says.
PayRunLine paidLine(const PayEmployee &employee, const Payment &payment);

// The month's pay run by the month's rules (read once for the run): each
// employee's line, paid ones from the last of their stored payments.
// `step` runs after each line with the number done, and may throw to stop.
QList<PayRunLine> payRun(const QList<PayEmployee> &employees,
                         const QList<Payment> &paymentsOfMonth,
                         const QHash<qint64, int> &leaveDays,
                         const std::function<void(int done)> &step = {},
                         const MonthRules &rules = {});

// The payment a line to pay stores.
Payment paymentOf(const PayRunLine &line, const PaymentMoment &moment);
// The payments of the lines still to pay, all stored at one moment.
QList<Payment> paymentsToPay(const QList<PayRunLine> &lines, const PaymentMoment &moment);

// Puts payments in the order of their employees' ids, keeping the order
// stored for one employee's.
void sortByEmployeeId(QList<Payment> &payments);

struct PayRunTotals
{
    int toPay = 0;
    int cannotPay = 0;
    // Every payment of the month, a second one for an employee included.
    int payments = 0;
    QString toPayFinal;
    QString paidFinal;
};
PayRunTotals payRunTotals(const QList<PayRunLine> &lines, const QList<Payment> &paymentsOfMonth,
                          const QLocale &locale = QLocale());

} // namespace corvane
