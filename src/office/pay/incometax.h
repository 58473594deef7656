#pragma once

#include "incometaxrules.h"
#include "money.h"

#include <QString>

// Income tax on salary: a year's tax by the rules of its financial year, and
// the month's share of it deducted at source (TDS). The rules are the
// office's rows of the year (incometaxrules.h); these functions only apply
// them. Every amount the year's tax prints is a whole rupee, rounded to the
// nearest (halves up).
namespace corvane::IncomeTax {

// The year's tax as Form 16 prints it, line by line.
struct YearTax
{
    // The income the slabs are applied to, in whole rupees.
    Money taxable;
    Money onSlabs;
    // Of a taxable income up to the rebate limit.
    Money rebate;
    // Above the limit: what keeps the tax before cess within the income above it.
    Money relief;
    Money cess;
    // onSlabs - rebate - relief + cess.
    Money total;
};

YearTax annualTax(Money taxableIncome, const IncomeTaxRules &rules);

// What a month's TDS is worked out from: this employer's salary in the
// financial year, and what the employee declared for it.
struct TdsMonth
{
    // The gross taxable salary paid in the year's earlier months, their
    // arrears included (nothing before a joiner's first month).
    Money paidSoFar;
    // This month's pay without arrears: counted for this month and again for
    // each month remaining.
    Money monthPay;
    // Arrears paid this month: counted in this month only.
    Money arrears;
    // The months paid after this one in the year: to March, or to a leaver's
    // last month (none in it), as monthsRemainingAfter counts them.
    int monthsRemaining = 0;
    Money otherIncome;
    Money previousEmployerTds;
    // TDS deducted in the year's earlier months.
    Money deductedSoFar;
    // The pay of each month remaining, where it is not this month's (an
    // arrears payment's month, whose pay is paid apart).
    std::optional<Money> payAhead = {};
};

// The year's projected taxable income (the salary paid and to be paid, and
// the other income, less the standard deduction, never below nil).
Money projectedTaxable(const TdsMonth &month, const IncomeTaxRules &rules);

// The month's TDS: the projected year's tax less what was deducted (here and
// by the previous employer), spread over the months left including this one,
// in whole rupees, never below nil. The last month takes the rest, so that a
// year's TDS adds up to its tax.
Money monthlyTds(const TdsMonth &month, const IncomeTaxRules &rules);

// The months after a pay month (YYYY-MM) up to March of its financial year,
// or up to the last month paid where the employee leaves before then (given
// as YYYY-MM; empty when not leaving).
int monthsRemainingAfter(const QString &payMonth, const QString &lastMonth = {});

} // namespace corvane::IncomeTax
