// Times the data control over a large staff register and compares its full
// read with the least a full read can cost: the same SELECT through SQLite's
// C API into plain strings. Prints each figure next to its target.
//
// Usage: bench_datacontrol [employees=100000] [new database file]

#include "benchsupport.h"
#include "database.h"
#include "datacontrol.h"
#include "failure.h"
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
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::bench;

namespace {

constexpr int defaultEmployees = 100000;
// Best of several runs: the first run pays for cold caches and the odd
// scheduler hiccup, neither of which says anything about the code.
constexpr int runs = 5;

constexpr double maxRefreshToFloor = 2.0;
constexpr double maxFindMs = 5.0;
constexpr double maxUpdateMs = 10.0;
constexpr double maxPeakMb = 200.0;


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



QString selectAllSql(const TableSchema &table)
{
    QStringList columns{u"rowid"_s};
    for (const QString &field : table.fields)
        columns << quotedIdentifier(field);
    return u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + quotedIdentifier(table.name)
           + u" ORDER BY rowid"_s;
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

std::vector<FloorRow> readAllDirect(sqlite3 *handle, const QByteArray &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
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
    sqlite3_finalize(statement);
    if (status != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(handle));
    return rows;
}


struct SqliteCloser
{
    void operator()(sqlite3 *handle) const { sqlite3_close_v2(handle); }
};

int run(const QStringList &arguments)
{
    int count = defaultEmployees;
    if (arguments.size() > 1) {
        bool ok = false;
        count = arguments.at(1).toInt(&ok);
        if (!ok || count < 1) {
            print(u"usage: bench_datacontrol [employees (at least 1)] [new database file]"_s);
            return 2;
        }
    }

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

    const TableSchema &table = Schema::employees();
    const std::unique_ptr<Database> database = Database::open(DatabaseLocation::parse(path));

    print(u"Corvane data control benchmark: employees %1, best of %2 runs"_s.arg(count).arg(runs));
    print(u"database %1 (SQLite %2, Qt %3)"_s.arg(path, QString::fromUtf8(sqlite3_libversion()),
                                                 QString::fromUtf8(qVersion())));
    {
        QElapsedTimer timer;
        timer.start();
        fill(*database, table, count);
        print(u"filled in %1"_s.arg(ms(elapsedMs(timer))));
    }
    const std::optional<double> peakBeforeControl = statusMb("VmHWM");
    const std::optional<double> heapBeforeControlMb = heapInUseMb();
    print(u""_s);

    bool allCorrect = true;
    const auto check = [&allCorrect](bool ok, const QString &what) {
        if (!ok) {
            allCorrect = false;
            print(u"  WRONG RESULT: %1"_s.arg(what));
        }
    };

    double refreshMs = 0;
    double findMs = 0;
    double updateMs = 0;
    std::optional<double> peakMb;
    // What the control keeps once it is idle, as against the peak, which
    // refresh() sets while the old and the new snapshot both exist.
    std::optional<double> heapWithControlMb;
    // The data control lives only in this scope: its rows are gone before the
    // floor builds its own copy, so neither inflates the other's memory.
    {
        DataControl control(*database, table);
        check(control.recordCount() == count,
              u"the control holds %1 rows, not %2"_s.arg(control.recordCount()).arg(count));

        refreshMs = bestOf(runs, [](int) {}, [&](int) { control.refresh(); });
        check(control.recordCount() == count, u"refresh() lost rows"_s);

        const QString lastId = QString::number(count);
        findMs = bestOf(runs, [&](int) { control.moveFirst(); },
                        [&](int) { control.find(u"id="_s + lastId); });
        check(control.currentIndex() == count - 1 && control.value(u"id"_s) == lastId,
              u"find(\"id=%1\") did not stop on the last row"_s.arg(lastId));

        TextHolder contact;
        control.bind(&contact, u"Contact Number"_s);
        // A row in the middle: the rowid lookup of the write and the read-back
        // then cost what a typical row costs.
        const QString middleId = QString::number((count + 1) / 2);
        control.moveFirst();
        control.find(u"id="_s + middleId);
        QString written;
        updateMs = bestOf(runs, 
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

        peakMb = statusMb("VmHWM");
        heapWithControlMb = heapInUseMb();
    }

    double floorMs = 0;
    {
        sqlite3 *rawHandle = nullptr;
        const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &rawHandle,
                                           SQLITE_OPEN_READONLY, nullptr);
        const std::unique_ptr<sqlite3, SqliteCloser> handle(rawHandle);
        if (opened != SQLITE_OK)
            throw std::runtime_error(rawHandle ? sqlite3_errmsg(rawHandle) : "out of memory");
        const QByteArray sql = selectAllSql(table).toUtf8();
        // The previous result is replaced inside the timed part, because
        // refresh() likewise frees its previous snapshot.
        std::vector<FloorRow> rows;
        floorMs = bestOf(runs, [](int) {}, [&](int) { rows = readAllDirect(handle.get(), sql); });
        check(rows.size() == size_t(count),
              u"the direct read found %1 rows"_s.arg(qulonglong(rows.size())));
    }

    const double ratio = refreshMs / floorMs;
    report(u"refresh(), all rows"_s, ms(refreshMs), u""_s, u""_s);
    report(u"floor: direct SQLite C API read"_s, ms(floorMs), u""_s, u""_s);
    report(u"ratio refresh / floor"_s, QString::number(ratio, 'f', 2),
           u"at most %1"_s.arg(maxRefreshToFloor, 0, 'f', 1),
           verdict(ratio, maxRefreshToFloor, false, u""_s));
    report(u"find(\"id=%1\") from the first row"_s.arg(count), ms(findMs),
           u"under %1 ms"_s.arg(maxFindMs), verdict(findMs, maxFindMs, true, u" ms"_s));
    report(u"update() of one changed field"_s, ms(updateMs), u"under %1 ms"_s.arg(maxUpdateMs),
           verdict(updateMs, maxUpdateMs, true, u" ms"_s));
    if (peakMb) {
        report(u"peak memory (VmHWM) with the control"_s,
               QString::number(*peakMb, 'f', 1) + u" MB"_s, u"under %1 MB"_s.arg(maxPeakMb),
               verdict(*peakMb, maxPeakMb, true, u" MB"_s));
        if (peakBeforeControl)
            print(u"  peak before the control existed: %1 MB"_s.arg(*peakBeforeControl, 0, 'f', 1));
        if (heapBeforeControlMb && heapWithControlMb)
            print(u"  heap kept by the idle control: %1 MB"_s.arg(
                *heapWithControlMb - *heapBeforeControlMb, 0, 'f', 1));
    } else {
        report(u"peak memory (VmHWM) with the control"_s, u"unknown"_s,
               u"under %1 MB"_s.arg(maxPeakMb), u"meets targets: unknown (no /proc)"_s);
    }
    if (!allCorrect)
        print(u"Some results were wrong: the timings above do not count."_s);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The SQL driver is a plugin, found through the application's paths.
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const Failure &failure) {
        print(u"failed: %1"_s.arg(failure.reason()));
    } catch (const std::exception &error) {
        print(u"failed: %1"_s.arg(QString::fromUtf8(error.what())));
    }
    return 1;
}

#include "bench_datacontrol.moc"
