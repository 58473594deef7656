#pragma once

#include "appfixture.h"
#include "schema.h"

#include <QStringList>

namespace corvane::testing {

// "2026-01 pf-rule=statutory": statutory rules from a month, as the
// Statutory tab stores them.
inline void addStatutoryRules(const Database &database, const QStringList &rules)
{
    using namespace Qt::StringLiterals;
    for (const QString &rule : rules) {
        const QString month = rule.section(u' ', 0, 0);
        const QString setting = rule.section(u' ', 1);
        addRows(database, Schema::statutoryRates(),
                {{{u"effective month"_s, month}, {u"rule"_s, setting.section(u'=', 0, 0)},
                  {u"value"_s, setting.section(u'=', 1)}, {u"who"_s, u"test"_s},
                  {u"when"_s, u"2024-01-01 10:00"_s}}});
    }
}

// DA and HRA from a month on (the earliest the tests pay, unless given),
// PF at 12 %.
inline void addPayRates(const Database &database, const QString &da, const QString &hra,
                        const QString &fromMonth = QStringLiteral("2000-01"))
{
    using namespace Qt::StringLiterals;
    addRows(database, Schema::payRates(),
            {{{u"effective month"_s, fromMonth}, {u"da rate"_s, da}, {u"hra rate"_s, hra},
              {u"pf rate"_s, u"12"_s}, {u"who"_s, u"test"_s}, {u"when"_s, u"2024-01-01 10:00"_s}}});
}

} // namespace corvane::testing
