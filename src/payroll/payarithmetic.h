#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace corvane::Pay {

// A month's pay in single-precision amounts. Intermediate results are
// computed in double precision and rounded to single precision exactly
// where the pay rules round; anything that is not a finite amount throws
// Failure.

// Reads an amount written in the locale's number format; empty or
// non-numeric text throws.
float readAmount(const QString &text, const QLocale &locale = QLocale());
// Reads unpaid leave days: halves round to the even neighbour (2.5 counts as
// 2); only 0 to 30 days are accepted, since more would make the pay negative
// and fewer would raise it.
int readLeaveDays(const QString &text, const QLocale &locale = QLocale());
// The shortest text of at most seven significant digits, without grouping
// or trailing zeros, in exponent form from 10^7 upward (1.234568E+07).
QString writeAmount(float amount, const QLocale &locale = QLocale());

float dearnessAllowance(float basicPay, float gradePay);
float houseRentAllowance(float basicPay, float gradePay);
float totalAmount(float basicPay, float gradePay, float hra, float da);

struct LeaveDeduction
{
    float total;
    float deduction;
};
// A month counts as 30 days: the per-day rate of the total, times the days.
LeaveDeduction deductLeave(float total, int days);

float providentFund(float total);
float finalSalary(float total, float providentFund);

// The rates the functions above apply, in percent, as a payment records them.
inline constexpr char16_t daRatePercent[] = u"12.5";
inline constexpr char16_t hraRatePercent[] = u"15";
inline constexpr char16_t pfRatePercent[] = u"12";

// The sum of amounts as written (texts that are not a number count as
// nothing), for totals: to the paisa, without grouping or trailing zeros.
// Totals of a large staff pass 10^7, where writeAmount() would switch to
// exponent form.
QString writeSum(const QStringList &amounts, const QLocale &locale = QLocale());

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
};

enum class Amount { None, Hra, Da, Total, LeaveDeduction, ProvidentFund, FinalSalary };

// The first amount, top to bottom, that differs from what its button would
// write from the amounts above it (with unpaid leave, the leave deduction
// button writes the reduced total too); None when the payment adds up.
// Unreadable basic or grade pay throws.
Amount firstAmountOutOfStep(const ShownPayment &shown, const QLocale &locale = QLocale());

} // namespace corvane::Pay
