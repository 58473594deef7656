// Times what moves the office's data out of the program at the size of a
// large register: a backup, a CSV export of the employees, the employee
// report as PDF, and beside them the daily copy at start-up and a restore.
// Prints each figure next to its target.
//
// Usage: bench_backup [employees=100000] [payments=100000] [postgresql://user@host:port/dbname]
// The PostgreSQL database, when given, must hold no employees yet: it is
// filled with sample rows too, and its backup timed.

#include "backup.h"
#include "backupfolder.h"
#include "benchsupport.h"
#include "csvexport.h"
#include "database.h"
#include "datacontrol.h"
#include "failure.h"
#include "reportpdf.h"
#include "schema.h"
#include "sqlrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>


using namespace Qt::StringLiterals;
using namespace corvane;
using bench::print;

namespace {

// Used for both the employee and the payment counts when the command line leaves them out.
constexpr int defaultRows = 100000;
// The report and the daily copy get their own, smaller databases of this many employees, not the
// large register.
constexpr int reportEmployees = 10000;
constexpr int dailyEmployees = 10000;
// Each figure is the fastest of this many runs.
constexpr int runs = 3;

// Targets in milliseconds; the restore and the daily copy are reported without one.
constexpr double maxBackupMs = 2000;
constexpr double maxCsvMs = 1000;
constexpr double maxReportMs = 3000;

// Values about as long as real ones: a name, an address and the five
// document paths are long, the rest short. Each ends in the row's number.
QString sampleValue(const TableSchema &table, const QString &field)
{
    // The whole-number field takes the bare row number, so it holds 1, 2, 3 … count.
    if (field == table.wholeNumberField)
        return u"i"_s;
    static const QStringList longFields{u"Full Name"_s, u"Address"_s, u"Photo"_s, u"Adhar Card"_s,
                                        u"Cast certificate"_s, u"Residential Certificate"_s,
                                        u"Marksheet"_s, u"ename"_s};
    // Single quotes are doubled to make a SQL literal, then the row number is appended with ||: a
    // short field F gives 'F ' || i, which reads "F 7" on row 7.
    QString text = field + (longFields.contains(field) ? u" /home/office/scans/2024 "_s : u" "_s);
    return u"'"_s + text.replace(u'\'', u"''"_s) + u"' || i"_s;
}

// Fills a table with generated rows in one statement on the server side.
void fill(const Database &database, const TableSchema &table, int count)
{
    const QSqlDatabase db = database.connection();
    // Any other kind of location is taken to be PostgreSQL, whose generate_series supplies the
    // numbers.
    const bool sqlite = database.location().kind == DatabaseLocation::Kind::Sqlite;
    QStringList columns, values;
    for (const QString &field : table.fields) {
        columns << database.dialect().quoted(db, field);
        values << sampleValue(table, field);
    }
    // Both forms yield a column i running from 1 to count; with count 3, the rows 1, 2 and 3.
    const QString numbers
            = sqlite ? u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %1) "_s.arg(count)
                     : u"WITH n(i) AS (SELECT generate_series(1, %1)) "_s.arg(count);
    // The single INSERT … SELECT runs inside one write transaction, so the rows arrive all at once
    // or not at all.
    database.inWriteTransaction([&] {
        runSql(db, numbers + u"INSERT INTO "_s + database.dialect().quoted(db, table.name) + u" ("_s
                       + columns.join(u", "_s) + u") SELECT "_s + values.join(u", "_s)
                       + u" FROM n"_s);
    });
}

template<typename Body>
double bestOf(Body body)
{
    return bench::bestOf(runs, body);
}

// The label is left-aligned in 52 characters and the time right-aligned in 10 with one decimal;
// the target line appears only for a positive limit, and it is met only when strictly under it.
void report(const QString &label, double ms, double limit = 0)
{
    QString line = u"%1 %2 ms"_s.arg(label, -52).arg(ms, 10, 'f', 1);
    if (limit > 0)
        line += u"   under %1 ms   meets target: %2"_s.arg(limit, 0, 'f', 0)
                        .arg(ms < limit ? u"yes"_s : u"no"_s);
    print(line);
}

