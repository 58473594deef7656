#include "startup.h"

#include "arrearsscreen.h"
#include "attendancescreen.h"
#include "attendancesheetwindow.h"
#include "backupmenu.h"
#include "changecredentialsscreen.h"
#include "credentials.h"
#include "credentialsetupscreen.h"
#include "rowstore.h"
#include "diagnosticlog.h"
#include "failure.h"
#include "historywindow.h"
#include "importscreen.h"
#include "launchscreen.h"
#include "loginscreen.h"
#include "mainscreen.h"
#include "newpasswordscreen.h"
#include "pageviewer.h"
#include "paymentsscreen.h"
#include "payrulesscreen.h"
#include "payrunscreen.h"
#include "payslipscreen.h"
#include "reportwindow.h"
#include "salarycalculatorscreen.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"
#include "securityanswers.h"
#include "useraccounts.h"
#include "usersscreen.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <string_view>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

const char *const displayLessOptions[] = {"--set-credentials", "--add-user", "--backup", "--restore",
                                          "--export-csv", "--export-xlsx", "--import-csv",
                                          "--report-pdf", "--verify-history", "--help",
                                          "--help-all", "--version", "-h", "-?", "-v"};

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
    const bool csv = options.command == StartupOptions::Command::ExportCsv;
    const QString option = csv ? u"--export-csv"_s : u"--export-xlsx"_s;
    options.table = exportedTable(option, options.file);
    if (positional.isEmpty())
        throw Failure(csv ? u"--export-csv needs a file after the table's name "
                            "(- for standard output)."_s
                          : u"--export-xlsx needs a file after the table's name."_s);
    options.file = positional.takeFirst();
    if (!csv && options.file == u"-")
        throw Failure(u"--export-xlsx writes a file; standard output takes CSV (--export-csv)."_s);
}

} // namespace

bool CommandLineMistake::mayBeWindowSystemOption() const
{
    return !mUnknownOptions.isEmpty()
           && std::all_of(mUnknownOptions.cbegin(), mUnknownOptions.cend(),
                          [](const QString &name) { return name.size() == 1; });
}

