/*
 * Builds a month's salary transfer from its stored payments and the employee register as it now
 * stands. Each payment becomes a payable line, an unpayable one with a reason, or one with nothing
 * to pay, and every payment's net is added to registerNet. bankName reduces names to what banks
 * take, and summary() reports the result to the operator.
 */
#include "banktransfer.h"

#include "employee.h"
#include "employeechecks.h"
#include "paymentstore.h"
#include "paymonth.h"
#include "payrun.h"
#include "rowstore.h"
#include "schema.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane::BankTransfer {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("BankTransfer", text);
}

bool takenByBanks(QChar c)
{
    // Only ASCII letters, digits, dot and space are taken; an accented letter is not, and becomes
    // a space.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
           || c == u'.' || c == u' ';
}

// Why the account or the IFSC cannot be paid to; empty when both can.
QString accountProblem(const Employee &employee)
{
    // The checks run in order and the first problem is returned, so an employee lacking both
    // account and IFSC is reported for the account alone.
    if (employee.bankAccount.trimmed().isEmpty())
        return tr("no Bank Account in the statutory details");
    const EmployeeChecks::Verdict account =
        EmployeeChecks::check(u"Bank Account"_s, employee.bankAccount);
    if (!account.problem.isEmpty())
        return account.problem;
    if (employee.ifsc.trimmed().isEmpty())
        return tr("no IFSC in the statutory details");
    // Stored in capitals; one stored otherwise (an import of an earlier
    // version) is read as the check stores it.
    return EmployeeChecks::check(u"IFSC"_s, employee.ifsc).problem;
}

bool wanted(const Payment &payment, Payments which)
{
    // Salary keeps payments that are not arrears, Arrears keeps those that are, and All keeps
    // every one.
    return which == Payments::All || (which == Payments::Arrears) == payment.isArrears();
}

QString narrationOf(const Payment &payment)
{
    const QString month = PayMonth::title(payment.payMonth);
    return payment.isArrears() ? tr("Arrears %1").arg(month) : tr("Salary %1").arg(month);
}

Money sumOf(const QList<Unpayable> &unpayable)
{
    Money sum;
    for (const Unpayable &each : unpayable)
        sum += each.amount;
    return sum;
}

} // namespace

QString bankName(const QString &name)
{
    QString taken;
    taken.reserve(name.size());
    for (const QChar c : name) {
        const QChar kept = takenByBanks(c) ? c : u' ';
        // A space is kept only after a kept non-space, so leading and repeated spaces vanish: "
        // Ravi  K-umar" becomes "Ravi K umar". The cut to 40 comes before the trim, so a space
        // that ends the cut is dropped too.
        if (kept != u' ' || (!taken.isEmpty() && !taken.endsWith(u' ')))
            taken += kept;
    }
    return taken.left(longestBankName).trimmed();
}

QString Unpayable::text() const
{
    return tr("%1 %2 (%3): %4").arg(employeeId, name, amount.grouped(), reason);
}

Money Transfer::total() const
{
    Money sum;
    for (const Line &line : lines)
        sum += line.amount;
    return sum;
}

Money Transfer::unpayableTotal() const
{
    return sumOf(unpayable);
}

QStringList Transfer::summary() const
{
    const Money sum = total();
    QStringList said{lines.size() == 1
                         ? tr("1 transfer totalling %1.").arg(sum.grouped())
                         : tr("%1 transfers totalling %2.")
                               .arg(QLocale().toString(lines.size()), sum.grouped())};
    // registerNet also counts the nothing-to-pay nets, so the difference is the unpayable total
    // plus any negative nets among those.
    if (sum == registerNet)
        said << tr("The total equals the register's net pay for the same payments, %1.")
                    .arg(registerNet.grouped());
    else
        said << tr("The total differs from the register's net pay for the same payments, %1, "
                   "by %2: the payments below are not in the file.")
                    .arg(registerNet.grouped(), (registerNet - sum).grouped());
    for (const Unpayable &each : unpayable)
        said << tr("Left out: %1").arg(each.text());
    for (const Unpayable &each : nothingToPay)
        said << tr("Nothing to pay: %1").arg(each.text());
    return said;
}

Transfer transferOf(const Database &database, const QString &payMonth, Payments which)
{
    RowStore staff(database, Schema::employees());
    staff.setReadOnly(true);
    const QHash<QString, int> rowOf = rowsById(staff);

    QList<Payment> payments = PaymentStore::paymentsOf(database, payMonth);
    payments.removeIf([which](const Payment &payment) { return !wanted(payment, which); });
    sortByEmployeeId(payments);
    Transfer transfer;
    transfer.payMonth = payMonth;
    for (const Payment &payment : std::as_const(payments)) {
        // A payment with no final salary counts as nil, so it falls under nothing to pay.
        const Money net = payment.finalSalary.value_or(Money());
        transfer.registerNet += net;
        const QString id = payment.employeeId.trimmed();
        // Looked up by the trimmed id; -1 means there is no register row.
        const int row = rowOf.value(id, -1);
        const Employee employee = row >= 0 ? employeeAt(staff, row) : Employee();
        // Uses the register's name when the employee is found, and otherwise the name stored with
        // the payment.
        const QString name = bankName(row >= 0 ? employee.name : payment.name);
        // Checked before the account, so a nil or negative payment is never reported as unpayable,
        // even when the employee has no account.
        if (net <= Money()) {
            transfer.nothingToPay.append({id, name, net, tr("nothing to transfer")});
            continue;
        }
        const QString problem = row >= 0 ? accountProblem(employee)
                                         : tr("no longer in the register");
        if (!problem.isEmpty()) {
            transfer.unpayable.append({id, name, net, problem});
            continue;
        }
        transfer.lines.append({id, name, employee.bankAccount.trimmed(),
                               EmployeeChecks::check(u"IFSC"_s, employee.ifsc).stored, net,
                               narrationOf(payment)});
    }
    return transfer;
}

} // namespace corvane::BankTransfer
