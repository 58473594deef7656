/*
 * Holds the commands that need no display and the helpers they share. say prints a line to
 * standard output, counted builds a counted phrase, and checkedMonth checks a YYYY-MM argument.
 * runCommand looks up the command's table entry, refuses a database that does not exist unless the
 * command makes one, and calls the command's work inside runLogged, which writes start and stop
 * lines to the diagnostic log around it. A command throws Failure on error; runCommand logs it,
 * withholding the reason when the command reads secrets, prints it on standard error and returns
 * 1.
 */
#include "commands.h"

#include "backup.h"
#include "backupfolder.h"
#include "changehistory.h"
#include "csvexport.h"
#include "diagnosticlog.h"
#include "employeeimport.h"
#include "failure.h"
#include "paymonth.h"
#include "reportpdf.h"
#include "restoreflow.h"
#include "rowstore.h"
#include "schema.h"
#include "sqldialect.h"
#include "xlsxexport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

void say(const QString &text)
{
    std::fputs(qUtf8Printable(text + u'\n'), stdout);
    // Flushed at once, so each line appears before anything written later to standard error or
    // before a prompt.
    std::fflush(stdout);
}

QString counted(qint64 count, const QString &one, const QString &many)
{
    // For example, counted(1, "payment", "payments") gives "1 payment". Larger counts use the
    // default locale's digit grouping and the plural word.
    return QLocale().toString(count) + u' ' + (count == 1 ? one : many);
}

QString checkedMonth(const QString &option, const QString &month)
{
    static const QRegularExpression form(u"^\\d{4}-\\d{2}$"_s);
    // The pattern checks only the shape. The second test also refuses a month of that shape whose
    // first day is not a valid date.
    if (!form.match(month).hasMatch() || !PayMonth::firstDay(month).isValid())
        throw Failure(u"%1 takes a month as YYYY-MM, not \"%2\"."_s.arg(option, month));
    return month;
}

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The failure as the operator should read it.
QString words(const Failure &failure)
{
    return failure.explanation().isEmpty() ? failure.reason() : failure.explanation();
}

bool confirmedOnTerminal(const QString &question)
{
    std::fputs(qUtf8Printable(question + u" [y/N] "_s), stdout);
    std::fflush(stdout);
    const QString answer = QTextStream(stdin).readLine().trimmed().toLower();
    // A terminal echoes the answer and its line end; a pipe does not.
    if (!::isatty(STDIN_FILENO))
        say({});
    // Any other answer, including an empty line or the end of input, means no.
    return answer == u"y" || answer == u"yes";
}

// Only the window and --set-credentials make a new SQLite file: a path
// mistyped in a script must not back up, export or verify an empty database
// and call it done.
void requireExistingDatabase(const DatabaseLocation &location)
{
    if (SqlDialect::of(location).missing(location))
        throw Failure(u"No database at %1."_s.arg(shown(location.path)));
}

} // namespace

int Commands::backUp(const StartupOptions &options)
{
    // The database is opened and dropped at once, so a location that cannot be opened fails before
    // any backup file is touched.
    Database::open(options.database);
    if (!options.yes && replacingNeedsConsent(options.file))
        throw Failure(u"The file %1 is not a Corvane backup; give --yes to replace it."_s.arg(
            shown(options.file)));
    const BackupContents contents = backUpDatabase(options.database, options.file);
    say(u"The database was backed up to %1. The backup holds %2."_s.arg(shown(contents.path),
                                                                        contents.summary()));
    return 0;
}

int Commands::restore(const StartupOptions &options)
{
    const BackupContents contents = RestoreFlow::check(options.file);
    const DatabaseLocation &location = options.database;
    Database::open(location);
    const QString question = RestoreFlow::question(contents, location, u"\n"_s);
    if (options.yes) {
        // Shows all but the question's last line, so --yes still reports what will be replaced
        // without asking.
        say(question.section(u'\n', 0, -2));
    } else if (!confirmedOnTerminal(question)) {
        say(u"Nothing was restored."_s);
        // Declining returns 1 without a Failure, so nothing is logged as a failure.
        return 1;
    }
    const BackupContents safety = RestoreFlow::replace(location, options.file,
                                                       QDateTime::currentDateTime());
    say(RestoreFlow::outcome(contents, safety, u" "_s));
    return 0;
}

