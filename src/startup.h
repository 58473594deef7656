#pragma once

#include "appcontext.h"
#include "clock.h"
#include "database.h"
#include "filedialog.h"
#include "printing.h"
#include "screenregistry.h"

#include <QStringList>

#include <functional>

namespace corvane {

class ScreenRegistry;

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
        VerifyHistory
    };

    DatabaseLocation database;
    Command command = Command::Run;
    // The file a command reads or writes; "-" is standard output for a CSV export.
    QString file;
    // The table of a CSV or workbook export, or of an import.
    const TableSchema *table = nullptr;
    // --add-user: the user id is the file's place, the role's name is here.
    QString role;
    // --restore without asking; --backup over a file that is not a backup.
    bool yes = false;
};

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

// Reads the command line (and CORVANE_DATABASE); --help and --version print
// and exit. Throws CommandLineMistake for an unknown option, and Failure for
// options it cannot use.
StartupOptions parseCommandLine(const QStringList &arguments);

// Whether the command line asks for a command that runs without a display
// (--help and --version among them); looked at before the application
// object exists. drawsPages: the command draws printed pages (fonts, but no
// screen).
bool runsWithoutDisplay(int argc, char *argv[], bool *drawsPages = nullptr);

// --set-credentials: the user id on the first line of standard input, the
// password on the second, the answers to the two security questions on the
// third and fourth. Returns the process's exit code for input it refuses;
// throws Failure when the credentials cannot be stored.
int setCredentialsFromInput(const Database &database);

// --add-user USERID ROLE: the temporary password on the first line of
// standard input. Returns the process's exit code for a role or password it
// refuses; throws Failure when the account cannot be added.
int addUserFromInput(const Database &database, const StartupOptions &options);

// Runs the program's work (its windows, or one command) between a start and
// a stop line in the diagnostic log. Returns the work's exit code.
int runLogged(const QString &work, const DatabaseLocation &database,
              const std::function<int()> &run);

void registerScreens(ScreenRegistry &screens);

// The program's screens as an operator runs them: the real clock, printer
// and file dialog, and every screen registered.
struct RunningScreens
{
    RunningScreens(Database &database, Messages &messages);

    SystemClock clock;
    DefaultPrinter printer;
    PlatformFileDialog files;
    AppContext context;
    ScreenRegistry screens;
};

} // namespace corvane
