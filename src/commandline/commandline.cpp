/*
 * Reads the program's arguments into StartupOptions, driven by one table of options that also
 * feeds QCommandLineParser and --help. readCommandLine registers the table and rejects unknown
 * options, unless they may be the window system's. It also rejects qualifier options given without
 * their command, lets --help and --version print, and then takes the single command, the arguments
 * after it and the plain option values. Failures found once the command is known are stored in
 * CommandLine rather than thrown, so the caller chooses whether the command or the window reports
 * them. usable and parseCommandLine throw them instead.
 */
#include "commandline.h"

#include "commands.h"
#include "rights.h"
#include "schema.h"

#include <QCommandLineParser>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Command = StartupOptions::Command;

// Entries whose command stays Run only qualify another option. For a command, the option's own
// value is first stored in options.file by takeCommand, whatever it means: a file, a user id, a
// table name, a month or a year. takePositional then moves it where it belongs. The order here is
// the order --help lists.
const CommandLineOption options[] = {
    {.name = u"database",
     .valueName = u"FILE or URL",
     .description = u"The database to use: an SQLite file, or postgresql://user@host:port/dbname. "
                    "Default: $CORVANE_DATABASE, else corvane.sqlite in the per-user data folder."},
    {.name = u"set-credentials",
     .valueName = u"",
     .description = u"Add a user id and password as the credentials in force and set the answers "
                    "to the security questions, read from standard input (user id on the first "
                    "line, password on the second, the father's and the mother's birth date as "
                    "dd-mm-yyyy on the third and fourth), then exit. Needs no display.",
     .command = Command::SetCredentials,
     .failed = u"the credentials could not be stored",
     .readsSecrets = true,
     .makesDatabase = true,
     .work = Commands::setCredentials},
    {.name = u"add-user",
     .valueName = u"USERID",
     .description = u"Add a personal account with the user id given and the role after it "
                    "(Administrator, Payroll, Records or Viewer), its temporary password read "
                    "from standard input, which the user replaces at the first login; then "
                    "exit. Needs no display, and no login.",
     .command = Command::AddUser,
     .failed = u"the user was not added",
     .readsSecrets = true,
     .work = Commands::addUser},
    {.name = u"backup",
     .valueName = u"FILE",
     .description = u"Copy the database, consistently while it is in use, into one checked SQLite "
                    "file, then exit. Needs no display.",
     .command = Command::Backup,
     .failed = u"the database could not be backed up",
     .work = Commands::backUp},
    {.name = u"restore",
     .valueName = u"FILE",
     .description = u"Replace all data in the database with that of a backup file, after showing "
                    "what it holds and asking on the terminal, and after backing up the current "
                    "data; then exit. Needs no display.",
     .command = Command::Restore,
     .failed = u"nothing was restored",
     .work = Commands::restore},
    {.name = u"yes",
     .valueName = u"",
     .description = u"With --restore: do not ask. With --backup: replace FILE even when it is not "
                    "a Corvane backup. With --set-statutory: add the rules from a month already "
                    "paid (its payments keep the rules they were worked out with)."},
    {.name = u"export-csv",
     .valueName = u"employees|payments",
     .description = u"Write the employees or the payments as a CSV file (- for standard output), "
                    "given after the table's name, then exit. Needs no display.",
     .command = Command::ExportCsv,
     .failed = u"nothing was exported",
     .work = Commands::exportTable},
    {.name = u"export-xlsx",
     .valueName = u"employees|payments",
     .description = u"Write the employees or the payments as an Excel workbook (.xlsx) file, "
                    "given after the table's name, then exit. Needs no display.",
     .command = Command::ExportXlsx,
     .failed = u"nothing was exported",
     .work = Commands::exportTable},
    {.name = u"import-csv",
     .valueName = u"employees",
     .description = u"Add the employees of a CSV file (as --export-csv writes it, or a "
                    "spreadsheet saves it), given after \"employees\", then exit: every row is "
                    "checked first, and one wrong row adds none. Needs no display.",
     .command = Command::ImportCsv,
     .failed = u"nothing was imported",
     .work = Commands::importCsv},
    {.name = u"report-pdf",
     .valueName = u"FILE",
     .description = u"Write the employee report as a PDF file, then exit. Needs no display.",
     .command = Command::ReportPdf,
     .failed = u"the report could not be written",
     .drawsPages = true,
     .work = Commands::reportPdf},
    {.name = u"verify-history",
     .valueName = u"",
     .description = u"Check that the change history is as the program wrote it: print \"history "
                    "intact: N changes\", or the first change that was edited, removed or "
                    "inserted outside Corvane and exit with 1. Needs no display.",
     .command = Command::VerifyHistory,
     .failed = u"the history could not be verified",
     .work = Commands::verifyHistory},
    {.name = u"pay-run",
     .valueName = u"YYYY-MM",
     .description = u"Store the month's pay run as the Pay Run window stores it with no leave "
                    "typed (or with the leave days of --leave-days), at the month's rates, for "
                    "every employee not yet paid for it; print what was paid and who could not "
                    "be paid, then exit. Needs no display.",
     .command = Command::PayRun,
     .failed = u"the pay run was not stored",
     .work = Commands::payRun},
    {.name = u"leave-days",
     .valueName = u"FILE",
     .description = u"With --pay-run: a CSV file whose header line is followed by one line per "
                    "employee on leave, the id and then the unpaid leave days (0 to 30)."},
    {.name = u"set-statutory",
     .valueName = u"YYYY-MM",
     .description = u"Add statutory rules in force from the month, given after it as rule=value "
                    "(pf-rule=parts|statutory, esi=on|off, or any rule of the Statutory tab of "
                    "Pay Rules, such as pf-ceiling=15000), as that tab adds them: each value "
                    "checked, all in one go with their history; refused for a month already "
                    "paid unless --yes. Print what was set, then exit. Needs no display.",
     .command = Command::SetStatutory,
     .failed = u"no statutory rule was set",
     .work = Commands::setStatutory},
    {.name = u"export-ecr",
     .valueName = u"YYYY-MM",
     .description = u"Write the month's PF return (ECR) as the provident fund portal takes it, "
                    "a text file given after the month, then exit. Employees who cannot be "
                    "reported (no UAN, a name the portal refuses, a UAN shared) are listed and "
                    "nothing is written, unless --skip-unreportable. Needs no display.",
     .command = Command::ExportEcr,
     .failed = u"no return was written",
     .work = Commands::exportReturn},
    {.name = u"export-esi",
     .valueName = u"YYYY-MM",
     .description = u"Write the month's ESI contribution file, a workbook (.xlsx) given after "
                    "the month, then exit. Employees who cannot be reported (no IP number, "
                    "one shared) are listed and nothing is written, unless "
                    "--skip-unreportable. Needs no display.",
     .command = Command::ExportEsi,
     .failed = u"no return was written",
     .work = Commands::exportReturn},
    {.name = u"export-pt",
     .valueName = u"YYYY-MM",
     .description = u"Write the month's professional tax summary by state and slab, a PDF "
                    "(.pdf) or workbook (.xlsx) file given after the month, then exit. Needs no "
                    "display.",
     .command = Command::ExportPt,
     .failed = u"no return was written",
     .drawsPages = true,
     .work = Commands::exportReturn},
    {.name = u"form16",
     .valueName = u"YYYY-YY",
     .description = u"Write Form 16 Part B of every employee paid in the financial year, a PDF "
                    "file each (Form16_ID_PAN_YYYY-YY.pdf) in the folder given after the year, "
                    "then exit; with --one-file, all in the one PDF file given instead. Needs no "
                    "display.",
     .command = Command::Form16,
     .failed = u"no Form 16 was written",
     .drawsPages = true,
     .work = Commands::form16},
    {.name = u"one-file",
     .valueName = u"",
     .description = u"With --form16: write every employee's Form 16 into the one PDF file given "
                    "after the year."},
    {.name = u"skip-unreportable",
     .valueName = u"",
     .description = u"With --export-ecr or --export-esi: write the return without the employees "
                    "who cannot be reported, whom the summary then names."},
    {.name = u"export-24q",
     .valueName = u"YYYY-YY",
     .description = u"Write the quarterly TDS return data on salaries (24Q) of the financial "
                    "year's quarter given after it (1: April to June, 2: July to September, 3: "
                    "October to December, 4: January to March) into a workbook (.xlsx) given "
                    "after the quarter: a row per employee and month paid, those without a PAN "
                    "first, and in the fourth quarter the year's salary details. Print what it "
                    "holds, then exit. Needs no display.",
     .command = Command::Export24Q,
     .failed = u"no return was written",
     .work = Commands::export24Q},
    {.name = u"mail-payslips",
     .valueName = u"YYYY-MM",
     .description = u"Mail each payslip of the month to its employee through the mail server of "
                    "the settings' [mail] section, the password read from the first line of "
                    "standard input (none when the settings name no user, or a passwordFile); "
                    "payslips sent before are not sent again. Print each failure with the "
                    "server's words, each employee skipped with the reason, and a summary; exit "
                    "with 1 if any mail failed. Needs no display.",
     .command = Command::MailPayslips,
     .failed = u"no payslip was mailed",
     .drawsPages = true,
     .readsSecrets = true,
     .work = Commands::mailPayslips},
    {.name = u"bank-file",
     .valueName = u"YYYY-MM",
     .description = u"Write the month's salary transfer to the bank, the net pay of each payment "
                    "to the employee's account, into the file given after the month (.csv, .xlsx, "
                    "or .txt for the NEFT bulk layout; else --format), then print the count, the "
                    "total against the register's net pay and the payments left out; then exit. "
                    "Payments that cannot be paid (no valid account or IFSC) are listed and "
                    "nothing is written, unless --leave-out-unpayable. Needs no display.",
     .command = Command::BankFile,
     .failed = u"no bank file was written",
     .work = Commands::bankFile},
    {.name = u"format",
     .valueName = u"csv|xlsx|neft|office",
     .description = u"With --bank-file: the file's format, the office's being the layout of the "
                    "settings file's [bank] section."},
    {.name = u"payments",
     .valueName = u"all|salary|arrears",
     .description = u"With --bank-file: transfer all the month's payments (the default), its "
                    "salaries only or its arrears only."},
    {.name = u"leave-out-unpayable",
     .valueName = u"",
     .description = u"With --bank-file: write the file without the payments that cannot be paid, "
                    "which the summary then names with their amounts."},
};

