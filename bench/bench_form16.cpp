// Times Form 16 Part B of a financial year for a large staff as the Year End
// window and --form16 make it: the year's payments and the employees read,
// each employee's tax worked out and the pages drawn, all in one PDF file,
// and one PDF file per employee. Prints each figure beside its target.
//
// Usage: bench_form16 [employees=10000]

#include "benchsupport.h"
#include "database.h"
#include "failure.h"
#include "form16.h"
#include "incometaxrules.h"
#include "paymentstore.h"
#include "taxyear.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::bench;

namespace {

constexpr int defaultEmployees = 10000;
constexpr double mostMs = 30000;
const QString year = u"2025-26"_s;

// A payment of every employee in every month of the year, with the TDS the
// pay run would have taken, stored a month at a time as the pay run does.
void payTheYear(const Database &database, int employees)
{
    for (const QString &month : monthsOfFinancialYear(year)) {
        QList<Payment> payments;
        payments.reserve(employees);
        for (int id = 1; id <= employees; ++id)
            payments.append(samplePayment(
                id, month, u"28/%1/%2"_s.arg(month.right(2), month.left(4)),
                {{Payment::Field::BasicPay, QString::number(60000 + id % 80 * 1000)},
                 {Payment::Field::GradePay, u"5400"_s},
                 {Payment::Field::Hra, u"12000"_s},
                 {Payment::Field::Da, u"30000"_s},
                 {Payment::Field::LeaveDeduction, u"0"_s},
                 {Payment::Field::Tds, u"9100"_s}}));
        PaymentStore::store(database, month, payments, [](int) {});
    }
}

// One run of the year read and its Form 16s written.
double timed(const Database &database, int employees, const QString &target, bool oneFile)
{
    return bestOf(1, [&](int) {
        const Returns::TaxYear made = Returns::taxYear(database, year);
        if (made.lines.size() != employees)
            throw Failure(u"the year holds %1 of %2 employees"_s.arg(made.lines.size())
                              .arg(employees));
        Returns::writeForm16(made, {u"Sahyadri Agro Traders"_s, u"Market Yard, Nashik"_s},
                             target, oneFile);
    });
}

int run(const QStringList &arguments)
{
    const std::optional<int> employees = employeesArgument(
        arguments, defaultEmployees, 1, u"usage: bench_form16 [employees]"_s);
    if (!employees)
        return 2;
    QTemporaryDir scratch;
    const auto database = filledSqlite(scratch.filePath(u"bench.sqlite"_s), *employees);
    payTheYear(*database, *employees);
    print(u"Corvane Form 16 benchmark: %1 employees, a year of payments"_s.arg(*employees));
    print({});

    reportMs(u"Form 16, all in one file"_s,
             timed(*database, *employees, scratch.filePath(u"form16.pdf"_s), true), mostMs);
    const QString folder = scratch.filePath(u"form16"_s);
    QDir().mkpath(folder);
    reportMs(u"Form 16, one file per employee"_s, timed(*database, *employees, folder, false),
             mostMs);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The pages are drawn with fonts, but on no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runPrintingFailure(run);
}
