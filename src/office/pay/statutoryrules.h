#pragma once

#include "statutory.h"

#include <QList>
#include <QString>

#include <span>

namespace corvane {

class Database;

// The statutory rules an office sets from a month on, by the names the
// Statutory tab and --set-statutory know them by.
namespace StatutoryRule {

enum class Kind { PfRule, OnOff, Amount, Rate, Age };

struct Known
{
    const char16_t *name;
    Kind kind;
};

// Every rule, in the order they are shown.
std::span<const Known> known();
const Known *find(const QString &name);

// Why a value is no value of the rule ("esi takes on or off"); empty when it is.
QString refusalOf(const QString &name, const QString &value);

inline constexpr char16_t pfRuleParts[] = u"parts";
inline constexpr char16_t pfRuleStatutory[] = u"statutory";

} // namespace StatutoryRule

// The statutory rules in force for a pay month, as the pay run, the
// calculator and arrears apply them.
struct StatutoryRules
{
    // PF as the Parts took it (a rate of the total after the leave
    // deduction), or by the statutory shares of the PF wages.
    bool statutoryPf = false;
    Statutory::PfRules pf;
    // The administration charge on the PF wages, at least the minimum for
    // the office in a month.
    Rate pfAdmin;
    Money pfAdminMinimum;
    // Whether the office is covered by ESI in the month.
    bool esi = false;
    Statutory::EsiRules esiRules;
    // Every state's slabs of every month; a state without any takes no tax.
    QList<Statutory::TaxSlab> taxSlabs;
    // Whether income tax is deducted at source from the month's pay, by the
    // rules of its financial year (incometaxrules.h).
    bool tds = false;
};

// Read once per pay run: throws Failure naming the rule and month when a
// stored value does not read as its rule's.
StatutoryRules statutoryRulesInForce(const Database &database, const QString &payMonth);

} // namespace corvane
