#pragma once

#include "database.h"

#include <QStringList>

namespace corvane {

class ScreenRegistry;

struct StartupOptions
{
    DatabaseLocation database;
    bool setCredentials = false;
};

// Reads the command line (and CORVANE_DATABASE); --help and --version print
// and exit. Throws Failure for options it cannot use.
StartupOptions parseCommandLine(const QStringList &arguments);

// Whether the command line asks for --set-credentials, which runs without a
// display; looked at before the application object exists.
bool wantsSetCredentials(int argc, char *argv[]);

// --set-credentials: the user id on the first line of standard input, the
// password on the second, the answers to the two security questions on the
// third and fourth. Returns the process's exit code.
int setCredentialsFromInput(const Database &database);

void registerScreens(ScreenRegistry &screens);

} // namespace corvane