// The table holds null-terminated UTF-16 literals; this turns one into a QString wherever the
// parser or a message needs it.
QString text(const char16_t *utf16)
{
    return QString::fromUtf16(utf16);
}

// The parser of the table's options, with --help, --version and the file or
// role that follows a command.
void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        u"Corvane keeps a small firm's staff register and pays its staff. Its diagnostic log "
        "is corvane.log in the per-user data folder."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    // An empty valueName makes the parser treat the option as a flag that takes no value, as --yes
    // and --verify-history are.
    for (const CommandLineOption &option : options)
        parser.addOption(QCommandLineOption(text(option.name), text(option.description),
                                            text(option.valueName)));
    parser.addPositionalArgument(
        u"FILE|ROLE"_s,
        u"The file of --export-csv, --export-xlsx, --import-csv, --bank-file or a return "
        "(after the quarter of --export-24q); the folder (or file) of --form16; the role of "
        "--add-user; the rules of --set-statutory."_s,
        u"[FILE|ROLE|RULE=VALUE...]"_s);
}

// "--set-credentials, --add-user ... and --verify-history".
QString everyCommand()
{
    // Only entries that are commands are named, in table order, so the message lists exactly the
    // options takeCommand counts.
    QStringList names;
    for (const CommandLineOption &option : options)
        if (option.command != Command::Run)
            names << u"--"_s + text(option.name);
    // takeLast needs at least one command in the list, which the table always has.
    const QString last = names.takeLast();
    return names.join(u", "_s) + u" and "_s + last;
}

