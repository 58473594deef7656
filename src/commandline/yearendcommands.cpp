// --form16: the year's Form 16 Part B written from a script, as the Year End
// window writes it.

#include "commands.h"

#include "database.h"
#include "form16.h"
#include "taxyear.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace corvane {

int Commands::form16(const StartupOptions &options)
{
    const std::unique_ptr<Database> database = Database::open(options.database);
    const Returns::TaxYear year = Returns::taxYear(*database, options.financialYear);
    Returns::writeForm16(year, officeDetails(), options.file, options.oneFile);
    const QString employees = counted(year.lines.size(), u"employee"_s, u"employees"_s);
    const QString where = QDir::toNativeSeparators(options.file);
    say(options.oneFile
            ? u"Wrote Form 16 of %1 for %2 to %3."_s.arg(year.financialYear, employees, where)
            : u"Wrote Form 16 of %1 for %2 into %3."_s.arg(year.financialYear, employees, where));
    return 0;
}

} // namespace corvane
