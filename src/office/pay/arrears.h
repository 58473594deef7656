#pragma once

#include "money.h"
#include "payarithmetic.h"
#include "paymentof.h"
#include "statutorypay.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace corvane {

class Database;

// Arrears: what rates that took effect from a month already paid owe for
// it. A month's payment is worked out again at the rates now in force for
// its month, from the same basic pay, grade pay and leave, and the
// difference is paid later as one arrears payment per employee (leave kind
// "arrears", the months it covers in `arrears of`). The statutory shares
// are worked out again by the rules now in force for the month too, and
// their differences paid with the rest: a share a payment did not hold was
// not taken. Once an arrears payment
// covers a month, the month counts as paid at that payment's rates, so a
// second run at the same rates finds nothing to pay.
namespace Arrears {

// What the rates now in force owe one employee for one month (negative
// amounts when they are lower than those paid).
struct Line
{
    QString employeeId; // as stored
    QString name;
    QString designation;
    QString month; // YYYY-MM
    // The rates the month is brought to, and those it stood at before.
    Pay::Rates rates;
    Pay::Rates paidRates;
    Money da;
    Money hra;
    Money leaveDeduction;
    Money providentFund;
    Money finalSalary;
    // The differences of the statutory shares, each empty where neither the
    // payment nor the month worked out again holds it.
    Pay::StatutoryPart statutory;
};

struct Totals
{
    int employees = 0;
    Money da;
    Money hra;
    Money leaveDeduction;
    Money providentFund;
    // The differences of the deductions beside PF; nothing where no line has them.
    Money esi;
    Money professionalTax;
    Money finalSalary;
};

using RulesOf = std::function<MonthRules(const QString &month)>;

// The arrears of the months from `firstMonth` to `lastMonth` (YYYY-MM), by
// employee (in id order) and month, from `payments` (in the order stored:
// the months' payments and every arrears payment that may cover them), for
// the employees of `staff` (by id) as they are now; one no longer there is
// worked out without their statutory details.
// Payments whose amounts do not read are left out. `step` runs now and then with the payments done, and may throw to stop.
QList<Line> workOut(const QList<Payment> &payments, const QString &firstMonth,
                    const QString &lastMonth, const RulesOf &rulesOf,
                    const QHash<QString, PayEmployee> &staff = {},
                    const std::function<void(int done, int total)> &step = {});
Totals totalsOf(const QList<Line> &lines);
// "DA 1,890.00, HRA 420.00, Leave Deduction 115.50, PF -798.00, Final Salary 2,992.50"
QString amountsText(const Totals &totals);
// The lines of each employee in turn, as the lines list them: one employee's
// months stand together.
QList<QList<Line>> byEmployee(const QList<Line> &lines);

// The payments that pay the lines in the moment's month: one per employee,
// or one per set of rates when the months it covers were brought to
// different rates (each payment records the rates its months now stand at).
QList<Payment> payments(const QList<Line> &lines, const PaymentMoment &moment);

// The months an arrears payment covers, as stored in `arrears of`.
QString storedMonths(const QStringList &months);
QStringList monthsOf(const QString &arrearsOf);
// "July 2026 to September 2026", or "July 2026, September 2026" when the
// months do not follow on.
QString monthsTitle(const QString &arrearsOf);

// As stored now in the database, at the rates in force for each month, with
// the database's change mark before they were read.
struct Due
{
    QList<Line> lines;
    QByteArray mark;
};
Due due(const Database &database, const QString &firstMonth, const QString &lastMonth,
        const std::function<void(int done, int total)> &step = {});
// Stores the arrears payments of those months in `moment`'s month, while
// nobody else can store payments. When anything was stored since `shown`
// was worked out (its mark moved), they are worked out again, and nothing is
// stored when they are no longer what was shown (another workstation paid
// some of them, or a rate changed meanwhile): throws Failure. Returns how
// many payments were stored.
int store(const Database &database, const QString &firstMonth, const QString &lastMonth,
          const PaymentMoment &moment, const Due &shown,
          const std::function<void(int stored, int total)> &step = {});

} // namespace Arrears

} // namespace corvane
