#pragma once

#include "dates.h"
#include "incometaxrules.h"
#include "payarithmetic.h"
#include "paymentof.h"
#include "paymentstore.h"
#include "statutoryrules.h"

#include <QHash>
#include <QString>

namespace corvane {

class Database;

// Everything a month's pay is worked out with, read once for a pay run: the
// rates, the statutory rules and, while the office is covered by ESI, the
// gross pay each employee's coverage for the contribution period is decided
// by. Made from rates alone, it takes no statutory share.
struct MonthRules
{
    MonthRules() = default;
    MonthRules(const Pay::Rates &payRates) : rates(payRates) {}

    QString payMonth;
    Pay::Rates rates;
    StatutoryRules statutory;
    // By employee id: the gross of their first payment stored in the
    // contribution period before this month.
    QHash<qint64, Money> grossAtPeriodStart;
    // The birth dates the pension goes by, read as stored dates are (and
    // the dates of leaving the TDS goes by).
    StoredDates birthDates;
    // While income tax is deducted (the tds rule), the rules of the month's
    // financial year, none in a year before the office's earliest; with
    // them, what each employee was paid and deducted in the year so far,
    // the month's earlier payments included, by employee id. Read only to
    // store a month's pay.
    std::optional<IncomeTaxRules> incomeTax;
    QHash<qint64, PaymentStore::YearToDate> paidInYear;
};

// The rates and statutory rules in force for a pay month (YYYY-MM), without
// anyone's ESI coverage. Throws Failure when a rate or rule does not read.
MonthRules monthRulesInForce(const Database &database, const QString &payMonth);
// The same with the ESI coverage and the year's pay so far (for the TDS) of
// every employee, as a pay run pays the month; with an employee id, of that
// employee alone (the calculator's one payment).
MonthRules monthRulesToPay(const Database &database, const QString &payMonth,
                           const QString &employeeId = {});

// Whether ESI is taken from the employee's gross this month: the office is
// covered, and the gross the period started with (or, with none, this
// month's) is within the wage limit.
bool esiCoveredIn(const MonthRules &rules, qint64 employeeId, Money gross);

// The pay with the statutory shares the month's rules take: PF by the
// statutory rule (in place of the rate of the total), ESI when covered, the
// professional tax of the employee's work state when it has slabs, the
// employer's contributions; the final salary takes the deductions. Under
// rules that take none, the pay is returned as it was.
Pay::Breakdown withStatutoryShares(Pay::Breakdown pay, const PayEmployee &employee,
                                   const MonthRules &rules, bool esiCovered);

// A month's pay worked out as the calculator's buttons and the pay run work
// it out, the statutory shares and the TDS included.
Pay::Breakdown workOutPay(const PayEmployee &employee, Money basicPay, Money gradePay,
                          Pay::LeaveKind leaveKind, int unpaidDays, const MonthRules &rules);

} // namespace corvane
