// --export-24q: the quarter's TDS return data on salaries written from a
// script, as the Year End window writes it.

#include "commands.h"

#include "database.h"
#include "quarterly24q.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace corvane {

int Commands::export24Q(const StartupOptions &options)
{
    const QString refusal = Quarterly24Q::refusalOf(options.financialYear, options.quarter);
    if (!refusal.isEmpty())
        throw Failure(refusal);
    const std::unique_ptr<Database> database = Database::open(options.database);
    const Quarterly24Q::Summary summary = Quarterly24Q::write(
        *database, options.financialYear, options.quarter.toInt(), options.file);
    say(u"Wrote the 24Q data of %1 to %2."_s.arg(summary.title(),
                                                 QDir::toNativeSeparators(options.file)));
    for (const QString &line : summary.lines())
        say(line);
    return 0;
}

} // namespace corvane
