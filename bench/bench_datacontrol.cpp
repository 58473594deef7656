// Times the data control over a large staff register and compares its full
// read with the least a full read can cost: the same SELECT stepped through
// SQLite's C API, touching each value without copying it (and, as before,
// copying each into a plain string). Measures the memory the screens' data
// controls take together. Prints each figure next to its target.
//
// Usage: bench_datacontrol [employees=100000] [new database file]

#include "benchsupport.h"
#include "database.h"
#include "datacontrol.h"
#include "employeelookup.h"
#include "failure.h"
#include "rowsmodel.h"
#include "schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

constexpr int defaultEmployees = 100000;
// Best of several runs: the first run pays for cold caches and the odd
// scheduler hiccup, neither of which says anything about the code.
constexpr int runs = 5;
// The refresh and the floor it is compared with take longer and are timed
// in turn: more rounds let both minima settle on a busy machine.
constexpr int floorRounds = 11;

constexpr double maxRefreshToFloor = 1.3;
constexpr double maxUnchangedRefreshMs = 1.0;
constexpr double maxUnchangedSearchMs = 20.0;
constexpr double maxFindMs = 5.0;
constexpr double maxUpdateMs = 10.0;
constexpr double maxPeakMb = 150.0;

using bench::print;

// A widget-less stand-in for a line edit: bind() needs a writable "text"
// property whose change is announced, nothing more.
class TextHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    QString text() const { return mText; }
    void setText(const QString &text)
    {
        if (text == mText)
            return;
        mText = text;
        emit textChanged();
    }

signals:
    void textChanged();

private:
    QString mText;
};

using bench::SampleEmployee;
using bench::SampleEmployees;
using bench::elapsedMs;
using bench::fill;
using bench::ms;
using bench::quotedIdentifier;
using bench::report;
using bench::verdict;

QString selectAllSql(const TableSchema &table)
{
    QStringList columns{u"rowid"_s};
    for (const QString &field : table.fields)
        columns << quotedIdentifier(field);
    return u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + quotedIdentifier(table.name)
           + u" ORDER BY rowid"_s;
}

template<typename Body>
double timedMs(Body body)
{
    QElapsedTimer timer;
    timer.start();
    body();
    return elapsedMs(timer);
}

// Runs untimed set-up, then the timed body, several times; the fastest run.
template<typename Setup, typename Body>
double bestOf(Setup setup, Body body)
{
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        setup(run);
        best = std::min(best, timedMs([&] { body(run); }));
    }
    return best;
}

// A line of /proc/self/status such as "VmHWM:  123456 kB", in megabytes.
std::optional<double> statusMb(const char *key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        bool ok = false;
        const qint64 kb = line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong(&ok);
        if (ok)
            return double(kb) / 1024.0;
    }
    return std::nullopt;
}

// Bytes the allocator has handed out and not taken back. The resident size
// cannot show what a snapshot keeps, because memory freed in small blocks
// mostly stays with the process.
std::optional<double> heapInUseMb()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
    return std::nullopt;
#endif
}

using FloorRow = std::vector<std::string>;

sqlite3_stmt *prepareDirect(sqlite3 *handle, const QByteArray &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    return statement;
}

void finishDirect(sqlite3 *handle, sqlite3_stmt *statement, int status)
{
    sqlite3_finalize(statement);
    if (status != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(handle));
}

std::vector<FloorRow> readAllDirect(sqlite3 *handle, const QByteArray &sql)
{
    sqlite3_stmt *statement = prepareDirect(handle, sql);
    const int columnCount = sqlite3_column_count(statement);
    std::vector<FloorRow> rows;
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        FloorRow row;
        row.reserve(columnCount);
        for (int column = 0; column < columnCount; ++column) {
            const auto *text = reinterpret_cast<const char *>(
                sqlite3_column_text(statement, column));
            row.emplace_back(text ? text : "", size_t(sqlite3_column_bytes(statement, column)));
        }
        rows.push_back(std::move(row));
    }
    finishDirect(handle, statement, status);
    return rows;
}

// The least any full read can cost: the key is taken as a number and every
// field as text, as a read must, and the first and last bytes of each are
// read, but nothing is kept. Returns the rows seen; the sum of the touched
// bytes keeps the compiler from leaving the touching out.
qint64 stepAndTouch(sqlite3 *handle, const QByteArray &sql, quint64 &touched)
{
    sqlite3_stmt *statement = prepareDirect(handle, sql);
    const int columnCount = sqlite3_column_count(statement);
    qint64 rows = 0;
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        touched += quint64(sqlite3_column_int64(statement, 0));
        for (int column = 1; column < columnCount; ++column) {
            const auto *text = sqlite3_column_text(statement, column);
            const int bytes = sqlite3_column_bytes(statement, column);
            touched += quint64(bytes);
            if (bytes > 0)
                touched += text[0] ^ text[bytes - 1];
        }
        ++rows;
    }
    finishDirect(handle, statement, status);
    return rows;
}

