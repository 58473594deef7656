/*
 * Builds a month's pay run. payRunEmployees turns employee rows into PayEmployees ordered by id.
 * payRun pairs each employee with their payment of the month, if any, and otherwise works out a
 * line to pay; paymentsToPay then stamps the ToPay lines with the moment they are stored. A line's
 * state (Paid, ToPay or CannotPay) drives the totals. When one employee's pay cannot be worked
 * out, that line becomes CannotPay with its reason and the run goes on.
 */
#include "payrun.h"

#include "employee.h"
#include "failure.h"
#include "rowstore.h"
#include "schema.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

std::optional<PayEmployee> payEmployeeOf(const Employee &employee)
{
    const std::optional<qint64> id = employee.wholeId();
    // Employees without a whole-number id are left out of the run.
    if (!id)
        return std::nullopt;
    return PayEmployee{*id,
                       employee.name,
                       employee.designation,
                       employee.basicPay,
                       employee.gradePay,
                       employee.dateOfBirth,
                       employee.gender,
                       employee.workState,
                       employee.onFullPfWages(),
                       employee.dateOfLeaving,
                       employee.otherIncome,
                       employee.previousEmployerTds,
                       employee.declaredFor};
}

QList<PayEmployee> payRunEmployees(const RowStore &employees)
{
    QList<PayEmployee> result;
    result.reserve(employees.recordCount());
    for (int row = 0; row < employees.recordCount(); ++row)
        if (const std::optional<PayEmployee> employee = payEmployeeOf(employeeAt(employees, row)))
            result.append(*employee);
    // A stable sort, so employees with equal ids keep their row order.
    std::stable_sort(result.begin(), result.end(),
                     [](const PayEmployee &a, const PayEmployee &b) { return a.id < b.id; });
    return result;
}

QHash<QString, PayEmployee> payEmployeesById(const Database &database)
{
    RowStore employees(database, Schema::employees());
    employees.setReadOnly(true);
    QHash<QString, PayEmployee> staff;
    // If ids repeat, insert keeps the later one in id order, which is the later row.
    for (const PayEmployee &employee : payRunEmployees(employees))
        staff.insert(QString::number(employee.id), employee);
    return staff;
}

PayRunLine lineToPay(const PayEmployee &employee, int leaveDays, const MonthRules &rules,
                     const QLocale &locale)
{
    PayRunLine line;
    line.employee = employee;
    line.leaveDays = leaveDays;
    try {
        // Any leave days make the month unpaid leave; zero means paid in full.
        const Pay::LeaveKind kind = leaveDays > 0 ? Pay::LeaveKind::Unpaid : Pay::LeaveKind::Paid;
        const Pay::Breakdown pay = workOutPay(employee,
                                              Pay::readPay(employee.basicPay, u"Basic Pay"_s, locale),
                                              Pay::readPay(employee.gradePay, u"Grade Pay"_s, locale),
                                              kind, leaveDays, rules);
        // The moment stays empty here; paymentOf(line, moment) fills it in when the line is paid.
        line.payment = paymentOf(employee, pay, {}, rules.rates);
        // Listed with its amounts, which show by how much.
        if (Pay::deductionsExceedEarnings(pay)) {
            line.state = PayRunLine::State::CannotPay;
            line.whyNotPaid = QString::fromUtf16(Pay::deductionsExceedEarningsText);
        }
    } catch (const Failure &failure) {
        line.state = PayRunLine::State::CannotPay;
        // The explanation is preferred because readPay puts the field name in it.
        line.whyNotPaid = failure.explanation().isEmpty() ? failure.reason() : failure.explanation();
        // The payment is cleared and shows the employee's raw basic and grade pay texts, so no
        // partly worked-out amount is kept.
        line.payment = Payment();
        line.payment.employeeId = QString::number(employee.id);
        line.payment.name = employee.name;
        line.payment.designation = employee.designation;
        line.payment.setText(Payment::Field::BasicPay, employee.basicPay);
        line.payment.setText(Payment::Field::GradePay, employee.gradePay);
    }
    return line;
}

PayRunLine paidLine(const PayEmployee &employee, const Payment &payment)
{
    PayRunLine line;
    line.employee = employee;
    line.state = PayRunLine::State::Paid;
    line.payment = payment;
    // An empty leaves text reads as 0 days.
    line.leaveDays = payment.text(Payment::Field::Leaves).toInt();
    return line;
}

QList<PayRunLine> payRun(const QList<PayEmployee> &employees,
                         const QList<Payment> &paymentsOfMonth,
                         const QHash<qint64, int> &leaveDays,
                         const std::function<void(int done)> &step,
                         const MonthRules &rules)
{
    // Keyed by the trimmed id text. Arrears payments are skipped, so an arrears payment alone does
    // not mark the month paid. If there are several payments, the last one in the list wins.
    QHash<QString, const Payment *> lastPayment;
    for (const Payment &payment : paymentsOfMonth)
        if (!payment.isArrears())
            lastPayment.insert(payment.employeeId.trimmed(), &payment);
    QList<PayRunLine> lines;
    lines.reserve(employees.size());
    for (const PayEmployee &employee : employees) {
        const Payment *paid = lastPayment.value(QString::number(employee.id));
        lines.append(paid ? paidLine(employee, *paid)
                          : lineToPay(employee, leaveDays.value(employee.id), rules));
        // step receives the number of lines done so far, after each line.
        if (step)
            step(int(lines.size()));
    }
    return lines;
}

Payment paymentOf(const PayRunLine &line, const PaymentMoment &moment)
{
    Payment payment = line.payment;
    payment.date = moment.date;
    payment.time = moment.time;
    payment.payMonth = moment.payMonth;
    return payment;
}

QList<Payment> paymentsToPay(const QList<PayRunLine> &lines, const PaymentMoment &moment)
{
    QList<Payment> payments;
    for (const PayRunLine &line : lines)
        if (line.state == PayRunLine::State::ToPay)
            payments << paymentOf(line, moment);
    return payments;
}

void sortByEmployeeId(QList<Payment> &payments)
{
    // Ordered by the id's numeric value. An id that toLongLong cannot read counts as 0 and sorts
    // first; the stable sort keeps the order among equal ids.
    std::stable_sort(payments.begin(), payments.end(), [](const Payment &a, const Payment &b) {
        return a.employeeId.toLongLong() < b.employeeId.toLongLong();
    });
}

// To-pay counts and sums only the ToPay lines. Paid covers every payment of the month, arrears
// included. Unreadable final salaries add nothing, through sumOf.
PayRunTotals payRunTotals(const QList<PayRunLine> &lines, const QList<Payment> &paymentsOfMonth,
                          const QLocale &locale)
{
    PayRunTotals totals;
    QStringList toPay;
    for (const PayRunLine &line : lines) {
        if (line.state == PayRunLine::State::ToPay)
            toPay << line.payment.text(Payment::Field::FinalSalary);
        else if (line.state == PayRunLine::State::CannotPay)
            ++totals.cannotPay;
    }
    QStringList paid;
    for (const Payment &payment : paymentsOfMonth)
        paid << payment.text(Payment::Field::FinalSalary);
    totals.toPay = int(toPay.size());
    totals.payments = int(paid.size());
    totals.toPayFinal = Pay::sumOf(toPay, locale).grouped();
    totals.paidFinal = Pay::sumOf(paid, locale).grouped();
    return totals;
}

} // namespace corvane
