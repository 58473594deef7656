/*
 * Works out a month's pay run from the employee rows and the month's stored payments.
 * payRunEmployees takes the employees whose id is a whole number and sorts them by id. payRun
 * pairs each employee with their stored payment of the month as a Paid line, or else works out a
 * line with lineToPay and that employee's leave days. paymentOf turns a line into a payments row
 * in schema order, and payRunTotals counts and sums the lines by state. Payment rows are string
 * lists indexed through Schema::payments(), so every lookup goes by field name.
 */
#include "payrun.h"

#include "datacontrol.h"
#include "failure.h"
#include "payarithmetic.h"
#include "schema.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QString paymentField(const QStringList &payment, const QString &field)
{
    // A field the schema or the row lacks gives an empty string through QStringList::value.
    return payment.value(Schema::payments().fieldIndex(field));
}

} // namespace

QList<PayRunEmployee> payRunEmployees(const DataControl &employees)
{
    const TableSchema &table = Schema::employees();
    // Field indices are found once, not for every row.
    const int idField = table.fieldIndex(u"id"_s);
    const int nameField = table.fieldIndex(u"Full Name"_s);
    const int designationField = table.fieldIndex(u"Designation"_s);
    const int basicField = table.fieldIndex(u"Salary (Basic Pay)"_s);
    const int gradeField = table.fieldIndex(u"Grade Pay"_s);
    QList<PayRunEmployee> result;
    result.reserve(employees.recordCount());
    for (int row = 0; row < employees.recordCount(); ++row) {
        bool isId = false;
        // Rows whose trimmed id does not parse as an integer, such as a blank or "E12", are left
        // out of the run.
        const qint64 id = employees.storedText(row, idField).trimmed().toLongLong(&isId);
        if (!isId)
            continue;
        result.append({id, employees.storedText(row, nameField),
                       employees.storedText(row, designationField),
                       employees.storedText(row, basicField), employees.storedText(row, gradeField)});
    }
    // A stable sort keeps the stored order of rows that share an id.
    std::stable_sort(result.begin(), result.end(),
                     [](const PayRunEmployee &a, const PayRunEmployee &b) { return a.id < b.id; });
    return result;
}

PayRunLine lineToPay(const PayRunEmployee &employee, int leaveDays, const QLocale &locale)
{
    PayRunLine line;
    line.employee = employee;
    line.leaveDays = leaveDays;
    // Any Failure from reading or working out the amounts gives a CannotPay line. The reset
    // discards any fields already set, keeping only the employee and leave days.
    try {
        const float basicPay = Pay::readAmount(employee.basicPay, locale);
        const float gradePay = Pay::readAmount(employee.gradePay, locale);
        const float da = Pay::dearnessAllowance(basicPay, gradePay);
        const float hra = Pay::houseRentAllowance(basicPay, gradePay);
        float total = Pay::totalAmount(basicPay, gradePay, hra, da);
        float deduction = 0;
        // With 0 leave days nothing is deducted and the leave kind is "paid".
        if (leaveDays > 0) {
            const Pay::LeaveDeduction deducted = Pay::deductLeave(total, leaveDays);
            total = deducted.total;
            deduction = deducted.deduction;
        }
        // PF is worked out on the total after the leave deduction.
        const float pf = Pay::providentFund(total);
        line.da = Pay::writeAmount(da, locale);
        line.hra = Pay::writeAmount(hra, locale);
        line.leaveDeduction = Pay::writeAmount(deduction, locale);
        line.providentFund = Pay::writeAmount(pf, locale);
        line.finalSalary = Pay::writeAmount(Pay::finalSalary(total, pf), locale);
        line.leaveKind = leaveDays > 0 ? u"unpaid"_s : u"paid"_s;
        line.leaves = QString::number(leaveDays);
    } catch (const Failure &) {
        line = PayRunLine();
        line.employee = employee;
        line.state = PayRunLine::State::CannotPay;
        line.leaveDays = leaveDays;
    }
    return line;
}

PayRunLine paidLine(const PayRunEmployee &employee, const QStringList &payment)
{
    PayRunLine line;
    line.employee = employee;
    // A paid line copies the stored texts as they are; nothing is worked out again.
    line.state = PayRunLine::State::Paid;
    line.leaveKind = paymentField(payment, u"leave kind"_s);
    line.leaves = paymentField(payment, u"leaves"_s);
    // Leaves that do not parse as a number give 0 days.
    line.leaveDays = line.leaves.toInt();
    line.da = paymentField(payment, u"da"_s);
    line.hra = paymentField(payment, u"hra"_s);
    line.leaveDeduction = paymentField(payment, u"leaves deduction"_s);
    line.providentFund = paymentField(payment, u"pf"_s);
    line.finalSalary = paymentField(payment, u"final salary"_s);
    return line;
}

