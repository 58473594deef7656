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

// The work of the command that the command-line library leaves to the
// program (runCommand): the report's (--report-pdf), which draws its pages
// as the windows print them.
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
