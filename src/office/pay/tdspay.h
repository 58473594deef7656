#pragma once

#include "incometax.h"
#include "paymentof.h"
#include "paymentstore.h"

#include <optional>

namespace corvane {

class Database;
struct MonthRules;

// The income tax deducted at source from the payments stored: a month's
// pay takes its share of the year's tax as projected from what the year
// paid so far (incometax.h), an arrears payment the share of the tax its
// amount adds. Nothing is deducted in a month without income tax rules,
// nor from a month's pay worked out again for its arrears.

// The month's TDS of a month's pay whose gross (the total after the leave
// deduction) is `gross`; none where nothing is deducted.
std::optional<Money> tdsOfMonthPay(Money gross, const PayEmployee &employee,
                                   const MonthRules &rules);
// The pay with its TDS taken, the final salary less it.
Pay::Breakdown withIncomeTax(Pay::Breakdown pay, const PayEmployee &employee,
                             const MonthRules &rules);

// The TDS of an arrears payment of `arrears` (its gross) in the month,
// the year's pay projected from the employee's latest month's pay in the
// year (this month's, or until it is paid, the one before); none where
// nothing is deducted.
std::optional<Money> tdsOfArrears(Money arrears, const PaymentStore::MonthPay &latest,
                                  const PayEmployee &employee, const MonthRules &rules);

// The arrears payments to store in the month take their TDS, each from
// what its employee was paid and deducted in the year so far; the final
// salary pays the rest. Nothing is taken while the tds rule is off.
void takeArrearsTds(const Database &database, const QString &payMonth, QList<Payment> &arrears);

// The employee's month of the year's TDS, without this payment's amounts:
// what was paid and deducted in the year up to now, the months remaining
// after the pay month (to a leaver's last), and what they declared for the
// year.
IncomeTax::TdsMonth tdsMonthOf(const PayEmployee &employee, const MonthRules &rules);

} // namespace corvane