int Commands::exportTable(const StartupOptions &options)
{
    const std::unique_ptr<Database> database = Database::open(options.database);
    if (options.file != u"-") {
        qint64 rows = 0;
        const auto write = [&](RowSink &sink) {
            // The row count is captured here because the writer, not this function, calls the
            // lambda.
            rows = writeTableRows(*database, *options.table, sink);
        };
        if (options.command == StartupOptions::Command::ExportXlsx)
            writeXlsxFile(options.file, cellKindsOf(*options.table), write);
        else
            writeCsvFile(options.file, write);
        const bool employees = options.table == &Schema::employees();
        say(u"Wrote %1 to %2."_s.arg(counted(rows, employees ? u"employee"_s : u"payment"_s,
                                             employees ? u"employees"_s : u"payments"_s),
                                     shown(options.file)));
        return 0;
    }
    // Standard output carries the CSV alone.
    QFile out;
    // Nothing else is printed on this path, not even the "Wrote" line, so the output can be piped
    // straight into another program.
    if (!out.open(stdout, QIODevice::WriteOnly))
        throw Failure(out.errorString());
    CsvWriter csv(out);
    writeTableRows(*database, *options.table, csv);
    csv.finish();
    return 0;
}

int Commands::importCsv(const StartupOptions &options)
{
    const std::unique_ptr<Database> database = Database::open(options.database);
    const CsvTable file = readCsvTableFile(options.file);
    const EmployeeImport::Plan plan = EmployeeImport::check(file, *database);
    // Every row was checked before any is stored; all problems are listed on standard error and
    // nothing is added.
    if (!plan.problems.isEmpty()) {
        std::fputs(qUtf8Printable(EmployeeImport::problemLines(plan.problems).join(u'\n') + u'\n'),
                   stderr);
        throw Failure(u"the file has wrong rows"_s, Failure::Kind::Other,
                      u"%1 has wrong rows (listed above); no employee was added."_s.arg(
                          shown(options.file)));
    }
    const int added = EmployeeImport::store(*database, plan, options.file);
    say(u"Added %1 from %2."_s.arg(counted(added, u"employee"_s, u"employees"_s),
                                   shown(options.file)));
    return 0;
}

int Commands::verifyHistory(const StartupOptions &options)
{
    const std::unique_ptr<Database> database = Database::open(options.database);
    HistoryChain::Verifier verifier;
    BackupFolder::expectCopiedHead(verifier, options.database);
    ChangeHistory::verifyMore(*database, verifier, -1);
    const HistoryChain::Verdict verdict = verifier.verdict();
    say(verdict.text);
    // Exit code 1 tells a script that the history is not intact, even though the check itself ran
    // without failure.
    return verdict.intact ? 0 : 1;
}

int Commands::reportPdf(const StartupOptions &options)
{
    const std::unique_ptr<Database> database = Database::open(options.database);
    RowStore employees(*database, Schema::employees());
    // Set before the report is built, so building the report cannot change any employee row.
    employees.setReadOnly(true);
    saveReportPdf(employeeReportOf(employees, QDateTime::currentDateTime()), options.file);
    say(u"Wrote the report of %1 to %2."_s.arg(
        counted(employees.recordCount(), u"employee"_s, u"employees"_s),
        QDir::toNativeSeparators(options.file)));
    return 0;
}

int runCommand(const StartupOptions &options)
{
    const CommandLineOption *command = optionOf(options.command);
    // Command::Run has no table entry; there is nothing to run here and 0 is returned.
    if (!command)
        return 0;
    const QString option = u"--"_s + QString::fromUtf16(command->name);
    const QString failed = QString::fromUtf16(command->failed);
    // What a command stores is recorded in the history under this name.
    const ChangeHistory::ActingUser commandLine(QString::fromUtf16(ChangeHistory::commandLineUser));
    return runLogged(option, options.database, [&] {
        try {
            // Only --set-credentials sets makesDatabase; every other command fails on a path with
            // no database.
            if (!command->makesDatabase)
                requireExistingDatabase(options.database);
            return command->work(options);
        } catch (const Failure &failure) {
            // A database's reason may quote the credentials it refused.
            DiagnosticLog::writeFailure(option, failed, failure,
                                        command->readsSecrets ? DiagnosticLog::Reason::Withheld
                                                              : DiagnosticLog::Reason::Kept);
            // words prefers the failure's explanation to its short reason, so the terminal gets
            // the fuller text.
            std::fprintf(stderr, "corvane: %s: %s\n", qUtf8Printable(failed),
                         qUtf8Printable(words(failure)));
            return 1;
        }
    });
}

int runLogged(const QString &work, const DatabaseLocation &database,
              const std::function<int()> &run)
{
    const qint64 process = QCoreApplication::applicationPid();
    DiagnosticLog::write(DiagnosticLog::Kind::Start,
                         u"Corvane %1, process %2, %3, database %4"_s.arg(
                             QCoreApplication::applicationVersion(), QString::number(process),
                             work, database.displayName()));
    // The exit code is both logged and returned, so the stop line always records what the process
    // will exit with.
    const int exitCode = run();
    DiagnosticLog::write(DiagnosticLog::Kind::Stop,
                         u"process %1 ended with exit code %2"_s.arg(process).arg(exitCode));
    return exitCode;
}

} // namespace corvane
