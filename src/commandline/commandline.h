#pragma once

#include "database.h"
#include "failure.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace corvane {

struct TableSchema;

struct StartupOptions
{
    // What the program does: open its windows, or one of the commands that
    // need no display.
    enum class Command {
        Run,
        SetCredentials,
        AddUser,
        Backup,
        Restore,
        ExportCsv,
        ImportCsv,
        ExportXlsx,
        ReportPdf,
        VerifyHistory,
        PayRun,
        SetStatutory,
        ExportEcr,
        ExportEsi,
        ExportPt,
        Export24Q,
        Form16,
        MailPayslips,
        BankFile
    };

    DatabaseLocation database;
    Command command = Command::Run;
    // The file a command reads or writes; "-" is standard output for a CSV export.
    QString file;
    // The table of a CSV or workbook export, or of an import.
    const TableSchema *table = nullptr;
    // --add-user: the user id is the file's place, the role's name is here.
    QString role;
    // --restore without asking; --backup over a file that is not a backup;
    // --set-statutory from a month already paid.
    bool yes = false;
    // --pay-run: the CSV file of the unpaid leave days, if any (--leave-days).
    QString leaveDaysFile;
    // --set-statutory: the rules after the month, each as rule=value.
    QStringList statutoryRules;
    // The month a statutory return is written for (YYYY-MM), and whether
    // the employees it cannot carry are left out (--skip-unreportable).
    QString payMonth;
    bool skipUnreportable = false;
    // --export-24q and --form16: the financial year (YYYY-YY), as given;
    // --export-24q's quarter (1 to 4), which the command checks; --form16
    // writes into the folder in `file`, or all into the one file it names
    // (--one-file).
    QString financialYear;
    QString quarter;
    bool oneFile = false;
    // --bank-file (the month is in payMonth): the format's name as given
    // (--format; else the file's extension tells), which payments
    // (--payments), and whether those it cannot pay are left out.
    QString bankFormat;
    QString payments;
    bool leaveOutUnpayable = false;
};

// What a command does; returns the process's exit code.
using CommandWork = int (*)(const StartupOptions &options);

// One option of the command line. The one table of them (commandLineOptions)
// makes the parser and --help, which the manual page and the README are
// checked against, and says what each command does.
struct CommandLineOption
{
    // Without its dashes.
    const char16_t *name;
    // As --help shows it; empty for an option that takes none.
    const char16_t *valueName;
    const char16_t *description;
    // Run for an option that is no command of its own.
    StartupOptions::Command command = StartupOptions::Command::Run;
    // What the command line says when the command fails.
    const char16_t *failed = nullptr;
    // The command draws printed pages (fonts, but no screen).
    bool drawsPages = false;
    // The command reads a password: the log keeps no reason of its failure,
    // which may quote what the database refused.
    bool readsSecrets = false;
    // Only --set-credentials may make a new database.
    bool makesDatabase = false;
    // What the command does; null for an option that only qualifies another.
    CommandWork work = nullptr;
};

// In the order --help lists them.
std::span<const CommandLineOption> commandLineOptions();
// The option of a command; null for Command::Run.
const CommandLineOption *optionOf(StartupOptions::Command command);

// An option the program does not know, or one given without the command it
// goes with: told on the terminal with the usage, before any window.
class CommandLineMistake : public Failure
{
public:
    CommandLineMistake(const QString &reason, QStringList unknownOptions, QString usage)
        : Failure(reason), mUnknownOptions(std::move(unknownOptions)), mUsage(std::move(usage))
    {}
    // Single letters may be the window system's own options (-platform,
    // -style), which only the windowed application knows.
    bool mayBeWindowSystemOption() const;
    const QString &usage() const { return mUsage; }

private:
    QStringList mUnknownOptions;
    QString mUsage;
};

// The command line as read at start, before the application object is made.
struct CommandLine
{
    StartupOptions options;
    // An option it cannot use: told where the command, or the window, tells
    // a failure.
    std::optional<Failure> failure;
    // It runs without a display: a command, or --help and --version.
    bool withoutDisplay = false;
    // It holds what may be the window system's own options: the windowed
    // application reads it again once the toolkit has taken its own out.
    bool windowSystemOptions = false;

    bool drawsPages() const;
    // The options, or the failure thrown.
    const StartupOptions &usable() const;
};

// Reads the command line (and CORVANE_DATABASE) once; --help and --version
// print and exit. Throws CommandLineMistake for an unknown option, unless it
// may be the window system's.
CommandLine readCommandLine(const QStringList &arguments);

// The same, throwing Failure for options it cannot use.
StartupOptions parseCommandLine(const QStringList &arguments);

} // namespace corvane
