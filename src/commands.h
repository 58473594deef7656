#pragma once

namespace corvane {

struct StartupOptions;

// The commands that need no display, for scripts and the terminal: a backup,
// a restore, a CSV export, the report as PDF, the first credentials and
// further user accounts. They need no login: whoever can run them can read
// and write the database file anyway.
// Results go to standard output, failures to standard error. Returns the
// process's exit code: 0 done, 1 failed or refused (nothing changed), 2
// incomplete input.
int runCommand(const StartupOptions &options);

} // namespace corvane
