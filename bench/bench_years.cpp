// Years of use: times every window that reads payments or the history, and a
// pay run, on a database of one year of monthly pay runs and again on one of
// ten years, side by side, on SQLite and (given an address) PostgreSQL.
// Prints each figure beside its target; the figures must not grow with the
// years.
//
// The years are filled through the database's own interface: the payments of
// a month by one INSERT ... SELECT from the register, and their history rows
// (one row added each, chained) in batches. The windows are opened in a
// process of their own, as an operator's start would, so that its peak
// memory is theirs alone.
//
// Usage: bench_years [employees=10000] [postgresql://... of an empty database]

#include "appfixture.h"
#include "benchpayrun.h"
#include "benchsupport.h"
#include "batchinsert.h"
#include "changehistory.h"
#include "clock.h"
#include "credentials.h"
#include "database.h"
#include "datacontrol.h"
#include "filedialog.h"
#include "paymonth.h"
#include "printing.h"
#include "screennames.h"
#include "sqldialect.h"
#include "sqlrun.h"
#include "startup.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <map>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::bench;

namespace {

// Used only when no first argument is given; the second argument, if any, is the address of an
// empty PostgreSQL database.
constexpr int defaultEmployees = 10000;
// The fill stores this login through addCredentials and the child process types it into the login
// window; if the two differ, the login figure becomes the full 30 s wait.
const QString userId = u"bench"_s;
const QString password = u"Bench-Pass-1"_s;
// Month 0 of the fill; month n is firstMonth.addMonths(n), so months 0–11 are 2017 and months
// 0–119 run to December 2026.
const QDate firstMonth(2017, 1, 1);

// One row of the printed table: key names the figure, as the child prints it or measure sets it. A
// figure meets the target only when it is not negative and strictly below most, counted in unit.
struct Target
{
    QString key;
    QString what;
    double most;
    QString unit;
};

// The table's rows, in this order; a key with no figure in a column prints as -1 and counts as
// missed.
const Target targets[] = {
    {u"login"_s, u"login to the main screen"_s, 1000, u"ms"_s},
    {u"calculator"_s, u"salary calculator open"_s, 500, u"ms"_s},
    {u"payments"_s, u"Payments window open"_s, 1000, u"ms"_s},
    {u"payments-month"_s, u"Payments: a month filter"_s, 200, u"ms"_s},
    {u"history"_s, u"History window open"_s, 1000, u"ms"_s},
    {u"history-employee"_s, u"History: employee filter"_s, 300, u"ms"_s},
    {u"history-user"_s, u"History: user filter"_s, 300, u"ms"_s},
    {u"history-field"_s, u"History: field filter"_s, 300, u"ms"_s},
    {u"history-dates"_s, u"History: a month of dates"_s, 300, u"ms"_s},
    {u"payrun"_s, u"pay run of one more month"_s, 2000, u"ms"_s},
    {u"memory"_s, u"peak memory, four windows open"_s, 200, u"MB"_s},
};

// Quotes a table or column name the way the open database's dialect does, so the same SQL text
// serves SQLite and PostgreSQL.
QString quoted(const Database &database, const QString &name)
{
    return database.dialect().quoted(database.connection(), name);
}

// ---- the windows, in a process of their own -------------------------------

double peakMemoryMb()
{
    // Reads VmHWM, the process's high-water mark of resident memory, which Linux gives in kB;
    // dividing by 1024 gives MB, so "VmHWM:  153600 kB" gives 150. If the file or the line is
    // missing, -1 comes back and the table shows the memory target as missed.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Wall time of one call of work in milliseconds, through elapsedMs so sub-millisecond times keep
// their fraction.
template<typename Work>
double timed(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return elapsedMs(timer);
}

Screen *shown(ScreenRegistry &screens, const char16_t *name)
{
    return screens.show(QString::fromUtf16(name));
}

// A filter's whole text at once, as a paste would give it: one change.
void setText(const Screen *screen, const QString &box, const QString &text)
{
    screen->findChild<QLineEdit *>(box)->setText(text);
}

// Runs in the child that windowsOpened starts with --open. It opens the windows in the order of a
// working session and times each step. It then prints one "key value" line per figure and one
// "message …" line per message the windows raised, for the parent to parse from stdout.
int openWindows(const DatabaseLocation &location)
{
    // The offscreen platform's notes on what it cannot do are no figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (!text.startsWith(u"This plugin does not support"_s))
            QTextStream(stderr) << qFormatLogMessage(type, {}, text) << '\n';
    });
    std::unique_ptr<Database> database = Database::open(location);
    // The scripted messages collect whatever the windows would show as message boxes, so none of
    // them blocks the run; they are printed after the figures.
    testing::ScriptedMessages messages;
    RunningScreens running(*database, messages);
    ScreenRegistry &screens = running.screens;
    std::map<QString, double> figures;

