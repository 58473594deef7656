#pragma once

#include "money.h"

#include <QList>
#include <QStringList>
#include <QString>

namespace corvane {

class Database;

// The month's salary transfer to the bank: a line for each payment of the
// month with its net pay, to the account the employee's statutory details
// name. The employees' records are read as they now stand, once for the
// month, beside its payments.
namespace BankTransfer {

// A name as banks take it: letters, digits, spaces and "." only (anything
// else becomes a space, runs of spaces one), at most 40 characters.
QString bankName(const QString &name);
inline constexpr int longestBankName = 40;

struct Line
{
    QString employeeId;
    // As the bank takes it.
    QString name;
    QString account;
    QString ifsc;
    // The payment's net pay: its final salary.
    Money amount;
    // "Salary March 2027", or "Arrears March 2027" for arrears paid in it.
    QString narration;
};

// A payment whose net pay the file cannot carry, with the reason.
struct Unpayable
{
    QString employeeId;
    QString name;
    Money amount;
    QString reason;

    // "7 Ravi Kumar (25,000.00): Bank Account "12" is not 9 to 18 digits"
    QString text() const;
};

// Which of the month's payments are transferred.
enum class Payments { All, Salary, Arrears };

struct Transfer
{
    QString payMonth;
    QList<Line> lines;
    // Lacking a valid account or IFSC, or no longer in the register: listed
    // before anything is written, and left out only by the operator's choice.
    QList<Unpayable> unpayable;
    // A net pay of nil or less (a whole month unpaid, a recovery): nothing
    // to transfer. They are named, never written.
    QList<Unpayable> nothingToPay;
    // The net pay of the same payments as the register totals it.
    Money registerNet;

    Money total() const;
    Money unpayableTotal() const;
    // What was written, once it was: the count and total, whether the total
    // equals the register's net pay (or by how much it differs), then each
    // payment left out and each with nothing to pay, a line each.
    QStringList summary() const;
};

// The transfer of the month's payments (YYYY-MM), in the order of the
// employees' ids and, within one, the order stored.
Transfer transferOf(const Database &database, const QString &payMonth,
                    Payments which = Payments::All);

} // namespace BankTransfer

} // namespace corvane