int run(const QStringList &arguments)
{
    bool ok = true;
    // If the employee count does not parse, ok is false, the payments argument is skipped and the
    // check below prints the usage; zero payments are allowed, zero employees are not.
    const int employees = arguments.size() > 1 ? arguments.at(1).toInt(&ok) : defaultRows;
    const int payments = ok && arguments.size() > 2 ? arguments.at(2).toInt(&ok) : defaultRows;
    if (!ok || employees < 1 || payments < 0) {
        print(u"usage: bench_backup [employees] [payments] [postgresql://user@host:port/dbname]"_s);
        return 2;
    }
    // All the files written below live in this folder and go with it when run returns.
    QTemporaryDir scratch;
    const QString path = scratch.filePath(u"bench.sqlite"_s);
    print(u"Corvane backup benchmark: employees %1, payments %2, best of %3 runs"_s
              .arg(employees).arg(payments).arg(runs));
    QElapsedTimer filling;
    filling.start();
    const auto database = bench::filledSqlite(path, employees, payments);
    print(u"filled %1 (%2 MB) in %3 ms"_s.arg(path).arg(QFileInfo(path).size() / 1e6, 0, 'f', 1)
              .arg(filling.elapsed()));
    print({});

    const QString copy = scratch.filePath(u"copy.sqlite"_s);
    // Holds the last run's result, so the row counts are checked once, after timing.
    BackupContents contents;
    report(u"backup, checked"_s,
           bestOf([&](int) { contents = backUpDatabase(database->location(), copy); }),
           maxBackupMs);
    // A wrong count is printed but does not stop the bench or change its exit code.
    if (contents.rows(Schema::employees()) != employees
        || contents.rows(Schema::payments()) != payments)
        print(u"  WRONG RESULT: the backup holds %1"_s.arg(contents.summary()));

    const QString csv = scratch.filePath(u"employees.csv"_s);
    report(u"CSV export of the employees"_s, bestOf([&](int) {
               writeCsvFile(csv, [&](CsvWriter &out) {
                   writeTableRows(*database, Schema::employees(), out);
               });
           }),
           maxCsvMs);
    print(u"  %1 MB written"_s.arg(QFileInfo(csv).size() / 1e6, 0, 'f', 1));

    // Restores the copy the backup step wrote, so this must come after it.
    report(u"restore of that backup (one transaction)"_s,
           bestOf([&](int) { restoreBackup(database->location(), copy); }));

    {
        // Scoped so this database is released before the daily copy's is made.
        const auto reportDatabase
                = bench::filledSqlite(scratch.filePath(u"report.sqlite"_s), reportEmployees, 0);
        DataControl people(*reportDatabase, Schema::employees());
        const QString pdf = scratch.filePath(u"report.pdf"_s);
        report(u"report PDF of %1 employees"_s.arg(reportEmployees), bestOf([&](int) {
                   saveReportPdf(employeeReportOf(people, QDateTime::currentDateTime()), pdf);
               }),
               maxReportMs);
    }
    {
        const QString small = scratch.filePath(u"daily/corvane.sqlite"_s);
        // The database sits in a folder of its own, created first, and its backups go to the
        // folder BackupFolder derives from its location.
        QDir().mkpath(QFileInfo(small).path());
        const auto daily = bench::filledSqlite(small, dailyEmployees, dailyEmployees);
        const QString folder = BackupFolder::folderFor(daily->location());
        report(u"daily copy at start-up, %1 employees (on its own thread)"_s.arg(dailyEmployees),
               bestOf([&](int run) {
                   // Each run passes the next day's date, so no two runs share a date.
                   BackupFolder::takeDailyBackup(daily->location(), folder,
                                                 QDate(2025, 1, 1).addDays(run), 14);
               }));
    }

    // The fourth argument, when given, is the PostgreSQL location from the usage line.
    if (arguments.size() > 3) {
        const DatabaseLocation server = DatabaseLocation::parse(arguments.at(3));
        const auto shared = Database::open(server);
        // Refuses a database with employees, so that the sample rows are never mixed into real
        // ones.
        if (DataControl(*shared, Schema::employees()).recordCount() != 0) {
            print(u"%1 holds employees already; give an empty database"_s.arg(
                    server.displayName()));
            return 2;
        }
        fill(*shared, Schema::employees(), employees);
        fill(*shared, Schema::payments(), payments);
        // Reuses the same copy path and contents; the result is not checked here.
        report(u"backup of the PostgreSQL database, checked"_s,
               bestOf([&](int) { contents = backUpDatabase(server, copy); }), maxBackupMs);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The report is drawn with fonts, on no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench::runPrintingFailure(run);
}