    Screen *login = shown(screens, ScreenName::login);
    // The login figure covers the typing, the click and the wait until the main screen has loaded,
    // polled by processing events. After 30 s the wait gives up, and the figure comes out at about
    // 30000, far over its target.
    figures[u"login"_s] = timed([&] {
        testing::typeInto(login, u"txtuid"_s, userId);
        testing::typeInto(login, u"txtpass"_s, password);
        testing::click(login, u"btnlogin"_s);
        QElapsedTimer waited;
        waited.start();
        while (!screens.loaded(QString::fromUtf16(ScreenName::main)) && waited.elapsed() < 30000)
            QCoreApplication::processEvents();
    });
    // Each show is timed from the call until it returns; the windows stay open until the memory
    // reading below.
    figures[u"calculator"_s] = timed([&] { shown(screens, ScreenName::salary); });
    Screen *payments = nullptr;
    figures[u"payments"_s] = timed([&] { payments = shown(screens, ScreenName::payments); });
    figures[u"payments-month"_s] = timed([&] {
        // 2020-06 lies in the fourth year of the fill, so it matches one month's rows on the
        // ten-year database and none on the one-year database.
        setText(payments, u"txtfiltermonth"_s, u"2020-06"_s);
    });
    Screen *history = nullptr;
    figures[u"history"_s] = timed([&] { history = shown(screens, ScreenName::history); });
    // Each filter is timed on its own and then cleared, untimed, so the next filter starts from
    // the unfiltered history.
    const std::pair<const char *, std::pair<QString, QString>> filters[] = {
        {"history-employee", {u"txthistoryrecord"_s, u"4242"_s}},
        {"history-user", {u"txthistoryuser"_s, u"head"_s}},
        {"history-field", {u"txthistoryfield"_s, u"address"_s}},
    };
    for (const auto &[key, filter] : filters) {
        figures[QString::fromLatin1(key)] = timed([&] {
            setText(history, filter.first, filter.second);
        });
        setText(history, filter.first, QString());
    }
    // The one-year database holds history rows only at 2016-12-01 and during 2017, so this July
    // 2019 range finds none there.
    figures[u"history-dates"_s] = timed([&] {
        history->findChild<QDateEdit *>(u"dtphistoryto"_s)->setDate(QDate(2019, 7, 31));
        history->findChild<QDateEdit *>(u"dtphistoryfrom"_s)->setDate(QDate(2019, 7, 1));
    });
    // Read last, after every window above has opened, so the peak covers all of them.
    figures[u"memory"_s] = peakMemoryMb();
    // std::map prints the keys in sorted order; no key contains a space, and the parent's split
    // into two parts depends on that.
    for (const auto &[key, value] : figures)
        print(u"%1 %2"_s.arg(key).arg(value, 0, 'f', 1));
    // Newlines become spaces so each message stays on one line, which the parent picks out by its
    // "message" prefix.
    for (const auto &message : std::as_const(messages.shown))
        print(u"message %1"_s.arg(QString(message.text).replace(u'\n', u' ')));
    return 0;
}

// ---- the years, filled through the database's own interface ---------------

