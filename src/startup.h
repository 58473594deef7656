#pragma once

#include "appcontext.h"
#include "clock.h"
#include "commandline.h"
#include "database.h"
#include "filedialog.h"
#include "printing.h"
#include "screenregistry.h"

namespace corvane {

class ScreenRegistry;

// --set-credentials: the user id on the first line of standard input, the
// password on the second, the answers to the two security questions on the
// third and fourth. Returns the process's exit code for input it refuses;
// throws Failure when the credentials cannot be stored.
int setCredentialsFromInput(const Database &database);

// --add-user USERID ROLE: the temporary password on the first line of
// standard input. Returns the process's exit code for a role or password it
// refuses; throws Failure when the account cannot be added.
int addUserFromInput(const Database &database, const StartupOptions &options);

// The work of the commands that the command-line library leaves to the
// program (runCommand): the accounts' (--set-credentials, --add-user) and
// the report's (--report-pdf), which still need the screens' libraries.
int runCommandOfTheScreens(const StartupOptions &options);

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
