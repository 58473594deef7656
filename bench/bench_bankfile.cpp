// Times the month's salary transfer to the bank for a large staff as the
// Bank Transfer window and --bank-file write it: the month's payments and
// the employees read, the lines made and the file written, in each format.
// Prints each figure beside its target.
//
// Usage: bench_bankfile [employees=10000]

#include "bankfile.h"
#include "benchsupport.h"
#include "database.h"
#include "failure.h"
#include "paymentstore.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::bench;

namespace {

constexpr int defaultEmployees = 10000;
constexpr int runs = 3;
constexpr double mostMs = 1000;
const QString month = u"2026-03"_s;

// A month's salary of every employee, as the pay run stores it.
void payTheMonth(const Database &database, int employees)
{
    QList<Payment> payments;
    payments.reserve(employees);
    for (int id = 1; id <= employees; ++id)
        payments.append(samplePayment(
            id, month, u"31/03/2026"_s,
            {{Payment::Field::FinalSalary, QString::number(18000 + id % 5000) + u".50"_s}}));
    PaymentStore::store(database, month, payments, [](int) {});
}

int run(const QStringList &arguments)
{
    const std::optional<int> employees = employeesArgument(
        arguments, defaultEmployees, 1, u"usage: bench_bankfile [employees]"_s);
    if (!employees)
        return 2;
    QTemporaryDir scratch;
    // The office's layout from a settings file of the bench's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.filePath(u"config"_s));
    QSettings(QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s)
        .setValue(u"bank/fields"_s, u"account,ifsc,amount,name,narration"_s);
    const auto database = filledSqlite(scratch.filePath(u"bench.sqlite"_s), *employees);
    payTheMonth(*database, *employees);
    print(u"Corvane bank transfer benchmark: %1 employees, best of %2 runs"_s.arg(*employees)
              .arg(runs));
    print({});

    using BankTransfer::Format;
    const std::pair<Format, QString> formats[] = {{Format::Csv, u"CSV"_s},
                                                  {Format::Workbook, u"workbook"_s},
                                                  {Format::Neft, u"NEFT text"_s},
                                                  {Format::Office, u"office's layout"_s}};
    const BankTransfer::Payer payer{u"Bench Firm"_s, u"001122334455"_s, u"HDFC0000123"_s};
    for (const auto &[format, name] : formats) {
        const double best = bestOf(runs, [&](int) {
            const BankTransfer::Transfer transfer = BankTransfer::transferOf(*database, month);
            if (transfer.lines.size() != *employees)
                throw Failure(u"the transfer holds %1 of %2 payments"_s
                                  .arg(transfer.lines.size())
                                  .arg(*employees));
            BankTransfer::writeBankFile(scratch.filePath(u"bank"_s), transfer, format, payer,
                                        QDate(2026, 3, 31));
        });
        reportMs(u"Bank file, %1, read and written"_s.arg(name), best, mostMs);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runPrintingFailure(run);
}
