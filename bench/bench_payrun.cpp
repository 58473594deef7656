// Times a month's pay run for a large staff through the code the pay run
// window runs: working the month out and storing it, the pay register as a
// PDF file and the payslips as a PDF file; then the arrears of six paid
// months after a rate changed from the first, worked out and stored as the
// arrears window does. Prints each figure beside its target.
//
// Usage: bench_payrun [--statutory] [--tds] [employees=10000] [new SQLite file | postgresql://... of an empty database]
// With --statutory, PF is taken by the statutory rule and ESI is on, from the
// first month paid, for every employee. With --tds, income tax is deducted
// from April 2029, whose months to December are paid before the timed
// months January to March 2030, which read them for the year's TDS.

#include "arrears.h"
#include "benchpayrun.h"
#include "benchsupport.h"
#include "database.h"
#include "datacontrol.h"
#include "failure.h"
#include "paydocuments.h"
#include "paymentstore.h"
#include "paymonth.h"
#include "payregister.h"
#include "payrun.h"
#include "schema.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::bench;

namespace {

constexpr int defaultEmployees = 10000;
constexpr int runs = 3;
constexpr int arrearsMonths = 6;

constexpr double maxPayRunMs = 2000;
constexpr double maxRegisterMs = 3000;
constexpr double maxPayslipsMs = 30000;
constexpr double maxArrearsMs = 3000;

const PayslipHeader header{u"Corvane"_s, u"Corvane Staff Register and Payroll"_s,
                           u"E-mail: office@example.com"_s};

// Pages written into a PDF file, as "Save as PDF" writes them.
double savePdf(const QString &path, const PagedDocument &document)
{
    QElapsedTimer timer;
    timer.start();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(document.layout);
    printPages(printer, document);
    return elapsedMs(timer);
}

struct ArrearsTimes
{
    double workOutMs;
    double storeMs;
    qsizetype lines;
    int stored;
};

// DA 17 % from the first paid month on, added as the Pay Rules window adds
// it; the arrears worked out, listed and stored in the month after the last.
ArrearsTimes payArrears(const Database &database, const QString &firstMonth)
{
    DataControl rates(database, Schema::payRates());
    rates.addNew();
    for (const auto &[field, value] :
         {std::pair{u"effective month"_s, firstMonth}, {u"da rate"_s, u"17"_s},
          {u"hra rate"_s, u"15"_s}, {u"pf rate"_s, u"12"_s}, {u"who"_s, u"bench"_s},
          {u"when"_s, u"2030-07-01 10:00"_s}})
        rates.setValue(field, value);
    rates.update();

    const QString lastMonth = PayMonth::of(PayMonth::firstDay(firstMonth).addMonths(arrearsMonths - 1));
    const PaymentMoment moment{PayMonth::of(PayMonth::firstDay(lastMonth).addMonths(1)),
                               u"01/08/2030"_s, u"10:00:00 AM"_s};
    QElapsedTimer timer;
    timer.start();
    const Arrears::Due owed = Arrears::due(database, firstMonth, lastMonth);
    const double workOutMs = elapsedMs(timer);
    timer.restart();
    const int stored = Arrears::store(database, firstMonth, lastMonth, moment, owed);
    return {workOutMs, elapsedMs(timer), owed.lines.size(), stored};
}

// Statutory rules from the month on, as the Statutory tab adds them.
void addStatutoryRules(const Database &database, const QString &month,
                       std::initializer_list<std::pair<QString, QString>> settings)
{
    DataControl rules(database, Schema::statutoryRates());
    for (const auto &[rule, value] : settings) {
        rules.addNew();
        for (const auto &[field, text] :
             {std::pair{u"effective month"_s, month}, {u"rule"_s, rule}, {u"value"_s, value},
              {u"who"_s, u"bench"_s}, {u"when"_s, u"2030-01-01 10:00"_s}})
            rules.setValue(field, text);
        rules.update();
    }
}

QString sizeOf(const QString &path)
{
    return u"%1 MB"_s.arg(double(QFileInfo(path).size()) / (1024.0 * 1024.0), 0, 'f', 1);
}

int run(QStringList arguments)
{
    const bool statutory = arguments.removeAll(u"--statutory"_s) > 0;
    const bool tds = arguments.removeAll(u"--tds"_s) > 0;
    const std::optional<int> asked =
        employeesArgument(arguments, defaultEmployees, 1, u"bench_payrun [--statutory] [--tds] [employees (at least 1)] [new SQLite file | postgresql://...]"_s);
    if (!asked)
        return 2;
    const int count = *asked;
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        print(u"no temporary folder: %1"_s.arg(scratch.errorString()));
        return 1;
    }
    const QString where = arguments.size() > 2 ? arguments.at(2) : scratch.filePath(u"bench.sqlite"_s);
    const DatabaseLocation location = DatabaseLocation::parse(where);
    // Filling someone's real register with sample staff would be a poor surprise.
    if (location.kind == DatabaseLocation::Kind::Sqlite && QFileInfo::exists(location.path)
        && arguments.size() > 2) {
        print(u"%1 already exists; give a path for a new database file"_s.arg(location.path));
        return 2;
    }
    const std::unique_ptr<Database> database = Database::open(location);
    DataControl employees(*database, Schema::employees());
    employees.setReadOnly(true);
    if (employees.recordCount() > 0 || DataControl(*database, Schema::payments()).recordCount() > 0) {
        print(u"%1 holds employees or payments already; give an empty database"_s
                  .arg(location.displayName()));
        return 2;
    }