StartupOptions parseCommandLine(const QStringList &arguments)
{
    using Command = StartupOptions::Command;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Corvane keeps a small firm's staff register and pays its staff. Its diagnostic log "
        "is corvane.log in the per-user data folder."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption database(
        u"database"_s,
        u"The database to use: an SQLite file, or postgresql://user@host:port/dbname. "
        "Default: $CORVANE_DATABASE, else corvane.sqlite in the per-user data folder."_s,
        u"FILE or URL"_s);
    const QCommandLineOption setCredentials(
        u"set-credentials"_s,
        u"Add a user id and password as the credentials in force and set the answers to the "
        "security questions, read from standard input (user id on the first line, password on "
        "the second, the father's and the mother's birth date as dd-mm-yyyy on the third and "
        "fourth), then exit. Needs no display."_s);
    const QCommandLineOption addUser(
        u"add-user"_s,
        u"Add a personal account with the user id given and the role after it (Administrator, "
        "Payroll, Records or Viewer), its temporary password read from standard input, which "
        "the user replaces at the first login; then exit. Needs no display, and no login."_s,
        u"USERID"_s);
    const QCommandLineOption backup(
        u"backup"_s,
        u"Copy the database, consistently while it is in use, into one checked SQLite file, "
        "then exit. Needs no display."_s,
        u"FILE"_s);
    const QCommandLineOption restore(
        u"restore"_s,
        u"Replace all data in the database with that of a backup file, after showing what it "
        "holds and asking on the terminal, and after backing up the current data; then exit. "
        "Needs no display."_s,
        u"FILE"_s);
    const QCommandLineOption yes(
        u"yes"_s,
        u"With --restore: do not ask. With --backup: replace FILE even when it is not a "
        "Corvane backup."_s);
    const QCommandLineOption exportCsv(
        u"export-csv"_s,
        u"Write the employees or the payments as a CSV file (- for standard output), given "
        "after the table's name, then exit. Needs no display."_s,
        u"employees|payments"_s);
    const QCommandLineOption importCsv(
        u"import-csv"_s,
        u"Add the employees of a CSV file (as --export-csv writes it, or a spreadsheet saves "
        "it), given after \"employees\", then exit: every row is checked first, and one wrong "
        "row adds none. Needs no display."_s,
        u"employees"_s);
    const QCommandLineOption exportXlsx(
        u"export-xlsx"_s,
        u"Write the employees or the payments as an Excel workbook (.xlsx) file, given after "
        "the table's name, then exit. Needs no display."_s,
        u"employees|payments"_s);
    const QCommandLineOption reportPdf(
        u"report-pdf"_s,
        u"Write the employee report as a PDF file, then exit. Needs no display."_s, u"FILE"_s);
    const QCommandLineOption verifyHistory(
        u"verify-history"_s,
        u"Check that the change history is as the program wrote it: print \"history intact: N "
        "changes\", or the first change that was edited, removed or inserted outside Corvane "
        "and exit with 1. Needs no display."_s);
    parser.addOptions(
        {database, setCredentials, addUser, backup, restore, yes, exportCsv, exportXlsx, importCsv,
         reportPdf, verifyHistory});
    parser.addPositionalArgument(
        u"FILE|ROLE"_s,
        u"The file of --export-csv, --export-xlsx or --import-csv; the role of --add-user."_s,
        u"[FILE|ROLE]"_s);
    if (!parser.parse(arguments))
        throw CommandLineMistake(parser.errorText(), parser.unknownOptionNames(), parser.helpText());
    if (parser.isSet(yes) && !parser.isSet(restore) && !parser.isSet(backup))
        throw CommandLineMistake(u"--yes goes with --restore or --backup."_s, {},
                                 parser.helpText());
    // Shows --help or --version and exits; what it parses is known good.
    parser.process(arguments);

    StartupOptions options;
    const std::pair<const QCommandLineOption *, Command> commands[] = {
        {&setCredentials, Command::SetCredentials}, {&addUser, Command::AddUser},
        {&backup, Command::Backup},
        {&restore, Command::Restore}, {&exportCsv, Command::ExportCsv},
        {&importCsv, Command::ImportCsv},
        {&exportXlsx, Command::ExportXlsx},
        {&reportPdf, Command::ReportPdf}, {&verifyHistory, Command::VerifyHistory}};
    for (const auto &[option, command] : commands) {
        if (!parser.isSet(*option))
            continue;
        if (options.command != Command::Run)
            throw Failure(u"Give one of --set-credentials, --add-user, --backup, --restore, "
                          "--export-csv, --export-xlsx, --import-csv, --report-pdf and "
                          "--verify-history at a time."_s);
        options.command = command;
        if (option->valueName().isEmpty())
            continue;
        options.file = parser.value(*option);
    }
    QStringList positional = parser.positionalArguments();
    if (options.command == Command::ExportCsv || options.command == Command::ExportXlsx)
        takeExportedFile(options, positional);
    if (options.command == Command::ImportCsv) {
        if (options.file != u"employees")
            throw Failure(u"--import-csv imports \"employees\", not \"%1\"."_s.arg(options.file));
        options.table = &Schema::employees();
        if (positional.isEmpty())
            throw Failure(u"--import-csv needs a file after \"employees\"."_s);
        options.file = positional.takeFirst();
    }
    if (options.command == Command::AddUser) {
        if (positional.isEmpty())
            throw Failure(u"--add-user needs a role after the user id (%1)."_s.arg(
                Rights::roleNames().join(u", "_s)));
        options.role = positional.takeFirst();
    }
    if (!positional.isEmpty())
        throw Failure(u"Unexpected argument: %1 (see --help)"_s.arg(positional.first()));
    options.yes = parser.isSet(yes);

    QString chosen = parser.value(database);
    if (chosen.isEmpty())
        chosen = qEnvironmentVariable("CORVANE_DATABASE");
    options.database = chosen.isEmpty() ? DatabaseLocation::standard()
                                        : DatabaseLocation::parse(chosen);
    return options;
}

bool runsWithoutDisplay(int argc, char *argv[], bool *drawsPages)
{
    bool found = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        for (const char *option : displayLessOptions) {
            const std::string_view name = option;
            if (argument == name
                || (name.starts_with("--") && argument.starts_with(name)
                    && argument.substr(name.size()).starts_with('=')))
                found = true;
        }
        if (drawsPages && (argument == "--report-pdf" || argument.starts_with("--report-pdf=")))
            *drawsPages = true;
    }
    return found;
}