// The command named first; a second is a failure.
void takeCommand(const QCommandLineParser &parser, CommandLine &line)
{
    // The whole table is walked, so a second command is found wherever it stands on the line.
    // "First" means first in table order, not in the order typed.
    for (const CommandLineOption &option : options) {
        if (option.command == Command::Run || !parser.isSet(text(option.name)))
            continue;
        if (line.options.command != Command::Run) {
            // The failure is stored, not thrown, and the first command stays set, so the caller
            // still knows it runs without a display.
            line.failure = Failure(u"Give one of %1 at a time."_s.arg(everyCommand()));
            return;
        }
        line.options.command = option.command;
        // A command that takes a value keeps it in file. For example, --backup b.sqlite gives file
        // "b.sqlite", and --add-user ann gives file "ann". A flag command leaves file empty.
        if (*option.valueName)
            line.options.file = parser.value(text(option.name));
    }
}

// The pointer is to the schema's own object, which exportTable later compares by address to tell
// employees from payments.
const TableSchema *exportedTable(const QString &option, const QString &name)
{
    if (name == u"employees")
        return &Schema::employees();
    if (name == u"payments")
        return &Schema::payments();
    throw Failure(u"%1 exports \"employees\" or \"payments\", not \"%2\"."_s.arg(option, name));
}

// The table's name came with the option; the file follows it.
void takeExportedFile(StartupOptions &options, QStringList &positional)
{
    const bool csv = options.command == Command::ExportCsv;
    const QString option = csv ? u"--export-csv"_s : u"--export-xlsx"_s;
    // At this point file still holds the table's name from the option's value, so a wrong name is
    // reported before a missing file.
    options.table = exportedTable(option, options.file);
    if (positional.isEmpty())
        throw Failure(csv ? u"--export-csv needs a file after the table's name "
                            "(- for standard output)."_s
                          : u"--export-xlsx needs a file after the table's name."_s);
    options.file = positional.takeFirst();
    // A workbook cannot go to standard output; only CSV accepts "-".
    if (!csv && options.file == u"-")
        throw Failure(u"--export-xlsx writes a file; standard output takes CSV (--export-csv)."_s);
}