// One history row added per row, chained onto the one before, as the program
// writes them, but at the time given.
class HistoryWriter
{
public:
    // Starts from the chain's last link in the database, so the rows it adds continue the rows
    // already there; a new writer is made for each transaction and reads the link afresh.
    explicit HistoryWriter(const Database &database)
        : mDatabase(database),
          mLink(HistoryChain::lastLink(database.connection(), database.dialect()))
    {}

    // Adds one "added" history row for each row of table that matches where, in the dialect's
    // order-key order. keyExpression is selected first, so column 0 holds the row's key and the
    // table's fields follow from column 1.
    void addRows(const TableSchema &table, const QString &time, const QString &keyExpression,
                 const QString &where)
    {
        QStringList columns{keyExpression};
        for (const QString &field : table.fields)
            columns << quoted(mDatabase, field);
        // Read whole before the inserts: PostgreSQL's driver would drop the
        // rest of a result it is still reading.
        QSqlQuery rows = runSql(mDatabase.connection(),
                                u"SELECT %1 FROM %2 WHERE %3 ORDER BY %4"_s.arg(
                                    columns.join(u", "_s), quoted(mDatabase, table.name), where,
                                    mDatabase.dialect().orderKey()),
                                {}, false);
        // Rows are queued and written in batches; the flush at the end writes whatever is left.
        BatchInsert insert(mDatabase.connection(), Schema::changeHistory().name,
                           Schema::changeHistory().fields);
        while (rows.next()) {
            QList<FieldChange> fields;
            QStringList values;
            for (int field = 0; field < table.fields.size(); ++field) {
                values << rows.value(field + 1).toString();
                fields.append({table.fields.at(field), u""_s, values.last()});
            }
            // The values follow the field order of Schema::changeHistory() up to the link number.
            // The user depends on this writer's own row count: rows 0, 7, 14 … name "head clerk"
            // and the rest name "office".
            QStringList row{time, mRows % 7 ? u"office"_s : u"head clerk"_s, u"desk-1"_s,
                            table.name, rows.value(0).toString(), u"added"_s, u""_s, u""_s,
                            ChangeHistory::addedRecord(fields), QString::number(++mLink.number)};
            const QString employee = ChangeHistory::employeeOf(table, values);
            // The link's hash covers the previous hash, this row and its employee, and is computed
            // before the hash itself is appended; the hash and the employee then close the row.
            mLink.hash = HistoryChain::hashOf(mLink.hash, row + QStringList{employee});
            row << mLink.hash << employee;
            insert.addRow(QVariantList(row.cbegin(), row.cend()));
            ++mRows;
        }
        insert.flush();
    }

private:
    const Database &mDatabase;
    // The last number and hash written; they advance with each row so that every row chains onto
    // the one before.
    HistoryChain::Link mLink;
    qint64 mRows = 0;
};

// The month's payments, one per employee, by one statement from the register.
void payMonthInSql(const Database &database, const QDate &month)
{
    const QString payMonth = PayMonth::of(month);
    // The last day of the month: the first of the next month less one day, so March 2017 gives
    // 31/03/2017.
    const QString paid = month.addMonths(1).addDays(-1).toString(u"dd/MM/yyyy"_s);
    auto field = [&database](const char16_t *name) { return quoted(database, QString::fromUtf16(name)); };
    QStringList columns;
    for (const QString &name : Schema::payments().fields)
        columns << quoted(database, name);
    // This list must match Schema::payments().fields in count and order. It holds the id cast to
    // text, then the name, designation, basic pay and grade pay taken from the register, then
    // fixed amounts, the paid date, a fixed time and the pay month.
    const QString select = u"CAST(%1 AS TEXT), %2, %3, %4, %5, '4500.00', '3750.00', '0', '0.00', "
                           "'3600.00', '34650.00', '%6', '17:05:00', '%7', '12.5', '15', '12', "
                           "'unrecorded', '', '', ''"_s
                               .arg(field(u"id"), field(u"Full Name"), field(u"Designation"),
                                    field(u"Salary (Basic Pay)"), field(u"Grade Pay"), paid,
                                    payMonth);
    // A single INSERT … SELECT writes every employee's payment for the month in id order, and no
    // row passes through the program.
    runSql(database.connection(),
           u"INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY %5"_s.arg(
               quoted(database, Schema::payments().name), columns.join(u", "_s), select,
               quoted(database, Schema::employees().name), field(u"id")));
}

