// --set-statutory: the statutory rules in force from a month, set from a
// script as the Statutory tab of Pay Rules adds them.

#include "commands.h"

#include "changehistory.h"
#include "database.h"
#include "paymonth.h"
#include "payrules.h"
#include "statutoryrows.h"
#include "statutoryrules.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Every rule=value given, each value checked by its rule; one wrong one
// refuses them all.
QList<StatutoryRows::RuleValue> checkedRules(const QStringList &given)
{
    // A month given with no rules after it is refused outright.
    if (given.isEmpty())
        throw Failure(u"--set-statutory needs rules after the month, each as rule=value, such as "
                      "pf-rule=statutory or esi=on."_s);
    QList<StatutoryRows::RuleValue> rules;
    QStringList named;
    for (const QString &setting : given) {
        // The text is split at the first '=' only, so "esi=on=x" gives the rule "esi" and the
        // value "on=x", which refusalOf then judges.
        const qsizetype equals = setting.indexOf(u'=');
        if (equals < 0)
            throw Failure(u"\"%1\" is no rule=value, such as esi=on."_s.arg(setting));
        const QString rule = setting.left(equals).trimmed();
        const QString value = setting.mid(equals + 1).trimmed();
        // An empty refusal means the value suits its rule. The first refusal throws before the
        // database is opened, so nothing is added.
        const QString refusal = StatutoryRule::refusalOf(rule, value);
        if (!refusal.isEmpty())
            throw Failure(refusal);
        // Repeats are matched on the trimmed rule name, so "esi=on" and " esi=off" are refused
        // together. A bad value is reported before a repeat.
        if (named.contains(rule))
            throw Failure(u"%1 is given twice."_s.arg(rule));
        named << rule;
        rules.append({rule, value});
    }
    return rules;
}

} // namespace

int Commands::setStatutory(const StartupOptions &options)
{
    const QString month = checkedMonth(u"--set-statutory"_s, options.file);
    const QList<StatutoryRows::RuleValue> rules = checkedRules(options.statutoryRules);
    const std::unique_ptr<Database> database = Database::open(options.database);
    const QString title = PayMonth::title(month);
    // This counts the payments stored from the month onward. Any such payment blocks the change
    // unless --yes is given.
    const int paid = PayRules::paymentsFrom(*database, month);
    if (paid > 0 && !options.yes)
        throw Failure(u"%1 is already paid (%2 stored from it on), and its payments keep the "
                      "rules they were worked out with; give --yes to add rules in force from %1 "
                      "all the same."_s.arg(title, counted(paid, u"payment"_s, u"payments"_s)));
    // All the rules go in with the current user and the time to the minute.
    StatutoryRows::addRules(*database, month, rules, ChangeHistory::user(),
                            QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm"_s));
    // Each rule is confirmed in the order it was given.
    for (const StatutoryRows::RuleValue &rule : rules)
        say(u"%1 is %2 from %3."_s.arg(rule.rule, rule.value, title));
    return 0;
}

} // namespace corvane
