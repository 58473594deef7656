/*
 * Works out a month's pay from basic and grade pay, and checks that a payment shown on the
 * calculator adds up. DA and HRA are percentages of basic plus grade pay. workOut chains them with
 * the total, an optional unpaid-leave deduction, PF on the reduced total and the final salary into
 * a Breakdown. adjustedTo then puts a typed final salary in place of the worked-out one and keeps
 * the difference. firstAmountOutOfStep runs the same helpers over the shown texts, top to bottom,
 * so shown and worked-out amounts share one arithmetic. The readers turn typed or stored texts
 * into days and money, throwing Failure on bad input.
 */
#include "payarithmetic.h"

#include "failure.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane::Pay {

// Parses with the given locale, so the decimal separator follows it. std::nearbyint rounds in the
// current rounding mode, by default halves to even: 2.5 gives 2 and 3.5 gives 4. The range is
// checked after rounding, so 30.4 becomes 30 and is accepted.
int readLeaveDays(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const double typed = locale.toDouble(text, &ok);
    // Non-finite values are stopped before rounding, so the int conversion below only ever sees a
    // value from 0 to 30.
    if (!ok || !std::isfinite(typed))
        throw Failure(u"\"%1\" is not a number of days"_s.arg(text));
    const double days = std::nearbyint(typed);
    if (days < 0 || days > daysInMonth)
        throw Failure(u"%1 leave days cannot be deducted from a month"_s.arg(days));
    return int(days);
}

// A failure from Money::read keeps its reason and gets the field name put before it in the
// explanation. A negative amount uses one text for both, so field "Basic Pay" with text "-5000"
// reads Basic Pay "-5000" is less than 0.
Money readPay(const QString &text, const QString &field, const QLocale &locale)
{
    Money amount;
    try {
        amount = Money::read(text, locale);
    } catch (const Failure &failure) {
        throw Failure(failure.reason(), Failure::Kind::Other, field + u' ' + failure.reason());
    }
    if (amount < Money()) {
        const QString reason = u"%1 \"%2\" is less than 0"_s.arg(field, text);
        throw Failure(reason, Failure::Kind::Other, reason);
    }
    return amount;
}

Money dearnessAllowance(Money basicPay, Money gradePay, const Rates &rates)
{
    // Rounded once on the sum, not per part. For example, basic 50000 plus grade 5000 is 55000,
    // and at the default HRA of 15% that gives 8250.
    return (basicPay + gradePay).percent(rates.da);
}

Money houseRentAllowance(Money basicPay, Money gradePay, const Rates &rates)
{
    return (basicPay + gradePay).percent(rates.hra);
}

Money totalAmount(Money basicPay, Money gradePay, Money hra, Money da)
{
    return basicPay + gradePay + hra + da;
}

// Example: a total of 10000.10 over 30 days is 333.34 a day, and 30 days of that would be
// 10000.20, hence the whole-month case. Five days deduct 1666.70 and leave 8333.40.
LeaveDeduction deductLeave(Money total, int days)
{
    // Thirty times the per-day pay, rounded to the paisa, misses the total
    // by up to fifteen paise either way: a whole month takes the total.
    Money deduction = days >= daysInMonth ? total : total.dividedBy(daysInMonth).times(days);
    // Caps the deduction at a non-negative total, so the remaining total cannot drop below zero. A
    // negative total is passed through without the cap.
    if (total >= Money() && deduction > total)
        deduction = total;
    // The remaining total plus the deduction always equals the total passed in, exactly.
    return {total - deduction, deduction};
}

Money providentFund(Money total, const Rates &rates)
{
    // Taken from the total after any leave deduction, so unpaid days lower PF as well.
    return total.percent(rates.pf);
}

Money finalSalary(Money total, Money providentFund)
{
    return total - providentFund;
}

QString leaveKindText(LeaveKind kind)
{
    switch (kind) {
    case LeaveKind::Paid: return u"paid"_s;
    case LeaveKind::Unpaid: return u"unpaid"_s;
    case LeaveKind::Unrecorded: break;
    }
    // Unrecorded, meaning neither option was chosen, is written as empty text.
    return {};
}

// Paid and Unrecorded leave both keep the undeducted total and zero leave days; only Unpaid
// records days and a deduction. The statutory shares and the adjustment stay at their defaults, so
// the final salary here is the total less PF alone.
Breakdown workOut(Money basicPay, Money gradePay, LeaveKind leaveKind, int unpaidDays,
                  const Rates &rates)
{
    Breakdown pay;
    pay.basicPay = basicPay;
    pay.gradePay = gradePay;
    pay.da = dearnessAllowance(basicPay, gradePay, rates);
    pay.hra = houseRentAllowance(basicPay, gradePay, rates);
    pay.undeductedTotal = totalAmount(basicPay, gradePay, pay.hra, pay.da);
    pay.leaveKind = leaveKind;
    pay.total = pay.undeductedTotal;
    if (leaveKind == LeaveKind::Unpaid) {
        const LeaveDeduction leave = deductLeave(pay.undeductedTotal, unpaidDays);
        pay.leaveDays = unpaidDays;
        pay.leaveDeduction = leave.deduction;
        pay.total = leave.total;
    }
    pay.providentFund = providentFund(pay.total, rates);
    pay.finalSalary = finalSalary(pay.total, pay.providentFund);
    return pay;
}