void fillMonths(const Database &database, int from, int to)
{
    // Each month is its own write transaction. The highest order key before the insert marks where
    // the month's payments begin, so the history writer covers only rows with a greater key, which
    // are this month's. COALESCE gives 0 when the table is empty.
    for (int month = from; month < to; ++month) {
        const QDate start = firstMonth.addMonths(month);
        database.inWriteTransaction([&] {
            qint64 lastKey = 0;
            QSqlQuery last = runSql(database.connection(),
                                    u"SELECT COALESCE(MAX(%1), 0) FROM %2"_s.arg(
                                        database.dialect().orderKey(),
                                        quoted(database, Schema::payments().name)));
            if (last.next())
                lastKey = last.value(0).toLongLong();
            payMonthInSql(database, start);
            // History rows are stamped at 11:35 UTC on the month's last day, so month 0 gives
            // 2017-01-31T11:35:00Z.
            const QString time = QDateTime(start.addMonths(1).addDays(-1), QTime(11, 35), Qt::UTC)
                                     .toString(Qt::ISODate);
            HistoryWriter(database).addRows(Schema::payments(), time, database.dialect().orderKey(),
                                            u"%1 > %2"_s.arg(database.dialect().orderKey()).arg(lastKey));
        });
    }
}

// What the engine's own upkeep does in an office's background after a
// fill like this: PostgreSQL's autovacuum marks the pages visible and
// gathers the planner's figures; SQLite keeps neither.
void settle(const Database &database)
{
    // PostgreSQL refuses VACUUM inside a transaction block, so this runs after the fill's
    // transactions have ended.
    if (database.location().kind == DatabaseLocation::Kind::Postgres)
        runSql(database.connection(), u"VACUUM ANALYZE"_s);
}

void fillRegister(const Database &database, int employees)
{
    // The register is filled first because the payments are selected from it. Its history rows are
    // stamped 2016-12-01, before the first pay month, and the credentials let the child process
    // log in.
    fill(database, Schema::employees(), employees);
    database.inWriteTransaction([&] {
        HistoryWriter(database).addRows(Schema::employees(), u"2016-12-01T09:00:00Z"_s,
                                        quoted(database, u"id"_s), u"1 = 1"_s);
    });
    addCredentials(database, userId, password);
}

// ---- the measuring ---------------------------------------------------------

using Figures = std::map<QString, double>;

Figures windowsOpened(const QString &location)
{
    // The child is this same program run with --open and the address. Its stderr passes straight
    // through, while its stdout is collected and parsed once it has exited; waitForFinished(-1)
    // waits with no time limit.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {u"--open"_s, location});
    child.waitForFinished(-1);
    Figures figures;
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
        // line.mid(8) drops "message "; any other line of exactly two words becomes a figure, so
        // blank lines and all other lines are ignored.
        const QStringList parts = line.split(u' ');
        if (parts.value(0) == u"message")
            print(u"  the windows said: "_s + line.mid(8));
        else if (parts.size() == 2)
            figures[parts.at(0)] = parts.at(1).toDouble();
    }
    return figures;
}

Figures measure(const Database &database, const QString &location, int employees, int months)
{
    // The windows are timed before the pay run, so they see only the filled months.
    Figures figures = windowsOpened(location);
    DataControl register_(database, Schema::employees());
    register_.setReadOnly(true);
    // months is 0 for the one-year column and 1 for the ten-year column, giving the months of
    // 2040-01-01 and 2040-02-01. Each pay run therefore works a month that no fill and no earlier
    // run has stored.
    const PayRunTimes times = payMonth(database, register_, PayMonth::of(QDate(2040, 1, 1).addMonths(months)),
                                       sampleLeaveDays(employees));
    // The figure is the working out and the storing together.
    figures[u"payrun"_s] = times.workOutMs + times.storeMs;
    return figures;
}

