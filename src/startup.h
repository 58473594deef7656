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
