// --export-ecr, --export-esi and --export-pt: a month's statutory return
// written from a script, as the Statutory Returns window writes it.

#include "commands.h"

#include "database.h"
#include "returnfile.h"

#include <QDateTime>
#include <QDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Returns::FileKind;

// ECR and ESI follow from the command. --export-pt instead takes its kind from the file's
// extension, compared case-insensitively, so "march.PDF" gives TaxPdf.
FileKind fileKindOf(const StartupOptions &options)
{
    switch (options.command) {
    case StartupOptions::Command::ExportEcr:
        return FileKind::Ecr;
    case StartupOptions::Command::ExportEsi:
        return FileKind::Esi;
    default:
        break;
    }
    const QString suffix = options.file.section(u'.', -1).toLower();
    // The dot check matters because section(-1) on a name without a dot returns the whole name, so
    // a file named just "pdf" would otherwise pass as a PDF.
    if (options.file.contains(u'.') && suffix == u"pdf")
        return FileKind::TaxPdf;
    if (options.file.contains(u'.') && suffix == u"xlsx")
        return FileKind::TaxWorkbook;
    throw Failure(u"--export-pt writes a .pdf or a .xlsx file, not \"%1\"."_s.arg(
        QDir::toNativeSeparators(options.file)));
}

} // namespace

int Commands::exportReturn(const StartupOptions &options)
{
    // The option's name comes from the command, so a bad month is reported under the option the
    // user actually typed.
    const QString option = u"--"_s + QString::fromUtf16(optionOf(options.command)->name);
    const QString month = checkedMonth(option, options.payMonth);
    // The file kind is checked before the database is opened, so a wrong extension fails without
    // touching it.
    const FileKind kind = fileKindOf(options);
    const std::unique_ptr<Database> database = Database::open(options.database);
    const Returns::ReturnFile file =
        Returns::returnFile(*database, kind, month, QDateTime::currentDateTime());
    // Without --skip-unreportable, each employee who cannot be reported goes to standard error and
    // the command throws before anything is written.
    if (!file.unreportable.isEmpty() && !options.skipUnreportable) {
        for (const Returns::Unreportable &employee : file.unreportable)
            std::fputs(qUtf8Printable(u"Cannot be reported: "_s + employee.text() + u'\n'), stderr);
        throw Failure(u"employees cannot be reported"_s, Failure::Kind::Other,
                      u"%1 cannot be reported (listed above), and nothing was written: correct "
                      "them, or leave them out with --skip-unreportable."_s
                          .arg(counted(file.unreportable.size(), u"employee"_s, u"employees"_s)));
    }
    // With --skip-unreportable, the same employees are named on standard output as left out, and
    // the file is written without them.
    for (const Returns::Unreportable &employee : file.unreportable)
        say(u"Left out: "_s + employee.text());
    file.write(options.file, {});
    say(file.outcome(options.file));
    return 0;
}

} // namespace corvane
