// Times the history window's work over a long change history: its first
// page, and narrowing it as the operator types (each keystroke queries the
// database again).
// Prints each figure next to its target.
//
// Usage: bench_history [history rows=100000]

#include "benchsupport.h"
#include "database.h"
#include "historymodel.h"
#include "schema.h"
#include "sqlrun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Targets in milliseconds: opening the window reads its terms and first page once, while each
// filter below runs on every keystroke.
constexpr double maxReadMs = 1000;
constexpr double maxFilterMs = 150; // a keystroke

void fill(const Database &database, int rows)
{
    const QSqlDatabase db = database.connection();
    const QString sql = u"INSERT INTO change_history (\"time\", \"user\", \"workstation\", \"table\", "
                        "\"record\", \"action\", \"field\", \"old value\", \"new value\", \"employee\") "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    const QStringList fields = Schema::employees().fields;
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    database.inWriteTransaction([&] {
        // Row r is stamped r times 600 seconds after 09:00 UTC on 1 January 2024, so a day holds
        // 144 rows, June 2024 alone holds 30 × 144 = 4320, and 100000 rows reach into late 2025;
        // every seventh row is the head clerk's, and employee and record cycle 1 to 5000, so
        // employee 42 falls at rows 41, 5041, … twenty times in 100000.
        for (int row = 0; row < rows; ++row)
            runSql(db, sql,
                   {start.addSecs(qint64(row) * 600).toString(Qt::ISODate),
                    row % 7 == 0 ? u"head clerk"_s : u"office"_s, u"desk-1"_s, u"employeedetails"_s,
                    QString::number(1 + row % 5000), u"changed"_s, fields.at(row % fields.size()),
                    QString::number(row), QString::number(row + 1),
                    QString::number(1 + row % 5000)});
    });
}

// Returns bestOf over five runs of the work, with nothing done between them.
double bestMs(const std::function<void()> &work)
{
    return bench::bestOf(5, [](int) {}, [&](int) { work(); });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // std::atoi gives 0 for text that is no number, and then no rows are filled.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir folder;
    auto database = Database::open(DatabaseLocation::parse(folder.filePath(u"history.sqlite"_s)));
    fill(*database, rows);
    bench::print(u"%1 history rows"_s.arg(rows));

    // The reader runs each read at once on this thread, so a timing covers the whole query.
    HistoryModel model(*database, [](const std::function<void()> &read) { read(); });
    bench::reportMs(u"open: read the history's terms and its first page"_s,
                    bestMs([&] {
                        model.readTerms();
                        model.setFilter({});
                    }),
                    maxReadMs);
    const QDate day(2024, 6, 1);
    const std::pair<QString, HistoryModel::Filter> filters[] = {
        {u"filter: employee id"_s, {u"42"_s, {}, {}, {}, {}}},
        {u"filter: user, as typed"_s, {{}, u"head"_s, {}, {}, {}}},
        {u"filter: field, as typed"_s, {{}, {}, u"salary"_s, {}, {}}},
        {u"filter: a month of dates"_s, {{}, {}, {}, day, day.addMonths(1)}},
        {u"filter: none (every row, newest first)"_s, {}},
    };
    // The same model is narrowed filter after filter, each against the keystroke target; the last
    // has no terms and reads every row again.
    for (const auto &[what, filter] : filters)
        bench::reportMs(what, bestMs([&] { model.setFilter(filter); }), maxFilterMs);
    // The exit status is 0 whether or not a target is met.
    return 0;
}
