/*
 * Works out the income tax deducted at source (TDS) from a month's pay and from arrears.
 * tdsMonthOf collects the year-to-date gross and TDS, the months remaining and the declared
 * figures from MonthRules. tdsOfMonthPay and tdsOfArrears add the amounts being paid now and ask
 * IncomeTax::monthlyTds. withIncomeTax and takeArrearsTds store the result and lower the final
 * salary. Without income tax rules for the month, nothing is taken.
 */
#include "tdspay.h"

#include "paymonth.h"
#include "payrun.h"
#include "statutorypay.h"

namespace corvane {

namespace {

// A declared amount that does not read counts as nothing: the employee's
// checks let none be stored.
Money declared(const QString &amount)
{
    return Money::readStored(amount).value_or(Money());
}

// The month of a leaver's last pay; empty when not leaving.
QString lastMonthOf(const PayEmployee &employee, const MonthRules &rules)
{
    // The leaving date is read the way stored dates are read; an empty or unreadable date means
    // the employee is not leaving.
    const std::optional<QDate> leaving = rules.birthDates.read(employee.dateOfLeaving);
    return leaving ? PayMonth::of(*leaving) : QString();
}

std::optional<Money> taken(Money tds)
{
    // A TDS of zero or less is stored as none.
    return tds > Money() ? std::optional<Money>(tds) : std::nullopt;
}

} // namespace

IncomeTax::TdsMonth tdsMonthOf(const PayEmployee &employee, const MonthRules &rules)
{
    // An employee with no payment in the year yet starts from an empty year-to-date.
    const PaymentStore::YearToDate paid = rules.paidInYear.value(employee.id);
    IncomeTax::TdsMonth month;
    month.paidSoFar = paid.gross;
    month.deductedSoFar = paid.tds;
    month.monthsRemaining =
        IncomeTax::monthsRemainingAfter(rules.payMonth, lastMonthOf(employee, rules));
    // Declarations count only when they were made for this financial year.
    if (rules.incomeTax && employee.declaredFor.trimmed() == rules.incomeTax->financialYear) {
        month.otherIncome = declared(employee.otherIncome);
        month.previousEmployerTds = declared(employee.previousEmployerTds);
    }
    return month;
}

std::optional<Money> tdsOfMonthPay(Money gross, const PayEmployee &employee,
                                   const MonthRules &rules)
{
    if (!rules.incomeTax)
        return std::nullopt;
    IncomeTax::TdsMonth month = tdsMonthOf(employee, rules);
    month.monthPay = gross;
    return taken(IncomeTax::monthlyTds(month, *rules.incomeTax));
}

Pay::Breakdown withIncomeTax(Pay::Breakdown pay, const PayEmployee &employee,
                             const MonthRules &rules)
{
    pay.statutory.tds = tdsOfMonthPay(pay.total, employee, rules);
    // The final salary is worked out again after the TDS is set, as withStatutoryShares does after
    // its shares.
    pay.finalSalary = Pay::finalSalary(pay.total, pay.deductions()) + pay.adjustment;
    return pay;
}

std::optional<Money> tdsOfArrears(Money arrears, const PaymentStore::MonthPay &latest,
                                  const PayEmployee &employee, const MonthRules &rules)
{
    if (!rules.incomeTax)
        return std::nullopt;
    IncomeTax::TdsMonth month = tdsMonthOf(employee, rules);
    month.arrears = arrears;
    // Without a stored payment for this month, the latest earlier pay also stands in for this
    // month's pay.
    month.payAhead = latest.gross;
    // The month's own pay, not stored yet, is paid too.
    if (latest.payMonth != rules.payMonth)
        month.monthPay = latest.gross;
    return taken(IncomeTax::monthlyTds(month, *rules.incomeTax));
}

void takeArrearsTds(const Database &database, const QString &payMonth, QList<Payment> &arrears)
{
    // No employee id, so the rules carry the year so far of every employee.
    const MonthRules rules = monthRulesToPay(database, payMonth);
    if (!rules.incomeTax)
        return;
    const QHash<QString, PayEmployee> staff = payEmployeesById(database);
    const QHash<QString, PaymentStore::MonthPay> latest = PaymentStore::latestPayOf(
        database, monthsOfFinancialYear(rules.incomeTax->financialYear).first(), payMonth);
    for (Payment &payment : arrears) {
        const QString id = payment.employeeId.trimmed();
        // An id not among the payable staff gives a default employee, and an id that is no whole
        // number becomes 0.
        PayEmployee employee = staff.value(id);
        employee.id = id.toLongLong();
        payment.tds = tdsOfArrears(payment.taxableGross(), latest.value(id), employee, rules);
        if (payment.tds)
            payment.finalSalary = payment.finalSalary.value_or(Money()) - *payment.tds;
    }
}

} // namespace corvane
