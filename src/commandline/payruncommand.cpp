// --pay-run: a month's pay run stored from a script, as the Pay Run window
// stores it.

#include "commands.h"

#include "csvinput.h"
#include "database.h"
#include "paymentstore.h"
#include "paymonth.h"
#include "payrun.h"
#include "rowstore.h"
#include "schema.h"

#include <QDateTime>
#include <QHash>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The unpaid leave days of a CSV file: after its header, the id and the
// days on each line, for employees of the register.
QHash<qint64, int> leaveDaysOf(const QString &path, const QList<PayEmployee> &employees)
{
    // With no --leave-days file the map stays empty, so nobody has leave days deducted.
    QHash<qint64, int> days;
    if (path.isEmpty())
        return days;
    // These are the ids the run may pay, so a line naming anyone else is refused rather than
    // ignored.
    QSet<qint64> known;
    for (const PayEmployee &employee : employees)
        known.insert(employee.id);
    const CsvTable file = readCsvTableFile(path);
    for (const CsvTable::Record &record : file.records) {
        bool isId = false;
        bool isDays = false;
        const qint64 id = record.fields.text(0).trimmed().toLongLong(&isId);
        // A line with only an id leaves isDays false, so it is refused below instead of being
        // taken as zero days.
        const int count = record.fields.fieldCount() > 1
                              ? record.fields.text(1).trimmed().toInt(&isDays)
                              : 0;
        // The checks run in order (id, then days, then repeats), and the first bad line throws.
        // Nothing has been stored yet at that point, so the month stays as it was.
        if (!isId || !known.contains(id))
            throw Failure(u"Line %1 of %2: \"%3\" is not the id of an employee who can be paid."_s
                              .arg(record.line).arg(path, record.fields.text(0)));
        if (!isDays || count < 0 || count > Pay::daysInMonth)
            throw Failure(u"Line %1 of %2: the leave days are a whole number from 0 to %3."_s
                              .arg(record.line).arg(path).arg(Pay::daysInMonth));
        // An id on two lines is refused even when both lines give the same days, such as "7,2"
        // twice.
        if (days.contains(id))
            throw Failure(u"Line %1 of %2: employee %3 is named twice."_s.arg(record.line).arg(path).arg(id));
        days.insert(id, count);
    }
    return days;
}

// Lists only the lines the run could not pay, each with its reason. payRun calls it after the
// summary line.
void tellNotPaid(const QList<PayRunLine> &lines)
{
    for (const PayRunLine &line : lines)
        if (line.state == PayRunLine::State::CannotPay)
            say(u"Not paid: %1 %2: %3."_s.arg(line.employee.id).arg(line.employee.name,
                                                                    line.whyNotPaid));
}

} // namespace

int Commands::payRun(const StartupOptions &options)
{
    const QString month = checkedMonth(u"--pay-run"_s, options.file);
    const std::unique_ptr<Database> database = Database::open(options.database);
    RowStore staff(*database, Schema::employees());
    staff.setReadOnly(true);
    const QList<PayEmployee> employees = payRunEmployees(staff);
    // The leave file is fully checked before any payment is worked out or stored.
    const QHash<qint64, int> leaveDays = leaveDaysOf(options.leaveDaysFile, employees);
    // The payments already stored for the month feed both the run and the totals below.
    const QList<Payment> paid = PaymentStore::paymentsOf(*database, month);
    const QList<PayRunLine> lines =
        payRun(employees, paid, leaveDays, {}, monthRulesToPay(*database, month));

    // Each payment takes its moment from the month and the present time.
    const QList<Payment> payments =
        paymentsToPay(lines, PaymentMoment::at(month, QDateTime::currentDateTime()));
    const QString title = PayMonth::title(month);
    // Nothing is written when nobody is left to pay, and the progress count passed to the callback
    // is ignored.
    if (!payments.isEmpty())
        PaymentStore::store(*database, month, payments, [](int) {});
    const PayRunTotals totals = payRunTotals(lines, paid);
    say(payments.isEmpty()
            ? u"Nobody is left to pay for %1."_s.arg(title)
            : u"Paid %1 for %2, final salaries %3 Rs."_s.arg(
                  counted(payments.size(), u"employee"_s, u"employees"_s), title, totals.toPayFinal));
    tellNotPaid(lines);
    // The exit code is 0 even when some employees could not be paid; they are only listed.
    return 0;
}

} // namespace corvane
