// Times the exports of a large register: the employees as an Excel workbook
// against its target, beside the CSV export of the same rows, each straight
// from the table (--export-xlsx, --export-csv) and as the grid's Export…
// writes them (through its data control).
//
// Usage: bench_export [employees=100000]
// The sample register's dates are day first and its amounts grouped the
// Indian way, so the system's form is taken to be India's, as the office's.

#include "benchsupport.h"
#include "csvexport.h"
#include "database.h"
#include "failure.h"
#include "rowstore.h"
#include "schema.h"
#include "xlsxexport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using bench::print;

namespace {

constexpr int defaultEmployees = 100000;
constexpr int runs = 3;
constexpr double mostXlsxMs = 3000;

QString megabytes(const QString &path)
{
    return u"%1 MB"_s.arg(double(QFileInfo(path).size()) / 1e6, 0, 'f', 1);
}

void reportBeside(const QString &label, double ms, const QString &path)
{
    bench::report(label, bench::ms(ms), megabytes(path), u"(beside the workbook)"_s);
}

int run(const QStringList &arguments)
{
    bool ok = true;
    const int employees = arguments.size() > 1 ? arguments.at(1).toInt(&ok) : defaultEmployees;
    if (!ok || employees < 1) {
        print(u"usage: bench_export [employees]"_s);
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::India));
    QTemporaryDir scratch;
    const auto database
        = Database::open(DatabaseLocation::parse(scratch.filePath(u"bench.sqlite"_s)));
    const TableSchema &table = Schema::employees();
    bench::fill(*database, table, employees);
    print(u"Corvane export benchmark: %1 employees, best of %2 runs"_s.arg(employees).arg(runs));
    print({});

    const QString xlsx = scratch.filePath(u"employees.xlsx"_s);
    const QString csv = scratch.filePath(u"employees.csv"_s);
    const QList<CellKind> kinds = cellKindsOf(table);
    // Each kind of rows into each kind of file, best of the runs.
    const auto asWorkbook = [&](const std::function<void(RowSink &)> &rows) {
        return bench::bestOf(runs, [&](int) {
            writeXlsxFile(xlsx, kinds, [&](XlsxWriter &out) { rows(out); });
        });
    };
    const auto asCsv = [&](const std::function<void(RowSink &)> &rows) {
        return bench::bestOf(runs, [&](int) {
            writeCsvFile(csv, [&](CsvWriter &out) { rows(out); });
        });
    };
    const auto stored = [&](RowSink &sink) { writeTableRows(*database, table, sink); };
    const RowStore control(*database, table);
    const int lines = control.recordCount();
    const auto listed = [&](RowSink &sink) {
        writeListedRows(sink, control, lines, [](int line) { return line; });
    };

    bench::reportMs(u"workbook export of the employees (--export-xlsx)"_s, asWorkbook(stored),
                    mostXlsxMs);
    print(u"  %1 written"_s.arg(megabytes(xlsx)));
    reportBeside(u"CSV export of the same rows (--export-csv)"_s, asCsv(stored), csv);
    bench::reportMs(u"workbook export of the grid's rows (Export…)"_s, asWorkbook(listed),
                    mostXlsxMs);
    reportBeside(u"CSV export of the grid's rows (Export…)"_s, asCsv(listed), csv);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return bench::runPrintingFailure(run);
}
