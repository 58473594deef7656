#pragma once

#include "database.h"

#include <QStringList>

namespace corvane {

class ScreenRegistry;

struct StartupOptions
{
    DatabaseLocation database;
};

// Reads the command line (and CORVANE_DATABASE); --help and --version print
// and exit. Throws Failure for options it cannot use.
StartupOptions parseCommandLine(const QStringList &arguments);

void registerScreens(ScreenRegistry &screens);

} // namespace corvane
