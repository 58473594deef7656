#pragma once

#include "money.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane::Pay {

// A month's pay, every amount exact to the paisa: each component worked out
// from the amounts it needs and rounded once, sums and differences exact, so
// that a payment always adds up. Anything that is not an amount throws
// Failure.

// The rates a month's pay is worked out with, as payments record them.
struct Rates
{
    Rate da = Rate::percent(12, 500'000);
    Rate hra = Rate::percent(15);
    Rate pf = Rate::percent(12);
};

// A month counts as 30 days, whatever the month.
inline constexpr int daysInMonth = 30;

// Reads unpaid leave days: halves round to the even neighbour (2.5 counts as
// 2); only 0 to 30 days are accepted, since more would make the pay negative
// and fewer would raise it.
int readLeaveDays(const QString &text, const QLocale &locale = QLocale());

// Basic pay or grade pay, as a record or a box holds it: an amount of 0 or
// more. Anything else throws Failure whose explanation names the field
// ("Basic Pay \"-5000\" is less than 0"), for the operator to put right.
Money readPay(const QString &text, const QString &field, const QLocale &locale = QLocale());

Money dearnessAllowance(Money basicPay, Money gradePay, const Rates &rates = {});
Money houseRentAllowance(Money basicPay, Money gradePay, const Rates &rates = {});
Money totalAmount(Money basicPay, Money gradePay, Money hra, Money da);

struct LeaveDeduction
{
    Money total;
    Money deduction;
};
// The per-day pay (the total over 30 days, to the paisa) times the days; a
// whole month takes the total exactly, whichever way the per-day pay was
// rounded.
LeaveDeduction deductLeave(Money total, int days);

Money providentFund(Money total, const Rates &rates = {});
Money finalSalary(Money total, Money providentFund);

// How the leave of the month is paid: not said (neither option chosen on the
// calculator), paid in full, or unpaid days deducted.
enum class LeaveKind { Unrecorded, Paid, Unpaid };
QString leaveKindText(LeaveKind kind);

// The statutory shares of a month's pay, each empty where the month's rules
// take none: the PF wages (EPF wages: within the ceiling unless the employee
// is on full wages) with the employer's EPS, EPF and EDLI and the employee's
// part of the PF administration charge, which the statutory PF rule fills;
// the employee's and the employer's ESI, while covered; the professional
// tax of a work state with slabs; and, with any of them, the gross pay for
// the days paid and the unpaid (NCP) days. Only the employee's ESI and the
// professional tax are deducted (with PF, which the breakdown holds).
struct StatutoryPart
{
    std::optional<Money> pfWages;
    std::optional<Money> eps;
    std::optional<Money> epfEmployer;
    std::optional<Money> edli;
    std::optional<Money> pfAdmin;
    std::optional<Money> esi;
    std::optional<Money> esiEmployer;
    std::optional<Money> professionalTax;
    std::optional<int> ncpDays;
    std::optional<Money> gross;
    // The income tax deducted at source: worked out for the payment stored
    // (tdspay.h), never for a month worked out again.
    std::optional<Money> tds = {};

    bool operator==(const StatutoryPart &) const = default;
};

// A month's pay worked out in full, as the calculator's buttons pressed in
// order work it out.
struct Breakdown
{
    Money basicPay;
    Money gradePay;
    Money da;
    Money hra;
    Money undeductedTotal;
    LeaveKind leaveKind = LeaveKind::Unrecorded;
    int leaveDays = 0;
    Money leaveDeduction;
    // After the leave deduction: what PF is worked out from (under the
    // Parts' rule), and the gross pay of the statutory shares.
    Money total;
    Money providentFund;
    StatutoryPart statutory;
    // Typed over the final salary worked out: what it adds (an earning) or
    // takes away (a deduction, negative). Included in the final salary.
    Money adjustment;
    Money finalSalary;

    // PF, ESI, professional tax and TDS: what the final salary takes off the total.
    Money deductions() const
    {
        return providentFund + statutory.esi.value_or(Money())
               + statutory.professionalTax.value_or(Money()) + statutory.tds.value_or(Money());
    }
};
Breakdown workOut(Money basicPay, Money gradePay, LeaveKind leaveKind, int unpaidDays,
                  const Rates &rates = {});
// The same pay with the final salary typed over: the difference to the one
// worked out becomes its adjustment, so that the pay still adds up.
Breakdown adjustedTo(Breakdown pay, Money finalSalary);
// A payment whose deductions exceed its earnings (a negative final salary)
// cannot be paid; only an arrears payment may recover what was overpaid.
bool deductionsExceedEarnings(const Breakdown &pay);
inline constexpr char16_t deductionsExceedEarningsText[] = u"deductions exceed earnings";

// The sum of amounts as stored (texts that are not a number count as
// nothing), written as amounts are.
QString writeSum(const QStringList &amounts, const QLocale &locale = QLocale());
Money sumOf(const QStringList &amounts, const QLocale &locale = QLocale());
// A stored amount as amounts are written now (an earlier version's 7218.234
// shows as 7218.23); a text that is no amount, as it is.
QString writeStored(const QString &amount, const QLocale &locale = QLocale());

// A payment's amounts as the calculator shows them.
struct ShownPayment
{
    QString basicPay;
    QString gradePay;
    QString hra;
    QString da;
    QString total;
    bool unpaidLeave = false;
    QString leaveDays;
    QString leaveDeduction;
    QString providentFund;
    QString finalSalary;
    // Typed over by the operator: it stands as typed.
    bool finalSalaryTyped = false;
    // Deducted too where the month's rules take them; empty where not.
    QString esi = {};
    QString professionalTax = {};
    QString tds = {};
};

enum class Amount { None, Hra, Da, Total, LeaveDeduction, ProvidentFund, FinalSalary };

// The first amount, top to bottom, that differs from what its button would
// write from the amounts above it (with unpaid leave, the leave deduction
// button writes the reduced total too); None when the payment adds up.
// With the pay worked out with its statutory shares, PF, ESI, TDS and
// professional tax are those of it (written by the PF button, all out of
// step as PF), and the final salary takes them all.
// Unreadable basic or grade pay throws.
Amount firstAmountOutOfStep(const ShownPayment &shown, const Rates &rates,
                            const QLocale &locale = QLocale(),
                            const Breakdown *withStatutoryShares = nullptr);

} // namespace corvane::Pay