bool writesReturn(Command command)
{
    // --bank-file takes its arguments in the same shape as a return, a month and then a file, so
    // it shares takeReturnFile.
    return command == Command::ExportEcr || command == Command::ExportEsi
           || command == Command::ExportPt || command == Command::BankFile;
}

// The month came with the option; the file follows it.
void takeReturnFile(StartupOptions &options, QStringList &positional)
{
    // For example, --export-ecr 2024-05 ecr.txt arrives with file "2024-05". The month moves to
    // payMonth and file becomes "ecr.txt"; the month's form is checked later by the command.
    options.payMonth = options.file;
    if (positional.isEmpty())
        throw Failure(u"--%1 needs a file after the month."_s.arg(
            QString::fromUtf16(optionOf(options.command)->name)));
    options.file = positional.takeFirst();
}

// The year came with the option; the quarter and the file follow it.
void takeQuarterFile(StartupOptions &options, QStringList &positional)
{
    options.financialYear = options.file;
    // Both the quarter and the file must follow, so a single argument is refused as a whole.
    if (positional.size() < 2)
        throw Failure(u"--export-24q needs the quarter (1 to 4) and a file after the year."_s);
    options.quarter = positional.takeFirst();
    options.file = positional.takeFirst();
}

// What follows the command: the file of an export or an import, the role
// of a new account.
void takePositional(const QCommandLineParser &parser, StartupOptions &options)
{
    // A copy, consumed as each command takes its part, so anything left over can be caught at the
    // end.
    QStringList positional = parser.positionalArguments();
    if (options.command == Command::ExportCsv || options.command == Command::ExportXlsx)
        takeExportedFile(options, positional);
    if (writesReturn(options.command))
        takeReturnFile(options, positional);
    if (options.command == Command::Export24Q)
        takeQuarterFile(options, positional);
    if (options.command == Command::Form16) {
        // oneFile is read before this function runs, so the message can ask for a file or a folder
        // to match --one-file.
        options.financialYear = options.file;
        if (positional.isEmpty())
            throw Failure(options.oneFile ? u"--form16 needs a file after the year."_s
                                          : u"--form16 needs a folder after the year."_s);
        options.file = positional.takeFirst();
    }
    if (options.command == Command::ImportCsv) {
        if (options.file != u"employees")
            throw Failure(u"--import-csv imports \"employees\", not \"%1\"."_s.arg(options.file));
        options.table = &Schema::employees();
        if (positional.isEmpty())
            throw Failure(u"--import-csv needs a file after \"employees\"."_s);
        options.file = positional.takeFirst();
    }
    if (options.command == Command::SetStatutory) {
        // Every remaining argument is taken as a rule, so none can be left over; each rule is
        // checked by the command.
        options.statutoryRules = positional;
        positional.clear();
    }
    if (options.command == Command::AddUser) {
        if (positional.isEmpty())
            throw Failure(u"--add-user needs a role after the user id (%1)."_s.arg(
                Rights::roleNames().join(u", "_s)));
        options.role = positional.takeFirst();
    }
    // With no command, any positional argument lands here, as does an extra file after a command's
    // own.
    if (!positional.isEmpty())
        throw Failure(u"Unexpected argument: %1 (see --help)"_s.arg(positional.first()));
}

DatabaseLocation chosenDatabase(const QCommandLineParser &parser)
{
    // Order of choice: a non-empty --database, then CORVANE_DATABASE, then the standard location.
    // An empty --database value falls through to the environment.
    QString chosen = parser.value(u"database"_s);
    if (chosen.isEmpty())
        chosen = qEnvironmentVariable("CORVANE_DATABASE");
    return chosen.isEmpty() ? DatabaseLocation::standard() : DatabaseLocation::parse(chosen);
}

bool printsAndExits(const QCommandLineParser &parser)
{
    // Used both to let the parser print and exit, and in the window-system branch to run without a
    // display for these options.
    return parser.isSet(u"help"_s) || parser.isSet(u"help-all"_s) || parser.isSet(u"version"_s);
}

} // namespace

std::span<const CommandLineOption> commandLineOptions()
{
    return options;
}