Breakdown adjustedTo(Breakdown pay, Money finalSalary)
{
    // Taking the old adjustment out first recovers the worked-out salary, so a second call
    // replaces the adjustment rather than adding to it. For example, worked out 40000 and typed
    // 40500 gives +500; typing 39800 next gives 39800 − (40500 − 500) = −200.
    pay.adjustment = finalSalary - (pay.finalSalary - pay.adjustment);
    pay.finalSalary = finalSalary;
    return pay;
}

bool deductionsExceedEarnings(const Breakdown &pay)
{
    return pay.finalSalary < Money();
}

Money sumOf(const QStringList &amounts, const QLocale &locale)
{
    // Texts that readStored cannot read add nothing, so an empty or wholly unreadable list sums to
    // zero.
    Money sum;
    for (const QString &amount : amounts)
        sum += Money::readStored(amount, locale).value_or(Money());
    return sum;
}

QString writeSum(const QStringList &amounts, const QLocale &locale)
{
    return sumOf(amounts, locale).text();
}

QString writeStored(const QString &amount, const QLocale &locale)
{
    const std::optional<Money> read = Money::readStored(amount, locale);
    // A readable amount is rewritten in the current form; anything else comes back unchanged.
    return read ? read->text() : amount;
}

namespace {

QString shownText(const std::optional<Money> &amount)
{
    // An absent share is compared as empty text, matching an empty box.
    return amount ? amount->text() : QString();
}

// Whether PF, ESI, professional tax and TDS show the shares worked out.
bool showsShares(const ShownPayment &shown, const Breakdown &pay)
{
    // Compared as text, as Money::text writes each amount, not as amounts.
    return shown.providentFund == pay.providentFund.text()
           && shown.esi == shownText(pay.statutory.esi)
           && shown.professionalTax == shownText(pay.statutory.professionalTax)
           && shown.tds == shownText(pay.statutory.tds);
}

} // namespace

// Basic and grade pay are read outside any guard, so if they are unreadable the call throws. Every
// later amount is read inside a lambda given to shows, where a Failure counts as out of step. Each
// check works from the shown texts above it, not from worked-out ones, so only the first box that
// differs is reported.
Amount firstAmountOutOfStep(const ShownPayment &shown, const Rates &rates, const QLocale &locale,
                            const Breakdown *withStatutoryShares)
{
    const Money basicPay = Money::read(shown.basicPay, locale);
    const Money gradePay = Money::read(shown.gradePay, locale);
    auto read = [&locale](const QString &text) { return Money::read(text, locale); };
    // Whether the text is what the amount worked out from the texts above it
    // is written as; an amount that cannot be worked out is not.
    auto shows = [&locale](const QString &text, const auto &workedOut) {
        // The worked-out amount is computed inside the try, so an unreadable shown amount or
        // leave-day text marks this amount out of step instead of throwing.
        try {
            return text == workedOut().text();
        } catch (const Failure &) {
            return false;
        }
    };

    if (!shows(shown.hra, [&] { return houseRentAllowance(basicPay, gradePay, rates); }))
        return Amount::Hra;
    if (!shows(shown.da, [&] { return dearnessAllowance(basicPay, gradePay, rates); }))
        return Amount::Da;
    auto undeducted = [&] { return totalAmount(basicPay, gradePay, read(shown.hra), read(shown.da)); };
    // One button writes both the leave deduction and the reduced total, so a wrong value in either
    // reports LeaveDeduction.
    if (shown.unpaidLeave) {
        auto leave = [&] { return deductLeave(undeducted(), readLeaveDays(shown.leaveDays, locale)); };
        if (!shows(shown.leaveDeduction, [&] { return leave().deduction; })
            || !shows(shown.total, [&] { return leave().total; }))
            return Amount::LeaveDeduction;
    } else if (!shows(shown.total, undeducted)) {
        return Amount::Total;
    }
    // With a breakdown, PF, ESI, professional tax and TDS must all match it. Without one, only PF
    // is worked out again, from the shown total.
    if (withStatutoryShares ? !showsShares(shown, *withStatutoryShares)
                            : !shows(shown.providentFund,
                                     [&] { return providentFund(read(shown.total), rates); }))
        return Amount::ProvidentFund;
    // Adds the shown PF and whichever of ESI, professional tax and TDS are non-empty; an empty box
    // means the month takes none.
    auto deductions = [&] {
        Money sum = read(shown.providentFund);
        for (const QString &other : {shown.esi, shown.professionalTax, shown.tds})
            if (!other.isEmpty())
                sum += read(other);
        return sum;
    };
    // A typed final salary stands as typed and is never reported.
    if (!shown.finalSalaryTyped
        && !shows(shown.finalSalary, [&] { return finalSalary(read(shown.total), deductions()); }))
        return Amount::FinalSalary;
    return Amount::None;
}

} // namespace corvane::Pay
