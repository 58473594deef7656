#pragma once

#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The statutory shares of a month's pay: the provident fund (PF, with its
// pension scheme EPS and its insurance EDLI) and the employees' state
// insurance (ESI). The rules are the office's dated rows of the month; these
// functions only apply them. Each share is rounded once to the whole rupee
// as its rule says.
namespace corvane::Statutory {

struct PfRules
{
    // PF wages above it are not counted, unless the member is on full wages.
    Money wageCeiling;
    Rate employee;
    // The employer's share goes to the pension scheme at this rate, at most
    // epsCap a month, and the rest of it to the member's PF.
    Rate employer;
    Rate eps;
    Money epsCap;
    Rate edli;
    // The member's pension ends with the month after the one they turn this.
    int epsEndAge = 0;
};

struct PfShares
{
    Money epfWages;
    Money epsWages;
    Money edliWages;
    // Deducted from the member's pay.
    Money employee;
    // The employer's: to the pension scheme, to the member's PF, to EDLI.
    Money eps;
    Money epfEmployer;
    Money edli;
};

// Whether a member born on this day still has EPS in this pay month (YYYY-MM).
bool hasPension(const QDate &birthDate, const QString &payMonth, const PfRules &rules);

// The shares of PF wages (basic + grade pay + DA for the days paid).
PfShares pfShares(Money pfWages, bool onFullWages, bool pension, const PfRules &rules);

struct EsiRules
{
    Rate employee;
    Rate employer;
    // Gross pay above it, at the start of a contribution period, is not covered.
    Money wageLimit;
    // Up to this average daily wage the employee pays no share.
    Money exemptDailyWage;
};

struct EsiShares
{
    Money employee;
    Money employer;
};

// The first month (YYYY-MM) of the contribution period a pay month falls in:
// April to September, October to March.
QString contributionPeriodStart(const QString &payMonth);

// Covered for a whole period when the gross pay at its start was within the limit.
bool esiCovered(Money grossAtPeriodStart, const EsiRules &rules);

// The shares of a covered employee's gross pay for the days paid.
EsiShares esiShares(Money gross, int daysPaid, const EsiRules &rules);

// One slab of a state's professional tax, in force from a month: the tax of
// a month's gross pay up to `upTo` (none: any higher pay), and of February
// where the state asks another amount then. A slab for one gender ("Male",
// "Female") stands before the state's slabs for everyone.
struct TaxSlab
{
    QString state;
    QString gender;
    QString fromMonth;
    std::optional<Money> upTo;
    Money monthly;
    std::optional<Money> february;
};

// The slabs that apply to an employee in a pay month: their gender's where
// the state has any in force, else the state's for everyone; of those, the
// newest in force, lowest limit first and the slab without one last.
QList<TaxSlab> slabsInForce(const QList<TaxSlab> &slabs, const QString &state,
                            const QString &gender, const QString &payMonth);

// Whether the state takes professional tax in the month: it has slabs in
// force then (whose tax may be nil).
bool hasTaxSlabs(const QList<TaxSlab> &slabs, const QString &state, const QString &payMonth);

// The professional tax of a month's gross pay by the slabs in force for the
// state in that month: none where the state has no slabs.
Money professionalTax(const QList<TaxSlab> &slabs, const QString &state, const QString &gender,
                      Money gross, const QString &payMonth);

} // namespace corvane::Statutory