struct Column
{
    QString title;
    Figures figures;
};

// Prints a 34-character description and the target, left-aligned in 10 characters, then each
// column's figure right-aligned in 16. A figure missing from a column shows as -1 and is marked
// with "!".
void printTable(const QList<Column> &columns)
{
    QString header = u"%1 %2"_s.arg(u""_s, -34).arg(u"target"_s, -10);
    for (const Column &column : columns)
        header += u"%1"_s.arg(column.title, 16);
    print(header);
    bool allMet = true;
    for (const Target &target : targets) {
        QString line = u"%1 %2"_s.arg(target.what, -34).arg(
            u"< %1 %2"_s.arg(target.most).arg(target.unit), -10);
        for (const Column &column : columns) {
            const auto found = column.figures.find(target.key);
            const double value = found == column.figures.end() ? -1 : found->second;
            // The figure must be strictly below the target and not negative, so the -1 of a
            // missing figure or of an unreadable memory status counts as a miss.
            const bool met = value >= 0 && value < target.most;
            allMet = allMet && met;
            line += u"%1"_s.arg(u"%1 %2%3"_s.arg(value, 0, 'f', target.unit == u"MB" ? 0 : 0)
                                    .arg(target.unit, met ? u" "_s : u"!"_s),
                                16);
        }
        print(line);
    }
    print(allMet ? u"Every target met."_s : u"A figure marked ! misses its target."_s);
}

QList<Column> runOn(const QString &name, const DatabaseLocation &location, const QString &address,
                    int employees)
{
    // A database that already holds employees is refused and gives no columns, so the SQLite
    // columns still print when the PostgreSQL database is not empty.
    std::unique_ptr<Database> database = Database::open(location);
    if (DataControl(*database, Schema::employees()).recordCount() > 0) {
        print(u"%1 holds employees already; give an empty database"_s.arg(location.displayName()));
        return {};
    }
    QElapsedTimer filling;
    filling.start();
    fillRegister(*database, employees);
    fillMonths(*database, 0, 12);
    settle(*database);
    print(u"%1: one year filled in %2 s"_s.arg(name).arg(elapsedMs(filling) / 1000, 0, 'f', 1));
    // The one-year column is measured before the nine further years go into the same database, so
    // the two columns differ only in the years held.
    QList<Column> columns{{name + u" 1 y"_s, measure(*database, address, employees, 0)}};
    filling.restart();
    // Months 12 to 119 make 108 months, nine years, running to December 2026.
    fillMonths(*database, 12, 120);
    settle(*database);
    print(u"%1: nine more years filled in %2 s"_s.arg(name).arg(elapsedMs(filling) / 1000, 0, 'f', 1));
    columns.append({name + u" 10 y"_s, measure(*database, address, employees, 1)});
    return columns;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The child's branch: with --open, only the windows run, against the address given in the next
    // argument.
    if (arguments.value(1) == u"--open")
        return openWindows(DatabaseLocation::parse(arguments.value(2)));

    bool ok = true;
    // A first argument, if given, must be a whole number of at least 1.
    const int employees = arguments.size() > 1 ? arguments.at(1).toInt(&ok) : defaultEmployees;
    if (!ok || employees < 1) {
        print(u"usage: bench_years [employees=10000] [postgresql://... of an empty database]"_s);
        return 2;
    }
    QTemporaryDir scratch;
    print(u"Corvane years benchmark: %1 employees, 1 and 10 years of monthly pay runs"_s.arg(employees));
    const QString sqlite = scratch.filePath(u"years.sqlite"_s);
    // SQLite always runs, in a scratch file that is removed with scratch at exit; its path also
    // serves as the address the child opens.
    QList<Column> columns = runOn(u"SQLite"_s, DatabaseLocation::parse(sqlite), sqlite, employees);
    if (arguments.size() > 2)
        columns << runOn(u"PostgreSQL"_s, DatabaseLocation::parse(arguments.at(2)), arguments.at(2),
                         employees);
    print(u""_s);
    printTable(columns);
    return 0;
}