QList<PayRunLine> payRun(const QList<PayRunEmployee> &employees,
                         const QList<QStringList> &paymentsOfMonth,
                         const QHash<qint64, int> &leaveDays,
                         const std::function<void(int done)> &step)
{
    // Keyed by trimmed employee id. A later payment of the same employee replaces an earlier one,
    // so the last in the list wins. The pointers point into paymentsOfMonth and are used only
    // within this call.
    QHash<QString, const QStringList *> lastPayment;
    for (const QStringList &payment : paymentsOfMonth)
        lastPayment.insert(paymentField(payment, u"eid"_s).trimmed(), &payment);
    QList<PayRunLine> lines;
    lines.reserve(employees.size());
    for (const PayRunEmployee &employee : employees) {
        const QStringList *paid = lastPayment.value(QString::number(employee.id));
        lines.append(paid ? paidLine(employee, *paid)
                          : lineToPay(employee, leaveDays.value(employee.id)));
        // step receives the count of lines done so far, from 1 up to employees.size().
        if (step)
            step(int(lines.size()));
    }
    return lines;
}

QStringList paymentOf(const PayRunLine &line, const PaymentMoment &moment)
{
    const TableSchema &table = Schema::payments();
    // Every field starts empty, in schema order, and fields never set stay empty.
    QStringList payment(table.fields.size(), u""_s);
    auto set = [&](const QString &field, const QString &text) {
        payment[table.fieldIndex(field)] = text;
    };
    // Leaves and their deduction are stored only for unpaid leave and are "0" otherwise. The rate
    // fields take Pay's rate constants, not values from the line.
    const bool unpaid = line.leaveKind == u"unpaid";
    set(u"eid"_s, QString::number(line.employee.id));
    set(u"ename"_s, line.employee.name);
    set(u"edesignation"_s, line.employee.designation);
    set(u"basic pay"_s, line.employee.basicPay);
    set(u"grade pay"_s, line.employee.gradePay);
    set(u"hra"_s, line.hra);
    set(u"da"_s, line.da);
    set(u"leaves"_s, unpaid ? line.leaves : u"0"_s);
    set(u"leaves deduction"_s, unpaid ? line.leaveDeduction : u"0"_s);
    set(u"pf"_s, line.providentFund);
    set(u"final salary"_s, line.finalSalary);
    set(u"date of payment"_s, moment.date);
    set(u"time of payment"_s, moment.time);
    set(u"pay month"_s, moment.payMonth);
    set(u"da rate"_s, QString::fromUtf16(Pay::daRatePercent));
    set(u"hra rate"_s, QString::fromUtf16(Pay::hraRatePercent));
    set(u"pf rate"_s, QString::fromUtf16(Pay::pfRatePercent));
    set(u"leave kind"_s, line.leaveKind);
    return payment;
}

void sortByEmployeeId(QList<QStringList> &payments)
{
    const int idField = Schema::payments().fieldIndex(u"eid"_s);
    std::stable_sort(payments.begin(), payments.end(),
                     [idField](const QStringList &a, const QStringList &b) {
                         // Ids that do not parse give 0 through toLongLong and sort first; at()
                         // needs idField to exist in every row.
                         return a.at(idField).toLongLong() < b.at(idField).toLongLong();
                     });
}

PayRunTotals payRunTotals(const QList<PayRunLine> &lines, const QLocale &locale)
{
    PayRunTotals totals;
    QStringList toPay, paid;
    for (const PayRunLine &line : lines) {
        switch (line.state) {
        case PayRunLine::State::ToPay: toPay << line.finalSalary; break;
        case PayRunLine::State::Paid: paid << line.finalSalary; break;
        // Lines that cannot be paid are only counted; they add nothing to either sum.
        case PayRunLine::State::CannotPay: ++totals.cannotPay; break;
        }
    }
    totals.toPay = int(toPay.size());
    totals.paid = int(paid.size());
    // Each sum is written from the final salary texts of the lines in that state.
    totals.toPayFinal = Pay::writeSum(toPay, locale);
    totals.paidFinal = Pay::writeSum(paid, locale);
    return totals;
}

} // namespace corvane