    print(u"Corvane pay run benchmark: employees %1, %2%3%4"_s.arg(count).arg(
        location.displayName(), statutory ? u", statutory PF and ESI"_s : QString(),
        tds ? u", TDS"_s : QString()));
    {
        QElapsedTimer timer;
        timer.start();
        fill(*database, Schema::employees(), count);
        print(u"filled in %1"_s.arg(ms(elapsedMs(timer))));
    }
    print(u""_s);

    bool allCorrect = true;
    const auto check = [&allCorrect](bool ok, const QString &what) {
        if (!ok) {
            allCorrect = false;
            print(u"  WRONG RESULT: %1"_s.arg(what));
        }
    };

    // Each run pays a month of its own: a month paid already has nobody left to pay.
    const QHash<qint64, int> leaveDays = sampleLeaveDays(count);
    if (statutory)
        addStatutoryRules(*database, PayMonth::of(QDate(2030, 1, 1)),
                          {{u"pf-rule"_s, u"statutory"_s}, {u"esi"_s, u"on"_s}});
    if (tds) {
        // The timed months end the financial year: March's TDS reads the
        // eleven months before it.
        addStatutoryRules(*database, u"2029-04"_s, {{u"tds"_s, u"on"_s}});
        QElapsedTimer timer;
        timer.start();
        for (int month = 4; month <= 12; ++month)
            payMonth(*database, employees, PayMonth::of(QDate(2029, month, 1)), leaveDays);
        print(u"April to December 2029 paid in %1"_s.arg(ms(elapsedMs(timer))));
    }
    PayRunTimes best{std::numeric_limits<double>::infinity(), 0};
    QString firstMonth;
    // The months after the timed runs are paid for the arrears.
    for (int run = 0; run < std::max(runs, arrearsMonths); ++run) {
        const QString month = PayMonth::of(QDate(2030, run + 1, 1));
        if (firstMonth.isEmpty())
            firstMonth = month;
        const PayRunTimes times = payMonth(*database, employees, month, leaveDays);
        if (run < runs && times.workOutMs + times.storeMs < best.workOutMs + best.storeMs)
            best = times;
        check(PaymentStore::paidEmployees(*database, month).size() == count,
              u"%1 employees are paid for %2, not %3"_s
                  .arg(PaymentStore::paidEmployees(*database, month).size())
                  .arg(month)
                  .arg(count));
    }

    QList<Payment> payments = PaymentStore::paymentsOf(*database, firstMonth);
    sortByEmployeeId(payments);
    const PayRegister payRegister(header, PayMonth::title(firstMonth), payments);
    const QString registerPath = scratch.filePath(u"register.pdf"_s);
    double registerMs = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run)
        registerMs = std::min(registerMs, savePdf(registerPath, registerDocument(payRegister)));

    // Once: it is the long one, and a second run would say nothing new.
    const QString payslipsPath = scratch.filePath(u"payslips.pdf"_s);
    const double payslipsMs = savePdf(payslipsPath, payslipsDocument(header, payments));

    const ArrearsTimes arrears = payArrears(*database, firstMonth);
    check(arrears.lines == count * arrearsMonths,
          u"%1 months' differences, not %2"_s.arg(arrears.lines).arg(count * arrearsMonths));
    check(arrears.stored == count, u"%1 arrears payments, not %2"_s.arg(arrears.stored).arg(count));

    const double payRunMs = best.workOutMs + best.storeMs;
    report(u"pay run: work out and store"_s, ms(payRunMs), u"under %1 ms"_s.arg(maxPayRunMs),
           verdict(payRunMs, maxPayRunMs, true, u" ms"_s));
    print(u"  of which working out %1, storing %2 (best of %3 runs)"_s
              .arg(ms(best.workOutMs), ms(best.storeMs))
              .arg(runs));
    report(u"pay register as PDF"_s, ms(registerMs), u"under %1 ms"_s.arg(maxRegisterMs),
           verdict(registerMs, maxRegisterMs, true, u" ms"_s));
    print(u"  %1 lines, %2 (best of %3 runs)"_s.arg(payRegister.lineCount())
              .arg(sizeOf(registerPath))
              .arg(runs));
    report(u"payslips as PDF"_s, ms(payslipsMs), u"under %1 ms"_s.arg(maxPayslipsMs),
           verdict(payslipsMs, maxPayslipsMs, true, u" ms"_s));
    print(u"  %1 pages, %2 (one run)"_s.arg(payments.size()).arg(sizeOf(payslipsPath)));
    const double arrearsMs = arrears.workOutMs + arrears.storeMs;
    report(u"arrears of %1 months: work out and store"_s.arg(arrearsMonths), ms(arrearsMs),
           u"under %1 ms"_s.arg(maxArrearsMs), verdict(arrearsMs, maxArrearsMs, true, u" ms"_s));
    print(u"  of which working out %1, storing %2 (one run)"_s.arg(ms(arrears.workOutMs),
                                                                   ms(arrears.storeMs)));
    if (!allCorrect)
        print(u"Some results were wrong: the timings above do not count."_s);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and printing need a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runPrintingFailure(run);
}