void reportMs(const QString &label, double value, double limit)
{
    report(label, ms(value), u"under %1 ms"_s.arg(limit, 0, 'f', limit < 10 ? 1 : 0),
           verdict(value, limit, true, u" ms"_s));
}

struct SqliteCloser
{
    void operator()(sqlite3 *handle) const { sqlite3_close_v2(handle); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

SqliteHandle openDirect(const QString &path, int flags)
{
    sqlite3 *rawHandle = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &rawHandle, flags,
                                       nullptr);
    SqliteHandle handle(rawHandle);
    if (opened != SQLITE_OK)
        throw std::runtime_error(rawHandle ? sqlite3_errmsg(rawHandle) : "out of memory");
    sqlite3_busy_timeout(rawHandle, 4000);
    return handle;
}

// Another program, or another Corvane on the same file: its commits are
// what a refresh has to notice.
class OtherWriter
{
public:
    explicit OtherWriter(const QString &path)
        : mHandle(openDirect(path, SQLITE_OPEN_READWRITE))
    {}

    // A new attendance count for one employee.
    void touch(qint64 id, int value)
    {
        const QByteArray sql = "UPDATE employeedetails SET \"Attendance\" = '"
                               + QByteArray::number(value) + "' WHERE id = "
                               + QByteArray::number(id);
        char *error = nullptr;
        if (sqlite3_exec(mHandle.get(), sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }

private:
    SqliteHandle mHandle;
};

// A data control with the widgets a screen binds to it, and a grid when the
// screen has one.
struct ScreenControl
{
    ScreenControl(const Database &database, const TableSchema &table, int boundFields, bool grid)
        : control(database, table)
    {
        for (int field = 0; field < boundFields && field < table.fields.size(); ++field) {
            boxes.push_back(std::make_unique<TextHolder>());
            control.bind(boxes.back().get(), table.fields.at(field));
        }
        if (grid)
            rows = std::make_unique<RowsModel>(&control);
    }

    DataControl control;
    std::vector<std::unique_ptr<TextHolder>> boxes;
    std::unique_ptr<RowsModel> rows;
};

// The data controls of the login, main (with its grid), attendance and salary
// screens, as those screens open them.
std::vector<std::unique_ptr<ScreenControl>> openScreens(const Database &database)
{
    const TableSchema &employees = Schema::employees();
    const TableSchema &payments = Schema::payments();
    const int allFields = int(employees.fields.size());
    std::vector<std::unique_ptr<ScreenControl>> screens;
    const auto open = [&](const TableSchema &table, int bound, bool grid) {
        screens.push_back(std::make_unique<ScreenControl>(database, table, bound, grid));
    };
    open(employees, 0, false);        // login: refreshed by Exit
    open(employees, allFields, true); // main screen and its all-records grid
    open(employees, 2, true);         // attendance
    open(employees, 7, false);        // salary calculator: the employee
    open(payments, int(payments.fields.size()), true); // and the payment
    return screens;
}

struct Figures
{
    double refreshChangedMs = 0;
    double refreshUnchangedMs = 0;
    double searchUnchangedMs = 0;
    double searchAfterOwnStoreMs = 0;
    double searchAfterOtherStoreMs = 0;
    double findMs = 0;
    double updateMs = 0;
    std::optional<double> screensPeakMb;
    std::optional<double> screensHeapMb;
    double stepAndTouchMs = 0;
    double copyFloorMs = 0;
};

using Check = std::function<void(bool, const QString &)>;

// All screens open at once, then another program changes an employee and
// every screen refreshes: the moment when the old rows and the new ones are
// both held.
void measureScreens(const Database &database, OtherWriter &other, int count, Figures &figures,
                    const Check &check)
{
    const std::optional<double> heapBefore = heapInUseMb();
    auto screens = openScreens(database);
    other.touch(1, 1);
    for (const auto &screen : screens)
        screen->control.refresh();
    check(screens.at(1)->control.recordCount() == count
              && screens.at(1)->control.value(u"Attendance"_s) == u"1"_s,
          u"the screens did not see the other program's change"_s);
    figures.screensPeakMb = statusMb("VmHWM");
    const std::optional<double> heapAfter = heapInUseMb();
    if (heapBefore && heapAfter)
        figures.screensHeapMb = *heapAfter - *heapBefore;
}

void measureControl(const Database &database, const QString &path, OtherWriter &other,
                    int count, Figures &figures, const Check &check)
{
    ScreenControl main(database, Schema::employees(), int(Schema::employees().fields.size()), true);
    DataControl &control = main.control;
    DataControl attendance(database, Schema::employees());
    check(control.recordCount() == count,
          u"the control holds %1 rows, not %2"_s.arg(control.recordCount()).arg(count));

    // The floor is timed in turn with the refresh it is compared with, so that
    // whatever else the machine does weighs on both alike. Qt's driver opens
    // its connections without SQLite's mutex; with it, every column read
    // would take and release a lock and the floor would lie above the least.
    const SqliteHandle floor = openDirect(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    const QByteArray sql = selectAllSql(Schema::employees()).toUtf8();
    quint64 touched = 0;
    qint64 seen = 0;
    figures.refreshChangedMs = figures.stepAndTouchMs = std::numeric_limits<double>::infinity();
    for (int run = 0; run < floorRounds; ++run) {
        other.touch(2, run + 10);
        figures.refreshChangedMs = std::min(figures.refreshChangedMs,
                                            timedMs([&] { control.refresh(); }));
        figures.stepAndTouchMs = std::min(figures.stepAndTouchMs, timedMs([&] {
            seen = stepAndTouch(floor.get(), sql, touched);
        }));
    }
    check(seen == count && touched > 0, u"the step-and-touch read saw %1 rows"_s.arg(seen));
    check(control.recordCount() == count && lookUpEmployee(control, u"2"_s)
              && control.value(u"Attendance"_s) == QString::number(floorRounds - 1 + 10),
          u"refresh() did not see the other program's change"_s);

    figures.refreshUnchangedMs = bestOf([](int) {}, [&](int) { control.refresh(); });

    const QString lastId = QString::number(count);
    figures.searchUnchangedMs = bestOf([](int) {},
                                       [&](int) { lookUpEmployee(control, lastId); });
    check(control.value(u"id"_s) == lastId, u"the search did not find the last id"_s);

    // Attendance marked on another screen, then a search on this one.
    const QString markedId = QString::number((count + 2) / 3);
    figures.searchAfterOwnStoreMs = bestOf(
        [&](int run) {
            lookUpEmployee(attendance, markedId);
            attendance.setValue(u"Attendance"_s, QString::number(run + 100));
            attendance.update();
        },
        [&](int) { lookUpEmployee(control, markedId); });
    check(control.value(u"Attendance"_s) == QString::number(runs - 1 + 100),
          u"the search did not show the attendance marked on another screen"_s);

    figures.searchAfterOtherStoreMs = bestOf([&](int run) { other.touch(3, run + 200); },
                                             [&](int) { lookUpEmployee(control, u"3"_s); });
    check(control.value(u"Attendance"_s) == QString::number(runs - 1 + 200),
          u"the search did not show the other program's change"_s);

    figures.findMs = bestOf([&](int) { control.moveFirst(); },
                            [&](int) { control.find(u"id="_s + lastId); });
    check(control.currentIndex() == count - 1 && control.value(u"id"_s) == lastId,
          u"find(\"id=%1\") did not stop on the last row"_s.arg(lastId));

    // A row in the middle: the rowid lookup of the write and the read-back
    // then cost what a typical row costs.
    const QString middleId = QString::number((count + 1) / 2);
    lookUpEmployee(control, middleId);
    TextHolder &contact = *main.boxes.at(Schema::employees().fieldIndex(u"Contact Number"_s));
    QString written;
    figures.updateMs = bestOf(
        [&](int run) {
            // Numbers starting with 7 never occur in the sample, so each
            // run is a real change.
            written = u"70000000%1"_s.arg(run, 2, 10, QLatin1Char('0'));
            contact.setText(written);
        },
        [&](int) { control.update(); });
    check(!control.isChanged() && control.value(u"Contact Number"_s) == written
              && control.value(u"id"_s) == middleId,
          u"update() did not store the new contact number"_s);
}

// Last: the copies it makes would raise the peak memory measured before.
void measureCopyFloor(const QString &path, int count, Figures &figures, const Check &check)
{
    const SqliteHandle handle = openDirect(path, SQLITE_OPEN_READONLY);
    const QByteArray sql = selectAllSql(Schema::employees()).toUtf8();
    // The previous result is replaced inside the timed part, because
    // refresh() likewise frees its previous rows.
    std::vector<FloorRow> rows;
    figures.copyFloorMs = bestOf([](int) {}, [&](int) { rows = readAllDirect(handle.get(), sql); });
    check(rows.size() == size_t(count),
          u"the direct read found %1 rows"_s.arg(qulonglong(rows.size())));
}

void reportFigures(const Figures &figures)
{
    const double ratio = figures.refreshChangedMs / figures.stepAndTouchMs;
    report(u"refresh(), table changed by another program"_s, ms(figures.refreshChangedMs), {}, {});
    report(u"floor: step through the SELECT, touch each value"_s, ms(figures.stepAndTouchMs), {},
           {});
    report(u"ratio refresh / step-and-touch floor"_s, QString::number(ratio, 'f', 2),
           u"at most %1"_s.arg(maxRefreshToFloor, 0, 'f', 1),
           verdict(ratio, maxRefreshToFloor, false, u""_s));
    report(u"floor: the same read copied into strings"_s, ms(figures.copyFloorMs), {}, {});
    reportMs(u"refresh(), table unchanged"_s, figures.refreshUnchangedMs, maxUnchangedRefreshMs);
    reportMs(u"search by id (refresh, find, show), unchanged"_s, figures.searchUnchangedMs,
             maxUnchangedSearchMs);
    reportMs(u"search by id after a store on another screen"_s, figures.searchAfterOwnStoreMs,
             figures.refreshChangedMs);
    // Another program's change can only be seen by reading the table again:
    // this search is one full read, the refresh above, and has no target of
    // its own.
    report(u"search by id after a store by another program"_s,
           ms(figures.searchAfterOtherStoreMs), u"one full read"_s, {});
    reportMs(u"find(\"id=<last>\") from the first row"_s, figures.findMs, maxFindMs);
    reportMs(u"update() of one changed field"_s, figures.updateMs, maxUpdateMs);
    const QString peakLabel = u"peak memory, login/main/grid/attendance/salary open"_s;
    if (figures.screensPeakMb) {
        report(peakLabel, QString::number(*figures.screensPeakMb, 'f', 1) + u" MB"_s,
               u"under %1 MB"_s.arg(maxPeakMb),
               verdict(*figures.screensPeakMb, maxPeakMb, true, u" MB"_s));
        if (figures.screensHeapMb)
            print(u"  heap kept by those screens' controls: %1 MB"_s.arg(*figures.screensHeapMb,
                                                                          0, 'f', 1));
    } else {
        report(peakLabel, u"unknown"_s, u"under %1 MB"_s.arg(maxPeakMb),
               u"meets targets: unknown (no /proc)"_s);
    }
}

int run(const QStringList &arguments)
{
    const std::optional<int> asked =
        bench::employeesArgument(arguments, defaultEmployees, 3, u"bench_datacontrol [employees (at least 3)] [new database file]"_s);
    if (!asked)
        return 2;
    const int count = *asked;

    std::optional<QTemporaryDir> scratch;
    QString path;
    if (arguments.size() > 2) {
        path = QFileInfo(arguments.at(2)).absoluteFilePath();
        // Filling someone's real register with sample staff would be a poor
        // surprise, so only a file that does not exist yet is accepted.
        if (QFileInfo::exists(path)) {
            print(u"%1 already exists; give a path for a new database file"_s.arg(path));
            return 2;
        }
    } else {
        scratch.emplace();
        if (!scratch->isValid()) {
            print(u"no temporary folder: %1"_s.arg(scratch->errorString()));
            return 1;
        }
        path = scratch->filePath(u"bench.sqlite"_s);
    }

    const std::unique_ptr<Database> database = Database::open(DatabaseLocation::parse(path));

    print(u"Corvane data control benchmark: employees %1, best of %2 runs (%3 for the refresh "
          "and its floor)"_s.arg(count).arg(runs).arg(floorRounds));
    print(u"database %1 (SQLite %2, Qt %3)"_s.arg(path, QString::fromUtf8(sqlite3_libversion()),
                                                 QString::fromUtf8(qVersion())));
    {
        QElapsedTimer timer;
        timer.start();
        fill(*database, Schema::employees(), count);
        print(u"filled in %1"_s.arg(ms(elapsedMs(timer))));
    }
    if (const std::optional<double> peak = statusMb("VmHWM"))
        print(u"peak memory before any data control: %1 MB"_s.arg(*peak, 0, 'f', 1));
    print(u""_s);

    bool allCorrect = true;
    const Check check = [&allCorrect](bool ok, const QString &what) {
        if (!ok) {
            allCorrect = false;
            print(u"  WRONG RESULT: %1"_s.arg(what));
        }
    };

    Figures figures;
    OtherWriter other(path);
    // The memory first: the peak is the process's, and the later parts (the
    // copying floor above all) would raise it for reasons of their own.
    measureScreens(*database, other, count, figures, check);
    measureControl(*database, path, other, count, figures, check);
    measureCopyFloor(path, count, figures, check);
    reportFigures(figures);
    if (!allCorrect)
        print(u"Some results were wrong: the timings above do not count."_s);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The SQL driver is a plugin, found through the application's paths.
    QCoreApplication app(argc, argv);
    return bench::runPrintingFailure(run);
}

#include "bench_datacontrol.moc"
