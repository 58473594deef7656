#include "statutorypay.h"

#include "paymentstore.h"
#include "ratesinforce.h"
#include "tdspay.h"

namespace corvane {

namespace {

// PF wages: basic + grade pay + DA for the days paid, the unpaid days taken
// off the way the leave deduction takes them off the total.
Money pfWagesOf(const Pay::Breakdown &pay)
{
    const Money wages = pay.basicPay + pay.gradePay + pay.da;
    if (pay.leaveKind != Pay::LeaveKind::Unpaid)
        return wages;
    return Pay::deductLeave(wages, pay.leaveDays).total;
}

void takeProvidentFund(Pay::Breakdown &pay, const PayEmployee &employee, const MonthRules &rules)
{
    const StatutoryRules &statutory = rules.statutory;
    // A birth date that does not read keeps the pension: it is not taken
    // from anyone on a guess.
    const QDate birthDate = rules.birthDates.read(employee.dateOfBirth).value_or(QDate());
    const bool pension = Statutory::hasPension(birthDate, rules.payMonth, statutory.pf);
    const Statutory::PfShares shares =
        Statutory::pfShares(pfWagesOf(pay), employee.onFullPfWages, pension, statutory.pf);
    Pay::StatutoryPart &part = pay.statutory;
    pay.providentFund = shares.employee;
    part.pfWages = shares.epfWages;
    part.eps = shares.eps;
    part.epfEmployer = shares.epfEmployer;
    part.edli = shares.edli;
    // The employee's part of the charge; the office's minimum applies to
    // the month's total, not to each payment.
    part.pfAdmin = shares.epfWages.percentInRupees(statutory.pfAdmin, Money::ToRupee::Nearest);
}

// What the payments store reads by the ids as stored in `eid`, by the whole
// ids paying goes by; an id that is no whole number pays no one.
template<typename Value>
QHash<qint64, Value> byWholeId(const QHash<QString, Value> &byStoredId)
{
    QHash<qint64, Value> byId;
    for (auto each = byStoredId.cbegin(); each != byStoredId.cend(); ++each) {
        bool whole = false;
        const qint64 id = each.key().toLongLong(&whole);
        if (whole)
            byId.insert(id, each.value());
    }
    return byId;
}

// The year's income tax rules and what each employee was paid in it so far.
void readTaxYear(const Database &database, MonthRules &rules, const QString &employeeId)
{
    if (!rules.statutory.tds)
        return;
    const QString financialYear = financialYearOf(rules.payMonth);
    rules.incomeTax = incomeTaxRulesIfAny(database, financialYear);
    if (!rules.incomeTax)
        return;
    const QStringList months = monthsOfFinancialYear(financialYear);
    rules.paidInYear = byWholeId(
        PaymentStore::yearToDateOf(database, months.first(), rules.payMonth, employeeId));
}

} // namespace

MonthRules monthRulesInForce(const Database &database, const QString &payMonth)
{
    MonthRules rules(ratesInForce(database, payMonth));
    rules.payMonth = payMonth;
    rules.statutory = statutoryRulesInForce(database, payMonth);
    return rules;
}

MonthRules monthRulesToPay(const Database &database, const QString &payMonth,
                           const QString &employeeId)
{
    MonthRules rules = monthRulesInForce(database, payMonth);
    const QString periodStart = Statutory::contributionPeriodStart(payMonth);
    if (rules.statutory.esi && periodStart < payMonth) {
        rules.grossAtPeriodStart =
            byWholeId(PaymentStore::firstGrossOf(database, periodStart, payMonth, employeeId));
    }
    readTaxYear(database, rules, employeeId);
    return rules;
}

bool esiCoveredIn(const MonthRules &rules, qint64 employeeId, Money gross)
{
    if (!rules.statutory.esi)
        return false;
    return Statutory::esiCovered(rules.grossAtPeriodStart.value(employeeId, gross),
                                 rules.statutory.esiRules);
}

Pay::Breakdown withStatutoryShares(Pay::Breakdown pay, const PayEmployee &employee,
                                   const MonthRules &rules, bool esiCovered)
{
    const StatutoryRules &statutory = rules.statutory;
    Pay::StatutoryPart &part = pay.statutory;
    part = {};
    const int ncpDays = pay.leaveKind == Pay::LeaveKind::Unpaid ? pay.leaveDays : 0;
    const Money gross = pay.total;
    if (statutory.statutoryPf)
        takeProvidentFund(pay, employee, rules);
    if (esiCovered) {
        const Statutory::EsiShares esi =
            Statutory::esiShares(gross, Pay::daysInMonth - ncpDays, statutory.esiRules);
        part.esi = esi.employee;
        part.esiEmployer = esi.employer;
    }
    const QString state = employee.workState.trimmed();
    if (Statutory::hasTaxSlabs(statutory.taxSlabs, state, rules.payMonth))
        part.professionalTax = Statutory::professionalTax(
            statutory.taxSlabs, state, employee.gender.trimmed(), gross, rules.payMonth);
    if (part.pfWages || part.esi || part.professionalTax) {
        part.ncpDays = ncpDays;
        part.gross = gross;
    }
    pay.finalSalary = Pay::finalSalary(pay.total, pay.deductions()) + pay.adjustment;
    return pay;
}

Pay::Breakdown workOutPay(const PayEmployee &employee, Money basicPay, Money gradePay,
                          Pay::LeaveKind leaveKind, int unpaidDays, const MonthRules &rules)
{
    const Pay::Breakdown pay =
        Pay::workOut(basicPay, gradePay, leaveKind, unpaidDays, rules.rates);
    return withIncomeTax(
        withStatutoryShares(pay, employee, rules, esiCoveredIn(rules, employee.id, pay.total)),
        employee, rules);
}

} // namespace corvane
