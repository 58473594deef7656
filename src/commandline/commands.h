#pragma once

#include "commandline.h"

#include <functional>

namespace corvane {

// The commands that need no display, for scripts and the terminal: a backup,
// a restore, a CSV export, the report as PDF, the first credentials and
// further user accounts. They need no login: whoever can run them can read
// and write the database file anyway.
// Results go to standard output, failures to standard error. Returns the
// process's exit code: 0 done, 1 failed or refused (nothing changed), 2
// incomplete input. `givenByTheProgram` does the work of the commands whose
// work this library does not hold (CommandLineOption::work is null): the
// accounts' and the report's, which still need the screens' libraries.
int runCommand(const StartupOptions &options, CommandWork givenByTheProgram);

// Runs the program's work (its windows, or one command) between a start and
// a stop line in the diagnostic log. Returns the work's exit code.
int runLogged(const QString &work, const DatabaseLocation &database,
              const std::function<int()> &run);

// Writes a line to standard output at once.
void say(const QString &text);
// "1,234 employees", grouped as the system's language groups.
QString counted(qint64 count, const QString &one, const QString &many);

// What the commands of this library do.
namespace Commands {
int backUp(const StartupOptions &options);
int restore(const StartupOptions &options);
// --export-csv and --export-xlsx.
int exportTable(const StartupOptions &options);
int importCsv(const StartupOptions &options);
int verifyHistory(const StartupOptions &options);
} // namespace Commands

} // namespace corvane
