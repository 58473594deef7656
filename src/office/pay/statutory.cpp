/*
 * Applies the office's dated statutory rules to one month's pay. It picks the professional tax
 * slabs in force for a state and gender, decides whether a member still has the pension and which
 * ESI contribution period a month falls in, and splits PF wages and gross pay into shares rounded
 * to whole rupees. slabsInForce orders the slabs that professionalTax then searches. Pay months
 * are YYYY-MM text, so comparing them as strings orders them by date.
 */
#include "statutory.h"

#include "paymonth.h"

#include <algorithm>

namespace corvane::Statutory {

namespace {

// PF shares round to the nearest rupee; the ESI shares below round up.
constexpr auto nearest = Money::ToRupee::Nearest;

} // namespace

QList<TaxSlab> slabsInForce(const QList<TaxSlab> &slabs, const QString &state,
                            const QString &gender, const QString &payMonth)
{
    // The employee's own gender is tried first, then the empty gender of the state's slabs for
    // everyone; the first kind with any slab in force wins.
    for (const QString &kind : {gender, QString()}) {
        // Starts empty, so the first matching month replaces it.
        QString newest;
        for (const TaxSlab &slab : slabs)
            if (slab.state == state && slab.gender == kind && slab.fromMonth <= payMonth)
                newest = std::max(newest, slab.fromMonth);
        // This kind has nothing in force yet: try the slabs for everyone.
        if (newest.isEmpty())
            continue;
        QList<TaxSlab> inForce;
        for (const TaxSlab &slab : slabs)
            if (slab.state == state && slab.gender == kind && slab.fromMonth == newest)
                inForce << slab;
        // Lowest limit first; the slab without one last.
        std::sort(inForce.begin(), inForce.end(), [](const TaxSlab &a, const TaxSlab &b) {
            // A slab without a limit never goes first, so it ends up after every slab that has
            // one; for example, limits 10000, none and 7500 sort to 7500, 10000, none.
            if (!a.upTo)
                return false;
            return !b.upTo || *a.upTo < *b.upTo;
        });
        return inForce;
    }
    return {};
}

bool hasPension(const QDate &birthDate, const QString &payMonth, const PfRules &rules)
{
    if (!birthDate.isValid())
        return true;
    // With an end age of 58 and a birth on 1966-03-15, the last month is 2024-03: pay month
    // 2024-03 keeps the pension and 2024-04 does not.
    const QDate lastMonth = birthDate.addYears(rules.epsEndAge);
    const QDate month = PayMonth::firstDay(payMonth);
    // A pay month that does not read keeps the pension.
    return !month.isValid()
           || month <= QDate(lastMonth.year(), lastMonth.month(), 1);
}

PfShares pfShares(Money pfWages, bool onFullWages, bool pension, const PfRules &rules)
{
    PfShares shares;
    const Money capped = std::min(pfWages, rules.wageCeiling);
    shares.epfWages = onFullWages ? pfWages : capped;
    shares.epsWages = pension ? capped : Money();
    shares.edliWages = capped;
    // For PF wages of 12000 under the ceiling, employee and employer at 12 % and EPS at 8.33 %:
    // the employee pays 1440, EPS is 999.60 rounded to 1000, and the employer's PF is 1440 − 1000
    // = 440. Without the pension, EPS is 0 and all of the employer's share goes to PF.
    shares.employee = shares.epfWages.percentInRupees(rules.employee, nearest);
    shares.eps = std::min(shares.epsWages.percentInRupees(rules.eps, nearest), rules.epsCap);
    shares.epfEmployer = shares.epfWages.percentInRupees(rules.employer, nearest) - shares.eps;
    shares.edli = shares.edliWages.percentInRupees(rules.edli, nearest);
    return shares;
}

QString contributionPeriodStart(const QString &payMonth)
{
    const QDate month = PayMonth::firstDay(payMonth);
    if (!month.isValid())
        return payMonth;
    // 2024-05 gives 2024-04, 2024-11 gives 2024-10, and 2024-02 gives 2023-10. A month that does
    // not read is returned as it was.
    if (month.month() >= 4 && month.month() <= 9)
        return PayMonth::of(QDate(month.year(), 4, 1));
    const int year = month.month() >= 10 ? month.year() : month.year() - 1;
    return PayMonth::of(QDate(year, 10, 1));
}

bool esiCovered(Money grossAtPeriodStart, const EsiRules &rules)
{
    return grossAtPeriodStart <= rules.wageLimit;
}

EsiShares esiShares(Money gross, int daysPaid, const EsiRules &rules)
{
    EsiShares shares;
    shares.employer = gross.percentInRupees(rules.employer, Money::ToRupee::Up);
    // With no days paid there is no daily wage to compare, so the employee pays a share.
    const bool exempt = daysPaid > 0 && gross.dividedBy(daysPaid) <= rules.exemptDailyWage;
    if (!exempt)
        shares.employee = gross.percentInRupees(rules.employee, Money::ToRupee::Up);
    return shares;
}

bool hasTaxSlabs(const QList<TaxSlab> &slabs, const QString &state, const QString &payMonth)
{
    // Gender is not looked at here: any of the state's slabs in force counts.
    return !state.isEmpty() && std::any_of(slabs.begin(), slabs.end(), [&](const TaxSlab &slab) {
        return slab.state == state && slab.fromMonth <= payMonth;
    });
}

Money professionalTax(const QList<TaxSlab> &slabs, const QString &state, const QString &gender,
                      Money gross, const QString &payMonth)
{
    // A pay month that does not read is never February.
    const bool february = PayMonth::firstDay(payMonth).month() == 2;
    for (const TaxSlab &slab : slabsInForce(slabs, state, gender, payMonth))
        if (!slab.upTo || gross <= *slab.upTo)
            return february && slab.february ? *slab.february : slab.monthly;
    return {};
}

} // namespace corvane::Statutory
