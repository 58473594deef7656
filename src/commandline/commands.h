#pragma once

#include "commandline.h"
#include "payslipmailing.h"

#include <functional>

namespace corvane {

// The commands that need no display, for scripts and the terminal: a backup,
// a restore, a CSV export, the report as PDF, the first credentials and
// further user accounts. They need no login: whoever can run them can read
// and write the database file anyway.
// Results go to standard output, failures to standard error. Returns the
// process's exit code: 0 done, 1 failed or refused (nothing changed), 2
// incomplete input.
int runCommand(const StartupOptions &options);

// Runs the program's work (its windows, or one command) between a start and
// a stop line in the diagnostic log. Returns the work's exit code.
int runLogged(const QString &work, const DatabaseLocation &database,
              const std::function<int()> &run);

// Writes a line to standard output at once.
void say(const QString &text);
// "1,234 employees", grouped as the system's language groups.
QString counted(qint64 count, const QString &one, const QString &many);
// The month an option names, YYYY-MM; throws Failure naming the option.
QString checkedMonth(const QString &option, const QString &month);

// What the commands of this library do.
namespace Commands {
int backUp(const StartupOptions &options);
int restore(const StartupOptions &options);
// --export-csv and --export-xlsx.
int exportTable(const StartupOptions &options);
int importCsv(const StartupOptions &options);
int verifyHistory(const StartupOptions &options);
// --report-pdf: the employee report drawn as the windows print it.
int reportPdf(const StartupOptions &options);
// --pay-run YYYY-MM [--leave-days FILE]: the month's pay run stored.
int payRun(const StartupOptions &options);
// --set-statutory YYYY-MM RULE=VALUE... [--yes]: the rules in force from the
// month, added in one transaction; refused for a month already paid unless --yes.
int setStatutory(const StartupOptions &options);
// --export-ecr, --export-esi and --export-pt YYYY-MM FILE
// [--skip-unreportable]: a month's statutory return written.
int exportReturn(const StartupOptions &options);
// --export-24q YYYY-YY Q FILE: the quarter's TDS return data on salaries
// (24Q) written as a workbook, its summary printed.
int export24Q(const StartupOptions &options);
// --form16 YYYY-YY FOLDER [--one-file]: the year's Form 16 Part B written.
int form16(const StartupOptions &options);
// --mail-payslips YYYY-MM: the month's payslips mailed, the password read
// from standard input when the settings ask it.
int mailPayslips(const StartupOptions &options);
// The file each payslip is mailed as, for the command and the window alike.
// Payslips go by mail only protected with a password; until that is wired
// in here, none is made.
PayslipMailing::Attachment payslipAttachment(const Payment &payment, const Employee &employee);
// --bank-file YYYY-MM FILE [--format NAME] [--payments all|salary|arrears]
// [--leave-out-unpayable]: the month's salary transfer to the bank written,
// its summary printed; refused, writing nothing, while a payment cannot be
// paid and is not left out.
int bankFile(const StartupOptions &options);
// --set-credentials: the user id on the first line of standard input, the
// password on the second, the answers to the two security questions on the
// third and fourth. Returns the process's exit code for input it refuses;
// throws Failure when the credentials cannot be stored.
int setCredentials(const StartupOptions &options);
// --add-user USERID ROLE: the temporary password on the first line of
// standard input. Returns the process's exit code for a role or password it
// refuses; throws Failure when the account cannot be added.
int addUser(const StartupOptions &options);
} // namespace Commands

} // namespace corvane
