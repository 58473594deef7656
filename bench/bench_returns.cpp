// Times a month's statutory returns for a large staff as the Statutory
// Returns window and --export-ecr / --export-esi write them: the month's
// payments and the employees read, the lines made and the file written.
// Prints each figure beside its target.
//
// Usage: bench_returns [employees=10000]

#include "benchsupport.h"
#include "database.h"
#include "failure.h"
#include "paymentstore.h"
#include "returnfiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::bench;

namespace {

constexpr int defaultEmployees = 10000;
constexpr int runs = 3;
constexpr double mostEcrMs = 1000;
constexpr double mostEsiMs = 1000;
const QString month = u"2026-03"_s;

// A month's payment of every employee with PF and ESI shares, as the pay
// run stores them.
void payTheMonth(const Database &database, int employees)
{
    QList<Payment> payments;
    payments.reserve(employees);
    for (int id = 1; id <= employees; ++id)
        payments.append(samplePayment(
            id, month, u"31/03/2026"_s,
            {{Payment::Field::Gross, u"20000"_s},        {Payment::Field::PfWages, u"15000"_s},
             {Payment::Field::ProvidentFund, u"1800"_s}, {Payment::Field::Eps, u"1250"_s},
             {Payment::Field::EpfEmployer, u"550"_s},    {Payment::Field::Edli, u"75"_s},
             {Payment::Field::Esi, u"150"_s},            {Payment::Field::EsiEmployer, u"650"_s},
             {Payment::Field::NcpDays, QString::number(id % 3)}}));
    PaymentStore::store(database, month, payments, [](int) {});
}

// The fastest of the runs of a return read and its file written; a return
// that leaves out any employee stops the bench.
template<typename Read, typename Write>
double timed(int employees, Read read, Write write)
{
    return bestOf(runs, [&](int) {
        const auto made = read();
        if (made.lines.size() != employees)
            throw Failure(u"the return holds %1 of %2 employees"_s.arg(made.lines.size())
                              .arg(employees));
        write(made.lines);
    });
}

int run(const QStringList &arguments)
{
    const std::optional<int> employees = employeesArgument(
        arguments, defaultEmployees, 1, u"usage: bench_returns [employees]"_s);
    if (!employees)
        return 2;
    QTemporaryDir scratch;
    const auto database = filledSqlite(scratch.filePath(u"bench.sqlite"_s), *employees);
    payTheMonth(*database, *employees);
    print(u"Corvane statutory returns benchmark: %1 employees, best of %2 runs"_s.arg(*employees)
              .arg(runs));
    print({});

    reportMs(u"PF return (ECR), read and written"_s,
             timed(*employees, [&] { return Returns::ecrReturn(*database, month); },
                   [&](const QList<Returns::EcrLine> &lines) {
                       Returns::writeEcrFile(scratch.filePath(u"ecr.txt"_s), lines);
                   }),
             mostEcrMs);
    reportMs(u"ESI contribution file, read and written"_s,
             timed(*employees, [&] { return Returns::esiReturn(*database, month); },
                   [&](const QList<Returns::EsiLine> &lines) {
                       Returns::writeEsiWorkbook(scratch.filePath(u"esi.xlsx"_s), lines);
                   }),
             mostEsiMs);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runPrintingFailure(run);
}
