// Times bringing a large staff in from CSV as the Import window and
// --import-csv do it: a file that passes, read, checked and stored; a file
// whose every row is wrong, read, checked and refused; and, beside them, the
// workbook and the CSV export of the same rows. Prints each figure beside
// its target.
//
// Usage: bench_import [employees=100000]

#include "benchsupport.h"
#include "csvexport.h"
#include "csvinput.h"
#include "database.h"
#include "designations.h"
#include "employeeimport.h"
#include "failure.h"
#include "rowexport.h"
#include "schema.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::bench;

namespace {

// The default staff size, and the targets in milliseconds for a passing import, a refused one and
// the workbook export.
constexpr int defaultEmployees = 100000;
constexpr double maxImportMs = 3000;
constexpr double maxRefusalMs = 2000;
constexpr double maxWorkbookMs = 3000;

// The sample staff as a spreadsheet would hold them: right, the register's
// designations, castes and dates; or wrong, with designations and castes the
// register does not know, in every row.
QByteArray staffCsv(int count, bool right)
{
    const QList<Designation> designations = builtInDesignations();
    const QStringList castes{u"OBC"_s, u"Sc/St"_s, u"Genral"_s};
    SampleEmployees samples(Schema::employees());
    // samples makes each employee and columns turns it into values; each row must follow the field
    // order of the header row written first.
    const SampleEmployees columns(Schema::employees());
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    CsvWriter csv(out);
    csv.writeRow(Schema::employees().fields);
    for (int id = 1; id <= count; ++id) {
        SampleEmployee employee = samples.make(id);
        if (right) {
            // Each right row takes the designation at id modulo the list size, with that
            // designation's own pay band and grade pay, so the three always agree.
            const Designation &designation = designations.at(id % designations.size());
            employee.designation = designation.title;
            employee.payBand = designation.payBand;
            employee.gradePay = designation.gradePay;
            employee.castMain = castes.at(id % castes.size());
            // Days stop at 28 so every month gives a real date; id 7, for example, is born
            // 08/08/1967 and joins 08/08/2007.
            employee.dateOfBirth = QDate(1960 + id % 40, 1 + id % 12, 1 + id % 28).toString(u"dd/MM/yyyy"_s);
            employee.dateOfJoining = QDate(2000 + id % 25, 1 + id % 12, 1 + id % 28).toString(u"dd/MM/yyyy"_s);
            // Ten digits, the id padded to eight: id 42 gives 9800000042.
            employee.contactNumber = u"98"_s + QString::number(id).rightJustified(8, u'0');
        }
        QStringList values;
        for (const QVariant &value : columns.values(employee))
            values << value.toString();
        csv.writeRow(values);
    }
    csv.finish();
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Throws if the file cannot be opened or fewer bytes are written than it holds.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw Failure(u"cannot write %1"_s.arg(path));
}

int run(const QStringList &arguments)
{
    const std::optional<int> asked =
        employeesArgument(arguments, defaultEmployees, 1, u"bench_import [employees (at least 1)]"_s);
    // Returns 2 when employeesArgument gives no count.
    if (!asked)
        return 2;
    const int count = *asked;
    QTemporaryDir scratch;
    const std::unique_ptr<Database> database =
        Database::open(DatabaseLocation::parse(scratch.filePath(u"bench.sqlite"_s)));
    print(u"Corvane import benchmark: employees %1, SQLite"_s.arg(count));
    const QString wrongPath = scratch.filePath(u"wrong.csv"_s);
    const QString rightPath = scratch.filePath(u"staff.csv"_s);
    // Both files are written before any timer starts, so making them is not counted.
    writeFile(wrongPath, staffCsv(count, false));
    writeFile(rightPath, staffCsv(count, true));
    print(u""_s);

    QElapsedTimer timer;
    // The refusal is timed whole: reading the wrong file, checking it and turning its problems
    // into lines.
    timer.start();
    const EmployeeImport::Plan refused = EmployeeImport::check(readCsvTableFile(wrongPath), *database);
    const QStringList told = EmployeeImport::problemLines(refused.problems);
    const double refusalMs = elapsedMs(timer);

    timer.restart();
    const CsvTable file = readCsvTableFile(rightPath);
    const double readMs = elapsedMs(timer);
    timer.restart();
    const EmployeeImport::Plan plan = EmployeeImport::check(file, *database);
    // A right file that is refused stops the benchmark with its first problem, so the store below
    // only ever runs on a plan without problems.
    if (!plan.problems.isEmpty())
        throw Failure(u"the right file was refused: "_s + EmployeeImport::problemLines(plan.problems).first());
    const double checkMs = elapsedMs(timer);
    timer.restart();
    const int added = EmployeeImport::store(*database, plan, rightPath);
    const double storeMs = elapsedMs(timer);
    timer.restart();
    // The checkpoint is timed apart and left out of importMs, which sums only reading, checking
    // and storing.
    database->waitForCheckpoint();
    const double checkpointMs = elapsedMs(timer);
    const double importMs = readMs + checkMs + storeMs;
    // Sizes in millions of bytes to one decimal: 12,345,678 bytes shows as 12.3, and a log file
    // that does not exist shows 0.0.
    const auto megabytes = [&](const QString &name) {
        return QString::number(double(QFileInfo(scratch.filePath(name)).size()) / 1e6, 'f', 1);
    };
    const QString sizes = u"  file %1 MB, database %2 MB, its log %3 MB"_s.arg(
        megabytes(u"staff.csv"_s), megabytes(u"bench.sqlite"_s), megabytes(u"bench.sqlite-wal"_s));

    // Writes every employee row to the named file; it runs for an .xlsx and a .csv name, the
    // workbook against its target and the CSV shown beside it.
    const auto exportTo = [&](const QString &name) {
        timer.restart();
        writeExportFile(scratch.filePath(name), cellKindsOf(Schema::employees()),
                        [&](RowSink &rows) { writeTableRows(*database, Schema::employees(), rows); });
        return elapsedMs(timer);
    };
    const double workbookMs = exportTo(u"export.xlsx"_s);
    const double csvMs = exportTo(u"export.csv"_s);

    reportMs(u"import: read, check and store"_s, importMs, maxImportMs);
    print(u"  %1 employees added; reading %2, checking %3, storing %4"_s.arg(added).arg(
        ms(readMs), ms(checkMs), ms(storeMs)));
    print(sizes);
    print(u"  then the log copied into the database file on a thread of its own: %1 more"_s.arg(
        ms(checkpointMs)));
    reportMs(u"import refused: read, check, list"_s, refusalMs, maxRefusalMs);
    print(u"  %1 problems, %2 lines told"_s.arg(refused.problems.size()).arg(told.size()));
    reportMs(u"workbook export of the same rows"_s, workbookMs, maxWorkbookMs);
    print(u"  the CSV export of the same rows: %1"_s.arg(ms(csvMs)));
    // The exit status is 1 unless every asked employee was added and the wrong file drew problems;
    // the timings do not change it.
    return added == count && !refused.problems.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runPrintingFailure(run);
}