const CommandLineOption *optionOf(Command command)
{
    // Qualifier entries also carry Command::Run, so excluding Run keeps a Run lookup from matching
    // the first qualifier; it yields null instead.
    const auto found = std::find_if(std::begin(options), std::end(options),
                                    [command](const CommandLineOption &option) {
                                        return command != Command::Run && option.command == command;
                                    });
    return found == std::end(options) ? nullptr : found;
}

bool CommandLineMistake::mayBeWindowSystemOption() const
{
    // An empty list is false. The parser reads compacted short options by default, so a
    // single-dash word such as -style arrives split into one-letter names, and only a list made
    // wholly of such names is given to the toolkit.
    return !mUnknownOptions.isEmpty()
           && std::all_of(mUnknownOptions.cbegin(), mUnknownOptions.cend(),
                          [](const QString &name) { return name.size() == 1; });
}

bool CommandLine::drawsPages() const
{
    const CommandLineOption *option = optionOf(options.command);
    // With no command, optionOf yields null, so the windowed run reports false.
    return option && option->drawsPages;
}

const StartupOptions &CommandLine::usable() const
{
    // The stored failure is thrown as a copy, so the same CommandLine can be asked again.
    if (failure)
        throw *failure;
    return options;
}

CommandLine readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    CommandLine line;
    // parse rather than process, so a mistake is thrown to the caller with the usage text instead
    // of ending the process here.
    if (!parser.parse(arguments)) {
        CommandLineMistake mistake(parser.errorText(), parser.unknownOptionNames(),
                                   parser.helpText());
        if (!mistake.mayBeWindowSystemOption())
            throw mistake;
        // Only the command is taken here; positional arguments and option values are not read in
        // this branch, since the windowed application reads the line again.
        takeCommand(parser, line);
        line.withoutDisplay = line.options.command != Command::Run || printsAndExits(parser);
        line.failure = mistake;
        line.windowSystemOptions = true;
        return line;
    }
    // These checks come before --help and --version are handled, so a qualifier without its
    // command is refused even when help is asked for.
    if (parser.isSet(u"yes"_s) && !parser.isSet(u"restore"_s) && !parser.isSet(u"backup"_s)
        && !parser.isSet(u"set-statutory"_s))
        throw CommandLineMistake(u"--yes goes with --restore, --backup or --set-statutory."_s,
                                 {}, parser.helpText());
    if (parser.isSet(u"leave-days"_s) && !parser.isSet(u"pay-run"_s))
        throw CommandLineMistake(u"--leave-days goes with --pay-run."_s, {}, parser.helpText());
    if (parser.isSet(u"skip-unreportable"_s) && !parser.isSet(u"export-ecr"_s)
        && !parser.isSet(u"export-esi"_s))
        throw CommandLineMistake(u"--skip-unreportable goes with --export-ecr or --export-esi."_s,
                                 {}, parser.helpText());
    if (parser.isSet(u"one-file"_s) && !parser.isSet(u"form16"_s))
        throw CommandLineMistake(u"--one-file goes with --form16."_s, {}, parser.helpText());
    for (const QString &option : {u"format"_s, u"payments"_s, u"leave-out-unpayable"_s})
        if (parser.isSet(option) && !parser.isSet(u"bank-file"_s))
            throw CommandLineMistake(u"--%1 goes with --bank-file."_s.arg(option), {},
                                     parser.helpText());
    // Shows --help or --version and exits.
    if (printsAndExits(parser))
        parser.process(arguments);

    takeCommand(parser, line);
    line.withoutDisplay = line.options.command != Command::Run;
    // Two commands were given; positional arguments and values are not read, and the failure goes
    // to the caller.
    if (line.failure)
        return line;
    try {
        // Set before takePositional, whose --form16 message depends on it.
        line.options.oneFile = parser.isSet(u"one-file"_s);
        takePositional(parser, line.options);
        line.options.yes = parser.isSet(u"yes"_s);
        line.options.leaveDaysFile = parser.value(u"leave-days"_s);
        line.options.skipUnreportable = parser.isSet(u"skip-unreportable"_s);
        line.options.bankFormat = parser.value(u"format"_s);
        line.options.payments = parser.value(u"payments"_s);
        line.options.leaveOutUnpayable = parser.isSet(u"leave-out-unpayable"_s);
        // The database location is chosen last, after the arguments have been accepted.
        line.options.database = chosenDatabase(parser);
    } catch (const Failure &failure) {
        line.failure = failure;
    }
    return line;
}

StartupOptions parseCommandLine(const QStringList &arguments)
{
    // Throws the stored failure, including the window-system case, which readCommandLine only
    // records.
    return readCommandLine(arguments).usable();
}

} // namespace corvane
