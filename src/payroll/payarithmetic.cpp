/*
 * Works out a month's pay amounts from basic and grade pay, and checks shown amounts against them.
 * Each step widens its float inputs to double, computes, and narrows the result through rounded(),
 * so each amount is exactly a float. writeAmount() turns those floats into the texts the
 * calculator shows. firstAmountOutOfStep() works each amount out again from the texts above it and
 * compares texts, not numbers.
 */
#include "payarithmetic.h"

#include "failure.h"

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace corvane::Pay {

namespace {

// r(...): rounds to single precision; an overflow is a failure.
float rounded(double value)
{
    const float result = float(value);
    // Any result that is not a finite float throws, so no NaN or infinity reaches an amount.
    if (!std::isfinite(result))
        throw Failure(u"the amount is out of range"_s);
    return result;
}

double readNumber(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        throw Failure(u"\"%1\" is not a number"_s.arg(text));
    return value;
}

} // namespace

float readAmount(const QString &text, const QLocale &locale)
{
    return rounded(readNumber(text, locale));
}

int readLeaveDays(const QString &text, const QLocale &locale)
{
    const double days = std::nearbyint(readNumber(text, locale));
    // The range is checked after rounding: 30.4 becomes 30 and passes, and 30.6 becomes 31 and
    // throws. -0.4 becomes -0, which is not below 0, and reads as 0 days.
    if (days < 0 || days > 30)
        throw Failure(u"%1 leave days cannot be deducted from a month"_s.arg(days));
    return int(days);
}

QString writeAmount(float amount, const QLocale &locale)
{
    char text[32];
    // Zero is passed as plain 0.0, so a negative zero never prints as -0. %G drops trailing zeros,
    // so 1713.6f, held as 1713.59997…, prints as 1713.6.
    std::snprintf(text, sizeof text, "%.7G", amount == 0 ? 0.0 : double(amount));
    QString result = QString::fromLatin1(text);
    // Only the decimal point is swapped for the locale's, so 1234.5 becomes 1234,5 where the
    // locale writes a comma.
    result.replace(u'.', locale.decimalPoint());
    return result;
}

float dearnessAllowance(float basicPay, float gradePay)
{
    // 12.5% is worked out as ×125 then ÷1000, each step rounded to a float. Basic 10000 and grade
    // 2000 give 12000 × 125 = 1500000, then 1500.
    return rounded(rounded((double(basicPay) + gradePay) * 125) / 1000);
}

float houseRentAllowance(float basicPay, float gradePay)
{
    return rounded(rounded((double(basicPay) + gradePay) * 15) / 100);
}

float totalAmount(float basicPay, float gradePay, float hra, float da)
{
    return rounded(double(basicPay) + gradePay + hra + da);
}

LeaveDeduction deductLeave(float total, int days)
{
    // The per-day rate is rounded before it is multiplied: 15300 / 30 = 510, so 2 days deduct 1020
    // and leave 14280.
    const float perDay = rounded(double(total) / 30);
    const float deduction = rounded(double(days) * perDay);
    return {rounded(double(total) - deduction), deduction};
}

float providentFund(float total)
{
    return rounded(rounded(double(total) * 12) / 100);
}

float finalSalary(float total, float providentFund)
{
    return rounded(double(total) - providentFund);
}

QString writeSum(const QStringList &amounts, const QLocale &locale)
{
    double sum = 0;
    for (const QString &amount : amounts) {
        bool ok = false;
        const double value = locale.toDouble(amount, &ok);
        if (ok && std::isfinite(value))
            sum += value;
    }
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(sum, 'f', 2);
    // toString with 'f' and 2 always writes a decimal point, so this loop stops there and never
    // eats integer zeros: 1200.00 becomes 1200. here and 1200 below.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(plain.decimalPoint()))
        text.chop(plain.decimalPoint().size());
    // A small negative sum such as -0.004 is written as -0.00, which trims to -0 and is shown as
    // 0.
    return text == u"-0"_s ? u"0"_s : text;
}

Amount firstAmountOutOfStep(const ShownPayment &shown, const QLocale &locale)
{
    // Basic and grade pay are read outside any catch, so unreadable ones throw to the caller
    // rather than marking an amount.
    const float basicPay = readAmount(shown.basicPay, locale);
    const float gradePay = readAmount(shown.gradePay, locale);
    auto read = [&locale](const QString &text) { return readAmount(text, locale); };
    // Whether the text is what the amount worked out from the texts above it
    // is written as; an amount that cannot be worked out is not.
    auto shows = [&locale](const QString &text, const auto &workedOut) {
        try {
            return text == writeAmount(workedOut(), locale);
        } catch (const Failure &) {
            return false;
        }
    };

    // Each amount is worked out lazily inside shows(). A Failure from reading an earlier shown
    // amount, such as an unreadable HRA when the total is checked, therefore counts as out of step
    // instead of escaping.
    if (!shows(shown.hra, [&] { return houseRentAllowance(basicPay, gradePay); }))
        return Amount::Hra;
    if (!shows(shown.da, [&] { return dearnessAllowance(basicPay, gradePay); }))
        return Amount::Da;
    auto undeducted = [&] { return totalAmount(basicPay, gradePay, read(shown.hra), read(shown.da)); };
    if (shown.unpaidLeave) {
        auto leave = [&] { return deductLeave(undeducted(), readLeaveDays(shown.leaveDays, locale)); };
        // With unpaid leave, both the deduction and the reduced total come from one button, so a
        // mismatch in either is reported as LeaveDeduction.
        if (!shows(shown.leaveDeduction, [&] { return leave().deduction; })
            || !shows(shown.total, [&] { return leave().total; }))
            return Amount::LeaveDeduction;
    } else if (!shows(shown.total, undeducted)) {
        return Amount::Total;
    }
    if (!shows(shown.providentFund, [&] { return providentFund(read(shown.total)); }))
        return Amount::ProvidentFund;
    if (!shown.finalSalaryTyped
        && !shows(shown.finalSalary,
                  [&] { return finalSalary(read(shown.total), read(shown.providentFund)); }))
        return Amount::FinalSalary;
    return Amount::None;
}

} // namespace corvane::Pay
