// Times the Payments window's reads over ten years of a large staff: opening
// it (the months, the first page and the totals), narrowing it as the
// operator types, scrolling on, and the payslip's latest payment. Prints each
// figure next to its target.
//
// Usage: bench_payments [payments=1200000] [postgresql://... to run there
// instead of a new SQLite file; its payments table is emptied first]

#include "benchsupport.h"
#include "database.h"
#include "datacontrol.h"
#include "paymenthistorymodel.h"
#include "schema.h"
#include "sharedtables.h"
#include "sqlrun.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

constexpr double maxOpenMs = 1000;
constexpr double maxFilterMs = 200; // a keystroke
constexpr int staff = 10000;

// One payment per employee and month, the months in the order paid, from
// January 2017 on; one payment in ten thousand written as an earlier version
// wrote amounts (three decimals), which the totals read themselves.
QString fillSql(DatabaseLocation::Kind kind)
{
    const QString columns = u"INSERT INTO \"Payements_record\" (eid, ename, edesignation, "
                            "\"basic pay\", \"grade pay\", hra, da, pf, \"final salary\", "
                            "\"date of payment\", \"time of payment\", \"pay month\") "_s;
    if (kind == DatabaseLocation::Kind::Sqlite)
        return u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "_s
               + columns
               + u"SELECT i % 10000 + 1, 'Employee ' || (i % 10000 + 1), 'Clerk', '20000', '2000', "
                 "'2750', '2750', '2640', CASE WHEN i % 10000 = 5 THEN '7218.234' "
                 "ELSE (20000 + i % 977) || '.' || (i % 100) END, '28/02/2027', '17:05:00', "
                 "printf('%04d-%02d', 2017 + (i / 10000) / 12, 1 + (i / 10000) % 12) FROM n"_s;
    return columns
           + u"SELECT i % 10000 + 1, 'Employee ' || (i % 10000 + 1), 'Clerk', '20000', '2000', "
             "'2750', '2750', '2640', CASE WHEN i % 10000 = 5 THEN '7218.234' "
             "ELSE (20000 + i % 977)::text || '.' || (i % 100)::text END, '28/02/2027', '17:05:00', "
             "to_char(make_date(2017 + (i / 10000) / 12, 1 + (i / 10000) % 12, 1), 'YYYY-MM') "
             "FROM generate_series(0, ? - 1) AS i"_s;
}

void fill(const Database &database, int payments)
{
    database.inWriteTransaction([&] {
        runSql(database.connection(), u"DELETE FROM \"Payements_record\""_s);
        runSql(database.connection(), fillSql(database.location().kind), {payments});
    });
    if (database.location().kind == DatabaseLocation::Kind::Postgres)
        runSql(database.connection(), u"VACUUM ANALYZE \"Payements_record\""_s);
}

double bestMs(const std::function<void()> &work)
{
    return bench::bestOf(3, [](int) {}, [&](int) { work(); });
}

// A window opened anew each run: nothing read before is kept.
double bestOpenMs(const Database &database, const PaymentFilter &filter)
{
    auto read = [](const std::function<void()> &work) { work(); };
    std::unique_ptr<PaymentHistoryModel> model;
    return bench::bestOf(3, [&](int) { model = std::make_unique<PaymentHistoryModel>(database, read); },
                         [&](int) { model->setFilter(filter); });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int payments = argc > 1 ? std::atoi(argv[1]) : 120 * staff;
    QTemporaryDir folder;
    const QString where = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                    : folder.filePath(u"payments.sqlite"_s);
    auto database = Database::open(DatabaseLocation::parse(where));
    QElapsedTimer filling;
    filling.start();
    fill(*database, payments);
    bench::print(u"%1 payments filled in %2"_s.arg(payments).arg(bench::ms(bench::elapsedMs(filling))));

    // Opened again, as the program starts: the indexes are there already.
    database.reset();
    QElapsedTimer opening;
    opening.start();
    database = Database::open(DatabaseLocation::parse(where));
    bench::print(u"database opened in %1"_s.arg(bench::ms(bench::elapsedMs(opening))));

    PaymentHistoryModel model(*database, [](const std::function<void()> &read) { read(); });
    QElapsedTimer first;
    first.start();
    model.setFilter({});
    bench::print(u"first open (cold): %1, %2 payments, final salaries %3"_s.arg(
        bench::ms(bench::elapsedMs(first)), QString::number(model.paymentCount()),
        model.finalSalaries()));
    bench::reportMs(u"open: months, first page and totals"_s, bestOpenMs(*database, {}), maxOpenMs);

    const std::pair<QString, PaymentFilter> filters[] = {
        {u"filter: month as stored (2026-03)"_s, {u"2026-03"_s, {}, {}}},
        {u"filter: month as shown (March 2026)"_s, {u"March 2026"_s, {}, {}}},
        {u"filter: a year (2026, twelve months)"_s, {u"2026"_s, {}, {}}},
        {u"filter: employee id"_s, {{}, u"42"_s, {}}},
        {u"filter: part of the name"_s, {{}, {}, u"employee 42"_s}},
        {u"filter: a name nobody has"_s, {{}, {}, u"nobody"_s}},
        {u"filter: month and id"_s, {u"2026-03"_s, u"42"_s, {}}},
    };
    for (const auto &[what, filter] : filters)
        bench::reportMs(what, bestOpenMs(*database, filter), maxFilterMs);
    bench::reportMs(u"filter: a month's first digit again (2, totals kept)"_s,
                    bestMs([&] { model.setFilter({u"2"_s, {}, {}}); }), maxFilterMs);

    model.setFilter({});
    bench::reportMs(u"scroll: the next page"_s, bestMs([&] { model.fetchMore({}); }), maxFilterMs);

    DataControl latest(*database, Schema::payments(), nullptr, TableRows::LastOnly);
    bench::reportMs(u"payslip: the latest payment"_s, bestMs([&] {
                        SharedTables::of(*database).forgetAll();
                        latest.refresh();
                        latest.moveLast();
                    }),
                    maxFilterMs);
    return 0;
}