int setCredentialsFromInput(const Database &database)
{
    QTextStream input(stdin);
    const QString userId = input.readLine();
    const QString password = input.readLine();
    const QString fathersBirthDate = input.readLine();
    const QString mothersBirthDate = input.readLine();
    const SecurityAnswers answers{SecurityAnswers::parseDate(fathersBirthDate),
                                  SecurityAnswers::parseDate(mothersBirthDate)};
    const SetupProblem problem = setupProblem(userId, password, answers);
    if (problem.field != SetupProblem::Field::None) {
        std::fprintf(stderr,
                     "corvane: %s\n--set-credentials reads four lines from standard input: the "
                     "user id, the password, and the answers to the two security questions "
                     "(father's and mother's birth date, dd-mm-yyyy).\n",
                     qUtf8Printable(problem.text));
        return 2;
    }
    setUpAccess(database, userId, password, answers);
    // Answers left in the old settings file are superseded now.
    carryOverSettingsAnswers(database);
    std::fprintf(stdout, "The new user id and password and the security answers are in force.\n");
    return 0;
}

int addUserFromInput(const Database &database, const StartupOptions &options)
{
    const std::optional<Role> role = Rights::roleNamed(options.role);
    const QString password = QTextStream(stdin).readLine();
    const QString problem = !role ? u"There is no role \"%1\"; the roles are %2."_s.arg(
                                        options.role, Rights::roleNames().join(u", "_s))
                                  : UserAccounts::passwordProblem(options.file, password);
    if (!problem.isEmpty()) {
        std::fprintf(stderr,
                     "corvane: %s\n--add-user USERID ROLE reads the temporary password from the "
                     "first line of standard input.\n",
                     qUtf8Printable(problem));
        return 2;
    }
    const QString added = UserAccounts::add(database, options.file, password, *role,
                                            QDateTime::currentDateTime());
    std::fprintf(stdout, "%s\n", qUtf8Printable(added));
    return 0;
}

int runLogged(const QString &work, const DatabaseLocation &database,
              const std::function<int()> &run)
{
    const qint64 process = QCoreApplication::applicationPid();
    DiagnosticLog::write(DiagnosticLog::Kind::Start,
                         u"Corvane %1, process %2, %3, database %4"_s.arg(
                             QCoreApplication::applicationVersion(), QString::number(process),
                             work, database.displayName()));
    const int exitCode = run();
    DiagnosticLog::write(DiagnosticLog::Kind::Stop,
                         u"process %1 ended with exit code %2"_s.arg(process).arg(exitCode));
    return exitCode;
}

namespace {

// A screen made from the application's context alone.
template<typename T>
std::unique_ptr<Screen> created(AppContext &context)
{
    return std::make_unique<T>(context);
}

} // namespace

void registerScreens(ScreenRegistry &screens)
{
    using namespace ScreenName;
    auto add = [&screens](const char16_t *name, ScreenRegistry::Factory factory) {
        screens.add(QString::fromUtf16(name), std::move(factory));
    };
    add(launch, [](AppContext &context) {
        // Without any credentials nobody could log in: the first start sets them up.
        const Database *database = context.database;
        return std::make_unique<LaunchScreen>(context, [database] {
            const bool none = RowStore(*database, Schema::credentials()).recordCount() == 0;
            return QString::fromUtf16(none ? credentialSetup : login);
        });
    });
    add(login, created<LoginScreen>);
    add(credentialSetup, created<CredentialSetupScreen>);
    add(changeCredentials, created<ChangeCredentialsScreen>);
    add(main, created<MainScreen>);
    add(salary, created<SalaryCalculatorScreen>);
    add(payslip, created<PayslipScreen>);
    add(attendance, created<AttendanceScreen>);
    add(report, created<ReportWindow>);
    add(history, created<HistoryWindow>);
    add(attendanceSheet, created<AttendanceSheetWindow>);
    add(payments, created<PaymentsScreen>);
    add(payRun, created<PayRunScreen>);
    add(payRules, created<PayRulesScreen>);
    add(arrears, created<ArrearsScreen>);
    add(importCsv, created<ImportScreen>);
    add(users, created<UsersScreen>);
    add(newPassword, created<NewPasswordScreen>);
    add(help, [](AppContext &context) { return PageViewer::helpPage(context); });
    add(about, [](AppContext &context) { return PageViewer::aboutPage(context); });
    screens.addCommand(u"backupdatabase"_s, [](AppContext &context, QWidget *parent) {
        BackupMenu(*parent, context).backUp();
    });
    screens.addCommand(u"restorebackup"_s, [](AppContext &context, QWidget *parent) {
        BackupMenu(*parent, context).restore();
    });
}

RunningScreens::RunningScreens(Database &database, Messages &messages)
    : context{&database, &messages, &clock, nullptr, &printer, &files}, screens(context)
{
    context.screens = &screens;
    registerScreens(screens);
}

} // namespace corvane
