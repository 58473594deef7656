#include "incometax.h"

#include "paymonth.h"

#include <algorithm>

namespace corvane::IncomeTax {

namespace {

constexpr auto nearest = Money::ToRupee::Nearest;

Money inRupees(Money amount)
{
    return amount.dividedInRupees(1, nearest);
}

// Each slab's rate of the part of the income within it. The income is whole
// rupees, so at the usual rates (whole percents) every part's tax is exact.
Money taxOnSlabs(Money taxable, const QList<IncomeTaxSlab> &slabs)
{
    Money tax;
    Money below;
    for (const IncomeTaxSlab &slab : slabs) {
        const Money top = slab.upTo ? std::min(taxable, *slab.upTo) : taxable;
        if (top > below)
            tax += (top - below).percent(slab.rate);
        if (!slab.upTo || taxable <= *slab.upTo)
            break;
        below = std::max(below, *slab.upTo);
    }
    return inRupees(tax);
}

} // namespace

YearTax annualTax(Money taxableIncome, const IncomeTaxRules &rules)
{
    YearTax tax;
    tax.taxable = inRupees(std::max(taxableIncome, Money()));
    tax.onSlabs = taxOnSlabs(tax.taxable, rules.slabs);
    if (tax.taxable <= rules.rebateLimit) {
        tax.rebate = std::min(tax.onSlabs, inRupees(rules.rebateMost));
    } else if (rules.rebateMost > Money()) {
        // Just above the limit the tax would otherwise jump by more than the
        // income does: it never takes more than the income above the limit.
        const Money above = tax.taxable - inRupees(rules.rebateLimit);
        tax.relief = std::max(tax.onSlabs - above, Money());
    }
    const Money beforeCess = tax.onSlabs - tax.rebate - tax.relief;
    tax.cess = beforeCess.percentInRupees(rules.cessRate, nearest);
    tax.total = beforeCess + tax.cess;
    return tax;
}

Money projectedTaxable(const TdsMonth &month, const IncomeTaxRules &rules)
{
    const Money salary = month.paidSoFar + month.monthPay + month.arrears
                         + month.payAhead.value_or(month.monthPay)
                               .times(std::max(month.monthsRemaining, 0));
    return std::max(salary + month.otherIncome - rules.standardDeduction, Money());
}

Money monthlyTds(const TdsMonth &month, const IncomeTaxRules &rules)
{
    const Money tax = annualTax(projectedTaxable(month, rules), rules).total;
    const Money due = tax - month.deductedSoFar - month.previousEmployerTds;
    if (due <= Money())
        return {};
    return due.dividedInRupees(std::max(month.monthsRemaining, 0) + 1, nearest);
}

int monthsRemainingAfter(const QString &payMonth, const QString &lastMonth)
{
    const QDate month = PayMonth::firstDay(payMonth);
    if (!month.isValid())
        return 0;
    const int march = month.month() >= 4 ? month.year() + 1 : month.year();
    QDate last(march, 3, 1);
    const QDate leaving = PayMonth::firstDay(lastMonth);
    if (leaving.isValid())
        last = std::min(last, leaving);
    const int months = (last.year() - month.year()) * 12 + last.month() - month.month();
    return std::max(months, 0);
}

} // namespace corvane::IncomeTax
