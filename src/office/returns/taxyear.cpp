/*
 * Sums each employee's payments over a financial year and works out the year's income tax, as Form
 * 16 Part B reports them. taxYear checks the year and fetches its rules first, so a bad year or a
 * year without rules fails before any payments are read. paidInYear then builds one line per
 * employee paid, keyed by id, and addRecords fills in the names and declarations from the employee
 * register. Each line's tax is worked out from its gross, standard deduction and other income, and
 * the lines are then sorted by id.
 */
#include "taxyear.h"

#include "employee.h"
#include "failure.h"
#include "incometaxrules.h"
#include "paymentstore.h"
#include "rowstore.h"
#include "schema.h"

#include <QHash>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace corvane::Returns {

namespace {

// The size of monthlyTds; a month's position in the year's month list is its slot.
constexpr int monthsInYear = 12;

// A declared amount that does not read counts as nothing: the employee's
// checks let none be stored.
Money declared(const QString &amount)
{
    // A declaration that is missing or does not read gives zero.
    return Money::readStored(amount).value_or(Money());
}

// Each month's payments summed by employee, one query a month: the year's
// gross is the months' grosses added, as the month's TDS adds them.
QHash<QString, TaxYearLine> paidInYear(const Database &database, const QStringList &months)
{
    // Keyed by employee id as the payment store returns it; addRecords matches the register's
    // trimmed ids against these keys.
    QHash<QString, TaxYearLine> paid;
    for (int month = 0; month < int(months.size()); ++month) {
        // Passing the same month as both ends of the range gives that month's sums alone, so a
        // month's TDS can go into its own slot.
        const auto ofMonth = PaymentStore::yearToDateOf(database, months.at(month), months.at(month));
        for (auto each = ofMonth.cbegin(); each != ofMonth.cend(); ++each) {
            TaxYearLine &line = paid[each.key()];
            // The first payment found for an employee gives the line its id and twelve zero slots,
            // so a month with no deduction stays at zero.
            if (line.monthlyTds.isEmpty()) {
                line.employeeId = each.key();
                line.monthlyTds.resize(monthsInYear);
            }
            line.gross += each->gross;
            line.monthlyTds[month] += each->tds;
            line.tdsTotal += each->tds;
        }
    }
    return paid;
}

// The name, PAN, designation and declarations of those paid, from their
// records as they now stand, read in one query.
void addRecords(const Database &database, QHash<QString, TaxYearLine> &paid,
                const QString &financialYear)
{
    // The whole register is read once, and each row is looked up in the hash; rows for employees
    // not paid in the year are skipped.
    RowStore staff(database, Schema::employees());
    staff.setReadOnly(true);
    const int idField = staff.fieldIndex(u"id"_s);
    for (int row = 0; row < staff.recordCount(); ++row) {
        const auto found = paid.find(staff.storedText(row, idField).trimmed());
        if (found == paid.end())
            continue;
        const Employee employee = employeeAt(staff, row);
        found->name = employee.name.trimmed();
        found->pan = employee.pan.trimmed();
        found->designation = employee.designation.trimmed();
        // Other income and previous TDS count only when declared for this very year; otherwise
        // they stay zero. For example, a declaration for 2024-25 adds nothing to 2025-26.
        if (employee.declaredFor.trimmed() == financialYear) {
            found->otherIncome = declared(employee.otherIncome);
            found->previousEmployerTds = declared(employee.previousEmployerTds);
        }
    }
}

void workOutTax(TaxYearLine &line, const IncomeTaxRules &rules)
{
    // The deduction never exceeds the gross: with a gross of 40000 and a standard deduction of
    // 75000, the deduction is 40000 and the taxable base is 0 plus other income. std::clamp needs
    // the rules' deduction to be 0 or more.
    line.standardDeduction = std::clamp(line.gross, Money(), rules.standardDeduction);
    line.tax = IncomeTax::annualTax(line.gross - line.standardDeduction + line.otherIncome, rules);
}

// By whole id, then as stored: "2" before "10".
bool inIdOrder(const TaxYearLine &a, const TaxYearLine &b)
{
    // The key is (not numeric, value, text), so every numeric id comes before every other id and
    // is ordered by value; two ids of equal value such as "07" and "7" are ordered by text.
    const auto key = [](const TaxYearLine &line) {
        bool whole = false;
        const qint64 id = line.employeeId.toLongLong(&whole);
        return std::tuple(!whole, whole ? id : 0, line.employeeId);
    };
    return key(a) < key(b);
}

} // namespace

QString assessmentYearOf(const QString &financialYear)
{
    const QStringList months = monthsOfFinancialYear(financialYear);
    if (months.isEmpty())
        return {};
    // The year of the last month in the list gives the assessment year: "2025-26" ends in 2026,
    // which gives "2026-27". The second part is padded to two digits, so 2099 gives "2099-00".
    const int first = months.last().left(4).toInt();
    return u"%1-%2"_s.arg(first).arg((first + 1) % 100, 2, 10, QChar(u'0'));
}

TaxYear taxYear(const Database &database, const QString &financialYear)
{
    const QStringList months = monthsOfFinancialYear(financialYear);
    if (months.isEmpty())
        throw Failure(u"no financial year"_s, Failure::Kind::Other,
                      u"\"%1\" is no financial year: give it as YYYY-YY, such as 2025-26."_s.arg(
                          financialYear));
    const IncomeTaxRules rules = incomeTaxRulesFor(database, financialYear);
    QHash<QString, TaxYearLine> paid = paidInYear(database, months);
    addRecords(database, paid, financialYear);
    TaxYear year{financialYear, assessmentYearOf(financialYear), {}};
    // Each line is moved out of the hash, which is not used afterwards.
    year.lines.reserve(paid.size());
    for (TaxYearLine &line : paid) {
        workOutTax(line, rules);
        year.lines.append(std::move(line));
    }
    std::sort(year.lines.begin(), year.lines.end(), inIdOrder);
    return year;
}

} // namespace corvane::Returns
