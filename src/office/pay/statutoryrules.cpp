/*
 * Reads the statutory rules stored for a pay month and checks them. known() pairs each rule name
 * with the kind of value it takes, and refusalOf checks a value against that kind and says why it
 * does not fit. RuleReader holds the month's name-to-value map, so every read passes through
 * refusalOf and throws a Failure naming the rule and the month. statutoryRulesInForce builds
 * StatutoryRules from these reads and adds every stored tax slab, of all states and months, for
 * slabsInForce to filter later.
 */
#include "statutoryrules.h"

#include "failure.h"
#include "paymonth.h"
#include "statutoryrows.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace corvane {

namespace StatutoryRule {

std::span<const Known> known()
{
    // A static array, so the name pointers and the pointers find() returns stay valid for the
    // whole program.
    static constexpr Known all[] = {
        {u"pf-rule", Kind::PfRule},
        {u"pf-ceiling", Kind::Amount},
        {u"pf-employee", Kind::Rate},
        {u"pf-employer", Kind::Rate},
        {u"eps", Kind::Rate},
        {u"eps-cap", Kind::Amount},
        {u"eps-end-age", Kind::Age},
        {u"edli", Kind::Rate},
        {u"pf-admin", Kind::Rate},
        {u"pf-admin-minimum", Kind::Amount},
        {u"esi", Kind::OnOff},
        {u"esi-employee", Kind::Rate},
        {u"esi-employer", Kind::Rate},
        {u"esi-wage-limit", Kind::Amount},
        {u"esi-exempt-daily-wage", Kind::Amount},
        {u"tds", Kind::OnOff},
    };
    return all;
}

const Known *find(const QString &name)
{
    // A linear search by exact name; an unknown name gives nullptr.
    for (const Known &rule : known())
        if (name == QStringView(rule.name))
            return &rule;
    return nullptr;
}

QString refusalOf(const QString &name, const QString &value)
{
    const Known *rule = find(name);
    if (!rule)
        return u"There is no statutory rule \"%1\"."_s.arg(name);
    // Surrounding spaces are ignored only for the check; text() still returns the value as stored.
    const QString text = value.trimmed();
    switch (rule->kind) {
    case Kind::PfRule:
        if (text == QStringView(pfRuleParts) || text == QStringView(pfRuleStatutory))
            return {};
        return u"%1 takes parts or statutory."_s.arg(name);
    case Kind::OnOff:
        if (text == u"on"_s || text == u"off"_s)
            return {};
        return u"%1 takes on or off."_s.arg(name);
    case Kind::Age: {
        bool whole = false;
        // Only a whole number counts: "58.5" or an empty value is refused.
        const int age = text.toInt(&whole);
        if (whole && age >= 14 && age <= 100)
            return {};
        return u"%1 takes an age from 14 to 100."_s.arg(name);
    }
    case Kind::Amount: {
        const std::optional<Money> amount = Money::readStored(text);
        // A negative amount is refused even when it reads.
        if (amount && *amount >= Money())
            return {};
        return u"%1 takes an amount of 0 or more."_s.arg(name);
    }
    case Kind::Rate:
        try {
            // Rate::read throws Failure for a rate it does not take; the throw is turned into the
            // message here.
            Rate::read(text);
            return {};
        } catch (const Failure &) {
            return u"%1 takes a rate from 0 to 100."_s.arg(name);
        }
    }
    // Reached only by a kind that no case above handles.
    return {};
}

} // namespace StatutoryRule

namespace {

class RuleReader
{
public:
    RuleReader(QMap<QString, QString> values, QString payMonth)
        : mValues(std::move(values)), mPayMonth(std::move(payMonth))
    {
    }

    QString text(const QString &name) const
    {
        // A rule with no row reads as an empty value and is checked like any other, so a missing
        // rule throws here.
        const QString value = mValues.value(name);
        const QString refusal = StatutoryRule::refusalOf(name, value);
        if (!refusal.isEmpty())
            throw Failure(refusal, Failure::Kind::Other,
                          u"The statutory rule %1 in force for %2 reads \"%3\": %4 Add the rule "
                          "from that month in Pay Rules."_s.arg(name, PayMonth::title(mPayMonth),
                                                                value, refusal));
        return value;
    }
    // A rule added after a database was made has no row in it: it stands
    // as its starting row would.
    QString textOr(const QString &name, const QString &starting) const
    {
        // Only a missing row falls back to the starting value; a stored value that does not fit
        // still throws.
        return mValues.contains(name) ? text(name) : starting;
    }
    // The dereference holds because text() has already checked that the value reads as an amount.
    Money amount(const QString &name) const { return *Money::readStored(text(name)); }
    Rate rate(const QString &name) const { return Rate::read(text(name)); }

private:
    QMap<QString, QString> mValues;
    QString mPayMonth;
};

std::optional<Money> slabAmount(const QString &text)
{
    // An empty field means no limit or no February amount.
    return text.isEmpty() ? std::nullopt : Money::readStored(text);
}

QList<Statutory::TaxSlab> taxSlabsOf(const Database &database)
{
    QList<Statutory::TaxSlab> slabs;
    for (const StatutoryRows::SlabRow &row : StatutoryRows::taxSlabs(database)) {
        const std::optional<Money> monthly = Money::readStored(row.monthly);
        // Only the state and the monthly amount are checked; an upTo or February field that does
        // not read becomes no value, as an empty one does.
        if (row.state.isEmpty() || !monthly)
            throw Failure(u"unreadable tax slab"_s, Failure::Kind::Other,
                          u"A professional tax slab of \"%1\" from %2 has no monthly amount: "
                          "correct it in Pay Rules."_s.arg(row.state, row.fromMonth));
        slabs.append({row.state, row.gender, row.fromMonth, slabAmount(row.upTo), *monthly,
                      slabAmount(row.february)});
    }
    return slabs;
}

} // namespace

StatutoryRules statutoryRulesInForce(const Database &database, const QString &payMonth)
{
    const RuleReader rules(StatutoryRows::rulesInForce(database, payMonth), payMonth);
    StatutoryRules inForce;
    // Any value but "statutory" means PF is taken by the parts.
    inForce.statutoryPf = rules.text(u"pf-rule"_s) == QStringView(StatutoryRule::pfRuleStatutory);
    inForce.pf = {rules.amount(u"pf-ceiling"_s), rules.rate(u"pf-employee"_s),
                  rules.rate(u"pf-employer"_s),  rules.rate(u"eps"_s),
                  rules.amount(u"eps-cap"_s),    rules.rate(u"edli"_s),
                  rules.text(u"eps-end-age"_s).toInt()};
    inForce.pfAdmin = rules.rate(u"pf-admin"_s);
    inForce.pfAdminMinimum = rules.amount(u"pf-admin-minimum"_s);
    inForce.esi = rules.text(u"esi"_s) == u"on"_s;
    inForce.esiRules = {rules.rate(u"esi-employee"_s), rules.rate(u"esi-employer"_s),
                        rules.amount(u"esi-wage-limit"_s),
                        rules.amount(u"esi-exempt-daily-wage"_s)};
    // tds may have no row in an older database; it then stands as "off".
    inForce.tds = rules.textOr(u"tds"_s, u"off"_s) == u"on"_s;
    inForce.taxSlabs = taxSlabsOf(database);
    return inForce;
}

} // namespace corvane
