// --bank-file: the month's salary transfer written from a script, as the
// Bank Transfer window writes it.

#include "commands.h"

#include "bankfile.h"
#include "database.h"
#include "paymonth.h"

#include <QDate>
#include <QDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using namespace BankTransfer;

// Runs the --bank-file command: it checks the month, the --payments choice and the file's format
// before it opens the database, so a mistyped argument fails without touching it. It then builds
// the month's transfer with transferOf and writes it with writeBankFile only when no payment is
// unpayable, or --leave-out-unpayable was given, and some line remains. Every refusal is thrown as
// Failure for the caller to print and log. On success it prints the month's title line and the
// transfer's summary and returns 0.
Payments paymentsOf(const QString &name)
{
    if (name.isEmpty() || name == u"all")
        return Payments::All;
    if (name == u"salary")
        return Payments::Salary;
    if (name == u"arrears")
        return Payments::Arrears;
    throw Failure(u"--payments takes all, salary or arrears, not \"%1\"."_s.arg(name));
}

// formatOf is given both the file and the --format name. When it yields no format, the message
// depends on whether --format was given: a name it refused, or no name and a file extension that
// does not tell the format.
Format formatFor(const StartupOptions &options)
{
    if (const std::optional<Format> format = formatOf(options.file, options.bankFormat))
        return *format;
    if (!options.bankFormat.isEmpty())
        throw Failure(u"--format takes csv, xlsx, neft or office, not \"%1\"."_s.arg(
            options.bankFormat));
    throw Failure(u"The format of %1 is not told by its name (.csv, .xlsx, .txt): give "
                  "--format csv, xlsx, neft or office."_s.arg(
                      QDir::toNativeSeparators(options.file)));
}

} // namespace

int Commands::bankFile(const StartupOptions &options)
{
    const QString month = checkedMonth(u"--bank-file"_s, options.payMonth);
    const Payments which = paymentsOf(options.payments);
    const Format format = formatFor(options);
    const std::unique_ptr<Database> database = Database::open(options.database);
    const Transfer transfer = transferOf(*database, month, which);
    // Each unpayable payment goes to standard error before the Failure is thrown, so the operator
    // sees which ones. The Failure's short reason is separate from its explanation, which carries
    // the count and is the text runCommand prints, since it is not empty.
    if (!transfer.unpayable.isEmpty() && !options.leaveOutUnpayable) {
        for (const Unpayable &payment : transfer.unpayable)
            std::fputs(qUtf8Printable(u"Cannot be paid: "_s + payment.text() + u'\n'), stderr);
        throw Failure(u"payments cannot be paid"_s, Failure::Kind::Other,
                      u"%1 cannot be paid (listed above), and nothing was written: correct "
                      "them, or leave them out with --leave-out-unpayable."_s
                          .arg(counted(transfer.unpayable.size(), u"payment"_s, u"payments"_s)));
    }
    const QString title = PayMonth::title(month);
    // This test comes after the unpayable one, so an empty transfer is refused rather than written
    // as an empty file.
    if (transfer.lines.isEmpty())
        throw Failure(u"The payments of %1 hold nothing to transfer."_s.arg(title));
    // The file is dated with today's date, not with the pay month.
    writeBankFile(options.file, transfer, format, payerFromSettings(), QDate::currentDate());
    say(u"Wrote the bank transfer of %1 to %2."_s.arg(title,
                                                      QDir::toNativeSeparators(options.file)));
    for (const QString &line : transfer.summary())
        say(line);
    return 0;
}

} // namespace corvane
