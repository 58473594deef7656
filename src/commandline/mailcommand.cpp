// --mail-payslips: the month's payslips mailed from a script, the password
// read from standard input.

#include "commands.h"

#include "currenttime.h"
#include "database.h"
#include "mailsettings.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace corvane {

// Returns no file for any payment or employee: the first two members stay empty and the third
// carries the translated reason. mailPayslips hands this function to PayslipMailing::mail as the
// way each payslip is attached.
PayslipMailing::Attachment Commands::payslipAttachment(const Payment &, const Employee &)
{
    return {{}, {}, QCoreApplication::translate(
                        "MailCommand", "payslips are not yet protected with a password")};
}

namespace {

// Typed, or kept in the password file; none without a login.
QString mailPassword(const Mail::Settings &settings)
{
    // With no login in the settings, no password is read at all, so a script without one never
    // waits on standard input.
    if (settings.user.isEmpty())
        return {};
    if (!settings.passwordFile.isEmpty())
        return Mail::passwordFromFile(settings.passwordFile);
    // Otherwise the password is the first line of standard input, without its line ending.
    return QTextStream(stdin).readLine();
}

} // namespace

int Commands::mailPayslips(const StartupOptions &options)
{
    const QString month = checkedMonth(u"--mail-payslips"_s, options.file);
    const Mail::Settings settings = Mail::settingsFromFile();
    const QString password = mailPassword(settings);
    const std::unique_ptr<Database> database = Database::open(options.database);
    const SystemClock clock;
    // The month is the only part of the selection filled in, and the system clock stands in for
    // the moment of mailing.
    const PayslipMailing::Report report = PayslipMailing::mail(
        *database, settings, password, {month, std::nullopt, {}, {}}, payslipAttachment, clock);
    for (const PayslipMailing::Entry &entry : report.failed)
        say(u"Failed: %1"_s.arg(entry.text()));
    for (const PayslipMailing::Entry &entry : report.skipped)
        say(u"Skipped: %1"_s.arg(entry.text()));
    say(report.summary());
    // Skipped payslips still count as done; only a failed one makes the exit code 1.
    return report.failed.isEmpty() ? 0 : 1;
}

} // namespace corvane
