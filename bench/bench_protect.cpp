// Times the payslips of a month made ready to mail at a large staff: each
// employee's password by the office's rule, the payslip drawn into memory as
// the printed one and protected with AES-256. The mail's whole round (these,
// and handing each to the office's server) is to take under 60 s for 10,000;
// this prints how much of it drawing and protecting take.
//
// Usage: bench_protect [employees=10000]

#include "benchsupport.h"
#include "database.h"
#include "employee.h"
#include "failure.h"
#include "paydocuments.h"
#include "paymentstore.h"
#include "payslippassword.h"
#include "protectedpdf.h"
#include "rowstore.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::bench;

namespace {

constexpr int defaultEmployees = 10000;
constexpr double mostMs = 60000;
const QString month = u"2027-03"_s;

QList<Payment> payTheMonth(const Database &database, int employees)
{
    QList<Payment> payments;
    payments.reserve(employees);
    for (int id = 1; id <= employees; ++id)
        payments.append(samplePayment(
            id, month, u"31/03/2027"_s,
            {{Payment::Field::BasicPay, QString::number(30000 + id % 80 * 1000)},
             {Payment::Field::GradePay, u"5400"_s},
             {Payment::Field::Hra, u"6000"_s},
             {Payment::Field::Da, u"15000"_s},
             {Payment::Field::ProvidentFund, u"1800"_s},
             {Payment::Field::FinalSalary, u"54600"_s}}));
    PaymentStore::store(database, month, payments, [](int) {});
    return payments;
}

// What each step of one run took, in milliseconds.
struct Times
{
    double readMs = 0;
    double passwordsMs = 0;
    double drawMs = 0;
    double protectMs = 0;
    double batchesMs = 0;
    qint64 bytes = 0;
};

// The payslips' facts and the employees read once, and each one's password.
QStringList passwordsOf(const Database &database, const QList<Payment> &payments, Times &times)
{
    QElapsedTimer timer;
    timer.start();
    RowStore employees(database, Schema::employees());
    employees.setReadOnly(true);
    QHash<QString, Employee> byId;
    for (int row = 0; row < employees.recordCount(); ++row) {
        Employee employee = employeeAt(employees, row);
        byId.insert(employee.id.trimmed(), std::move(employee));
    }
    times.readMs += elapsedMs(timer);
    timer.restart();
    const PayslipPassword rule(PayslipPassword::defaultRule());
    QStringList passwords;
    for (const Payment &payment : payments) {
        const PayslipPassword::Made made = rule.passwordOf(byId.value(payment.employeeId));
        if (made.password.isEmpty())
            throw Failure(u"no password for %1: %2"_s.arg(payment.employeeId, made.reason));
        passwords << made.password;
    }
    times.passwordsMs = elapsedMs(timer);
    return passwords;
}

Times timed(const Database &database, const QList<Payment> &payments)
{
    Times times;
    QElapsedTimer timer;
    timer.start();
    const PayslipFacts facts(database, payments);
    times.readMs = elapsedMs(timer);
    const QStringList passwords = passwordsOf(database, payments, times);
    const PayslipHeader header{u"Sahyadri Agro"_s, u"Sahyadri Agro Traders"_s, {}};
    // One at a time, as protectedPayslip makes each: drawing and protecting apart.
    for (qsizetype index = 0; index < payments.size(); ++index) {
        timer.restart();
        const QByteArray drawn = pdfBytes(payslipsDocument(header, {payments.at(index)}, facts));
        times.drawMs += elapsedMs(timer);
        timer.restart();
        times.bytes += protectedPdf(drawn, passwords.at(index)).size();
        times.protectMs += elapsedMs(timer);
    }
    timer.restart();
    protectedPayslips(header, payments, facts, passwords, [](int, const QByteArray &) {});
    times.batchesMs = elapsedMs(timer);
    return times;
}

int run(const QStringList &arguments)
{
    const std::optional<int> employees = employeesArgument(
        arguments, defaultEmployees, 1, u"usage: bench_protect [employees]"_s);
    if (!employees)
        return 2;
    QTemporaryDir scratch;
    const auto database = filledSqlite(scratch.filePath(u"bench.sqlite"_s), *employees);
    const QList<Payment> payments = payTheMonth(*database, *employees);
    print(u"Corvane protected payslips benchmark: %1 employees, a month's payments"_s.arg(
        *employees));
    print({});

    const Times times = timed(*database, payments);
    const double read = times.readMs + times.passwordsMs;
    reportMs(u"one at a time: drawn, then protected"_s, read + times.drawMs + times.protectMs,
             mostMs);
    print(u"  read once: %1, passwords: %2, drawn: %3, protected: %4, %5 KB each"_s
              .arg(ms(times.readMs), ms(times.passwordsMs), ms(times.drawMs),
                   ms(times.protectMs))
              .arg(double(times.bytes) / double(payments.size()) / 1024, 0, 'f', 1));
    reportMs(u"in batches: drawn together, parted, protected on every core"_s,
             read + times.batchesMs, mostMs);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The pages are drawn with fonts, but on no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runPrintingFailure(run);
}
