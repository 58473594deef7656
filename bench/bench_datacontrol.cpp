// Times the data control over a large staff register and compares its full
// read with the least a full read can cost: the same SELECT through SQLite's
// C API into plain strings. Prints each figure next to its target.
//
// Usage: bench_datacontrol [employees=100000] [new database file]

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

namespace {

constexpr int defaultEmployees = 100000;
// Best of several runs: the first run pays for cold caches and the odd
// scheduler hiccup, neither of which says anything about the code.
constexpr int runs = 5;

constexpr double maxRefreshToFloor = 2.0;
constexpr double maxFindMs = 5.0;
constexpr double maxUpdateMs = 10.0;
constexpr double maxPeakMb = 200.0;

void print(const QString &line)
{
    std::fputs(qUtf8Printable(line), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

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

// One employee as the register would hold it. The values are kept close to
// real ones in length and shape, since the cost of a read grows with bytes.
struct SampleEmployee
{
    qint64 id = 0;
    QString fullName, gender, castMain, castSub, basicPay, contactNumber, address, adharNumber,
        age, dateOfBirth, dateOfJoining, designation, payBand, gradePay, attendance, photo,
        adharCard, castCertificate, residentialCertificate, marksheet;
};

class SampleEmployees
{
public:
    // Maps every field of the table to a member; a field this does not know
    // stops the run, so the bench cannot quietly fill a changed table with
    // holes.
    explicit SampleEmployees(const TableSchema &table)
    {
        const std::pair<QString, QString SampleEmployee::*> known[] = {
            {u"Full Name"_s, &SampleEmployee::fullName},
            {u"Gender"_s, &SampleEmployee::gender},
            {u"Castmain"_s, &SampleEmployee::castMain},
            {u"Castsub"_s, &SampleEmployee::castSub},
            {u"Salary (Basic Pay)"_s, &SampleEmployee::basicPay},
            {u"Contact Number"_s, &SampleEmployee::contactNumber},
            {u"Address"_s, &SampleEmployee::address},
            {u"Adhar Number"_s, &SampleEmployee::adharNumber},
            {u"Age"_s, &SampleEmployee::age},
            {u"Date of Birth"_s, &SampleEmployee::dateOfBirth},
            {u"Date of Joining"_s, &SampleEmployee::dateOfJoining},
            {u"Designation"_s, &SampleEmployee::designation},
            {u"Pay Band"_s, &SampleEmployee::payBand},
            {u"Grade Pay"_s, &SampleEmployee::gradePay},
            {u"Attendance"_s, &SampleEmployee::attendance},
            {u"Photo"_s, &SampleEmployee::photo},
            {u"Adhar Card"_s, &SampleEmployee::adharCard},
            {u"Cast certificate"_s, &SampleEmployee::castCertificate},
            {u"Residential Certificate"_s, &SampleEmployee::residentialCertificate},
            {u"Marksheet"_s, &SampleEmployee::marksheet},
        };
        for (const QString &field : table.fields) {
            if (field == table.wholeNumberField) {
                mColumns.push_back(nullptr);
                continue;
            }
            const auto found = std::find_if(std::begin(known), std::end(known),
                                            [&](const auto &entry) {
                                                return entry.first == field;
                                            });
            if (found == std::end(known))
                throw std::runtime_error("no sample value for the field \"" + field.toStdString()
                                         + "\"");
            mColumns.push_back(found->second);
        }
    }

    // The value of each column, in table order; the whole-number field gets
    // an integer so that the table's type check accepts it.
    QVariantList values(const SampleEmployee &employee) const
    {
        QVariantList result;
        result.reserve(qsizetype(mColumns.size()));
        for (QString SampleEmployee::*member : mColumns)
            result.append(member ? QVariant(employee.*member) : QVariant(employee.id));
        return result;
    }

    SampleEmployee make(qint64 id)
    {
        struct Person
        {
            QString name;
            QString gender;
        };
        static const Person firstNames[] = {
            {u"Anita"_s, u"Female"_s},  {u"Rahul"_s, u"Male"_s},   {u"Sunita"_s, u"Female"_s},
            {u"Vijay"_s, u"Male"_s},    {u"Priya"_s, u"Female"_s}, {u"Suresh"_s, u"Male"_s},
            {u"Kavita"_s, u"Female"_s}, {u"Amit"_s, u"Male"_s},    {u"Meena"_s, u"Female"_s},
            {u"Rajesh"_s, u"Male"_s},   {u"Pooja"_s, u"Female"_s}, {u"Prakash"_s, u"Male"_s},
        };
        static const QStringList middleNames{u"Ramesh"_s, u"Dattatray"_s, u"Vasant"_s,
                                             u"Shankar"_s, u"Madhukar"_s, u"Anand"_s};
        static const QStringList surnames{u"Deshmukh"_s, u"Patil"_s,  u"Kulkarni"_s,
                                          u"Sharma"_s,   u"Joshi"_s,  u"Pawar"_s,
                                          u"Jadhav"_s,   u"Shinde"_s, u"Gaikwad"_s};
        static const QStringList streets{u"Station Road"_s, u"Gandhi Nagar"_s,
                                         u"Civil Lines"_s,  u"Shivaji Chowk"_s,
                                         u"Tilak Marg"_s,   u"Nehru Colony"_s};
        static const QStringList cities{u"Nagpur"_s, u"Pune"_s,   u"Nashik"_s,
                                        u"Amravati"_s, u"Wardha"_s, u"Akola"_s};
        static const QStringList castMains{u"General"_s, u"OBC"_s, u"SC"_s, u"ST"_s, u"NT"_s};
        static const QStringList castSubs{u"Maratha"_s, u"Kunbi"_s,   u"Mahar"_s, u"Teli"_s,
                                          u"Brahmin"_s, u"Banjara"_s, u"Gond"_s};
        static const QStringList designations{
            u"Senior Clerk"_s,     u"Junior Clerk"_s,        u"Assistant Teacher"_s,
            u"Junior Engineer"_s,  u"Accounts Officer"_s,    u"Data Entry Operator"_s,
            u"Head Master"_s,      u"Office Superintendent"_s};
        struct Band
        {
            QString payBand;
            QString gradePay;
            int lowest;
            int highest;
        };
        static const Band bands[] = {
            {u"5,200 - 20,200"_s, u"1,900"_s, 5200, 20200},
            {u"9,300 - 34,800"_s, u"4,200"_s, 9300, 34800},
            {u"9,560 - 18,545"_s, u"2,400"_s, 9560, 18545},
            {u"15,600 - 39,100"_s, u"5,400"_s, 15600, 39100},
        };

        const auto pick = [this](const auto &list) -> const auto & {
            const qsizetype last = qsizetype(std::size(list)) - 1;
            return list[std::uniform_int_distribution<qsizetype>(0, last)(mRandom)];
        };
        const auto between = [this](int lowest, int highest) {
            return std::uniform_int_distribution<int>(lowest, highest)(mRandom);
        };
        const auto date = [&](int firstYear, int lastYear) {
            return u"%1/%2/%3"_s.arg(between(1, 28), 2, 10, QLatin1Char('0'))
                .arg(between(1, 12), 2, 10, QLatin1Char('0'))
                .arg(between(firstYear, lastYear));
        };
        const QString number = u"%1"_s.arg(id, 5, 10, QLatin1Char('0'));
        const QString scans = u"/home/office/scans/"_s;

        SampleEmployee employee;
        employee.id = id;
        const Person &person = pick(firstNames);
        employee.fullName = person.name + u' ' + pick(middleNames) + u' ' + pick(surnames);
        employee.gender = person.gender;
        employee.castMain = pick(castMains);
        employee.castSub = pick(castSubs);
        const Band &band = pick(bands);
        employee.basicPay = QString::number(between(band.lowest, band.highest));
        employee.payBand = band.payBand;
        employee.gradePay = band.gradePay;
        employee.contactNumber = u"9%1"_s.arg(between(600000000, 999999999));
        employee.address = u"%1, %2, %3 %4"_s.arg(between(1, 499))
                               .arg(pick(streets), pick(cities))
                               .arg(between(400001, 445999));
        employee.adharNumber = u"%1 %2 %3"_s.arg(between(2000, 9999))
                                   .arg(between(0, 9999), 4, 10, QLatin1Char('0'))
                                   .arg(between(0, 9999), 4, 10, QLatin1Char('0'));
        const int birthYear = between(1964, 2002);
        employee.dateOfBirth = date(birthYear, birthYear);
        employee.age = QString::number(2024 - birthYear);
        employee.dateOfJoining = date(std::max(birthYear + 20, 1990), 2023);
        employee.designation = pick(designations);
        employee.attendance = u"0"_s;
        employee.photo = scans + u"photo_"_s + number + u".jpg"_s;
        employee.adharCard = scans + u"adhar_"_s + number + u".jpg"_s;
        employee.castCertificate = scans + u"cast_"_s + number + u".pdf"_s;
        employee.residentialCertificate = scans + u"residence_"_s + number + u".pdf"_s;
        employee.marksheet = scans + u"marksheet_"_s + number + u".pdf"_s;
        return employee;
    }

private:
    std::vector<QString SampleEmployee::*> mColumns;
    // Fixed seed: two runs with the same count fill the same rows.
    std::mt19937 mRandom{20171224};
};

// SQL quoting done here rather than through the dialect, so the floor read
// shares no code with what it is compared to.
QString quotedIdentifier(const QString &name)
{
    QString inner = name;
    return u'"' + inner.replace(u'"', u"\"\""_s) + u'"';
}

QString selectAllSql(const TableSchema &table)
{
    QStringList columns{u"rowid"_s};
    for (const QString &field : table.fields)
        columns << quotedIdentifier(field);
    return u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + quotedIdentifier(table.name)
           + u" ORDER BY rowid"_s;
}

// One prepared INSERT in one transaction: a data control would store each
// row in a transaction of its own, which for a hundred thousand rows means a
// hundred thousand disk syncs.
void fill(const Database &database, const TableSchema &table, int count)
{
    const QSqlDatabase db = database.connection();
    QStringList columns, marks;
    for (const QString &field : table.fields) {
        columns << quotedIdentifier(field);
        marks << u"?"_s;
    }
    const QString sql = u"INSERT INTO "_s + quotedIdentifier(table.name) + u" ("_s
                        + columns.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u")"_s;
    SampleEmployees samples(table);
    database.inWriteTransaction([&] {
        QSqlQuery query(db);
        if (!query.prepare(sql))
            throw Failure(query.lastError().text());
        for (int id = 1; id <= count; ++id) {
            const QVariantList values = samples.values(samples.make(id));
            for (int column = 0; column < values.size(); ++column)
                query.bindValue(column, values.at(column));
            if (!query.exec())
                throw Failure(query.lastError().text());
        }
    });
}

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs untimed set-up, then the timed body, several times; the fastest run.
template<typename Setup, typename Body>
double bestOf(Setup setup, Body body)
{
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        setup(run);
        QElapsedTimer timer;
        timer.start();
        body(run);
        best = std::min(best, elapsedMs(timer));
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

QString ms(double value)
{
    return QString::number(value, 'f', 3) + u" ms"_s;
}

// "yes", or "no" with how far the figure is over its limit.
QString verdict(double value, double limit, bool strict, const QString &unit)
{
    const bool meets = strict ? value < limit : value <= limit;
    if (meets)
        return u"meets targets: yes"_s;
    return u"meets targets: no (over by %1%2, %3%)"_s
        .arg(QString::number(value - limit, 'f', 3), unit,
             QString::number((value / limit - 1.0) * 100.0, 'f', 1));
}

void report(const QString &label, const QString &figure, const QString &target,
            const QString &verdictText)
{
    print(u"%1 %2   %3 %4"_s.arg(label, -40)
              .arg(figure, 11)
              .arg(target, -16)
              .arg(verdictText)
              .trimmed());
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

        refreshMs = bestOf([](int) {}, [&](int) { control.refresh(); });
        check(control.recordCount() == count, u"refresh() lost rows"_s);

        const QString lastId = QString::number(count);
        findMs = bestOf([&](int) { control.moveFirst(); },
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
        updateMs = bestOf(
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
        floorMs = bestOf([](int) {}, [&](int) { rows = readAllDirect(handle.get(), sql); });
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
