/*
 * Reads a quarter's 24Q return from the payments stored and writes it as a workbook. Staff reads
 * the employee register once and is shared by deducteesOf, which sums each employee's payments a
 * month at a time. In the fourth quarter only, Staff also serves salaryDetailsOf, which projects
 * each employee's year from their year-to-date totals. write runs quarterlyReturn, summaryOf and
 * writeWorkbook in that order and refuses an empty return before any file is written.
 */
#include "quarterly24q.h"

#include "dates.h"
#include "employee.h"
#include "employeechecks.h"
#include "failure.h"
#include "incometaxrules.h"
#include "paymentstore.h"
#include "paymonth.h"
#include "rowstore.h"
#include "schema.h"
#include "xlsxexport.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace corvane::Quarterly24Q {

namespace {

constexpr int quarters = 4;
constexpr int monthsPerQuarter = 3;

// The employees' records as they now stand, read in one query and looked
// up by id as the payments store it.
class Staff
{
public:
    // Ids are stored trimmed as keys, so an id stored with spaces still matches a payment's
    // trimmed id; where two rows share an id once trimmed, the later row is the one found.
    explicit Staff(const Database &database) : mStore(database, Schema::employees())
    {
        mStore.setReadOnly(true);
        const int idField = mStore.fieldIndex(u"id"_s);
        mRowOf.reserve(mStore.recordCount());
        for (int row = 0; row < mStore.recordCount(); ++row)
            mRowOf.insert(mStore.storedText(row, idField).trimmed(), row);
    }

    // None for an employee deleted from the register since they were paid.
    std::optional<Employee> find(const QString &id) const
    {
        const int row = mRowOf.value(id, -1);
        return row < 0 ? std::nullopt : std::optional<Employee>(employeeAt(mStore, row));
    }

private:
    RowStore mStore;
    QHash<QString, int> mRowOf;
};

// Who a row is about: their record's name and PAN, or the name they were
// paid under when the register no longer holds them.
struct Person
{
    QString id;
    QString pan;
    QString name;
    std::optional<Employee> record;
};

// The PAN in the form the return takes; empty when there is none valid.
QString validPan(const QString &stored)
{
    // A PAN is kept only when EmployeeChecks finds no problem, in the form the check stores; any
    // problem makes it empty, and the employee is then listed first as without one.
    const EmployeeChecks::Verdict verdict = EmployeeChecks::check(u"PAN"_s, stored);
    return verdict.problem.isEmpty() ? verdict.stored : QString();
}

// When the register still holds the id, the name comes from the record as it now stands, even
// where it changed since the payment; otherwise the PAN stays empty and the name is the one paid
// under.
Person personOf(const Staff &staff, const QString &id, const QString &nameAsPaid)
{
    Person person{id, {}, nameAsPaid, staff.find(id)};
    if (person.record) {
        person.pan = validPan(person.record->pan);
        person.name = person.record->name;
    }
    return person;
}

// Those without a PAN first, then by the whole number of their ids, as
// Employee::wholeId reads them.
auto orderKey(const QString &pan, const QString &id)
{
    // Ids that do not read as a whole number take -1 and come before every numbered id, ordered
    // among themselves by their text; numbered ids compare as numbers, so 9 comes before 12, where
    // text alone would put 12 first.
    bool whole = false;
    const qint64 number = id.toLongLong(&whole);
    return std::tuple(!pan.isEmpty(), whole ? number : -1, id);
}

QList<Deductee> deducteesOf(const Database &database, const QStringList &months,
                            const Staff &staff)
{
    const StoredDates dates;
    QList<Deductee> rows;
    for (const QString &month : months) {
        // rowOf starts empty for each month, so an employee paid in two months of the quarter has
        // a row for each, while several payments of one month, arrears among them, add into one
        // row.
        QHash<QString, qsizetype> rowOf;
        for (const Payment &payment : PaymentStore::paymentsOf(database, month)) {
            const QString id = payment.employeeId.trimmed();
            auto found = rowOf.constFind(id);
            if (found == rowOf.cend()) {
                const Person person = personOf(staff, id, payment.name);
                found = rowOf.insert(id, rows.size());
                rows.append({id, person.pan, person.name, {}, {}, {}, month});
            }
            Deductee &row = rows[*found];
            row.amountPaid += payment.taxableGross();
            // A payment stored without TDS adds nothing to the tax deducted, yet its taxable gross
            // still counts.
            row.taxDeducted += payment.tds.value_or(Money());
            const std::optional<QDate> paidOn = dates.read(payment.date.trimmed());
            if (paidOn && (!row.paidOn.isValid() || *paidOn > row.paidOn))
                row.paidOn = *paidOn;
        }
    }
    // A month's rows together, as its deposit of the tax is.
    std::stable_sort(rows.begin(), rows.end(), [](const Deductee &a, const Deductee &b) {
        // Rows without a PAN come first across all months; the others group by the month's text
        // and within a month by orderKey.
        return std::tuple(!a.pan.isEmpty(), a.payMonth, orderKey(a.pan, a.employeeId))
               < std::tuple(!b.pan.isEmpty(), b.payMonth, orderKey(b.pan, b.employeeId));
    });
    return rows;
}

// What an employee declared for the year; an amount that does not read
// counts as nothing, as in the month's TDS.
Money otherIncomeOf(const std::optional<Employee> &record, const QString &financialYear)
{
    // The declaration's year is compared trimmed against the year as given, so one declared for
    // another year, or a record gone from the register, adds no other income.
    if (!record || record->declaredFor.trimmed() != financialYear)
        return {};
    return Money::readStored(record->otherIncome).value_or(Money());
}

SalaryDetails salaryOf(const Person &person, const PaymentStore::YearToDate &paid,
                       const IncomeTaxRules &rules)
{
    SalaryDetails details;
    details.employeeId = person.id;
    details.pan = person.pan;
    details.name = person.name;
    details.gross = paid.gross;
    details.standardDeduction = rules.standardDeduction;
    details.otherIncome = otherIncomeOf(person.record, rules.financialYear);
    // The year's taxable income as its last month's TDS projects it, with
    // nothing left to pay.
    IncomeTax::TdsMonth year;
    // Only the paid gross and the declared other income are set in the TdsMonth before the
    // projection.
    year.paidSoFar = details.gross;
    year.otherIncome = details.otherIncome;
    details.tax = IncomeTax::annualTax(IncomeTax::projectedTaxable(year, rules), rules);
    details.deducted = paid.tds;
    return details;
}

// Everyone paid in the year; the name of one deleted from the register
// since is the one they were paid under in the quarter, if they were.
QList<SalaryDetails> salaryDetailsOf(const Database &database, const QString &financialYear,
                                     const Staff &staff, const QList<Deductee> &quarter)
{
    // The rules are read before any payment, so a year without income tax rules fails first.
    const IncomeTaxRules rules = incomeTaxRulesFor(database, financialYear);
    const QStringList months = monthsOfFinancialYear(financialYear);
    QHash<QString, QString> namesAsPaid;
    // Where an employee has rows in several months, the name of the last row in the return's order
    // is kept; an id not paid in the quarter maps to an empty name.
    for (const Deductee &row : quarter)
        namesAsPaid.insert(row.employeeId, row.name);
    const QHash<QString, PaymentStore::YearToDate> paid =
        PaymentStore::yearToDateOf(database, months.first(), months.last());
    QList<SalaryDetails> details;
    details.reserve(paid.size());
    for (auto year = paid.cbegin(); year != paid.cend(); ++year)
        details.append(salaryOf(personOf(staff, year.key(), namesAsPaid.value(year.key())),
                                year.value(), rules));
    // Each employee appears once in the year's totals, so orderKey's id never ties and the
    // unstable sort still gives one order.
    std::sort(details.begin(), details.end(), [](const SalaryDetails &a, const SalaryDetails &b) {
        return orderKey(a.pan, a.employeeId) < orderKey(b.pan, b.employeeId);
    });
    return details;
}

} // namespace

QStringList monthsOf(const QString &financialYear, int quarter)
{
    // A quarter out of range gives no months rather than a slice of the year; quarter 2 takes
    // mid(3, 3), the fourth to sixth months.
    if (quarter < 1 || quarter > quarters)
        return {};
    return monthsOfFinancialYear(financialYear).mid((quarter - 1) * monthsPerQuarter,
                                                    monthsPerQuarter);
}

QString refusalOf(const QString &financialYear, const QString &quarter)
{
    // The year is checked before the quarter, so when both are wrong only the year is told.
    if (monthsOfFinancialYear(financialYear).isEmpty())
        return u"\"%1\" is no financial year: give one as YYYY-YY, such as 2026-27."_s.arg(
            financialYear);
    bool whole = false;
    const int number = quarter.toInt(&whole);
    // The quarter must be the number and nothing else: the comparison with its trimmed text
    // refuses one padded with spaces, and 0, 5 or letters fail the range or the reading.
    if (!whole || number < 1 || number > quarters || quarter.trimmed() != quarter)
        return u"The quarter is 1 to 4 (1: April to June, 2: July to September, 3: October to "
               "December, 4: January to March), not \"%1\"."_s.arg(quarter);
    return {};
}

Return quarterlyReturn(const Database &database, const QString &financialYear, int quarter)
{
    // The quarter goes back through refusalOf as text, so the operator gets the same message
    // whether it came typed or as a number.
    const QString refusal = refusalOf(financialYear, QString::number(quarter));
    if (!refusal.isEmpty())
        throw Failure(u"no quarter"_s, Failure::Kind::Other, refusal);
    const Staff staff(database);
    Return quarterly{financialYear, quarter, {}, {}};
    quarterly.deductees = deducteesOf(database, monthsOf(financialYear, quarter), staff);
    // Only the fourth quarter reads the year's totals and the income tax rules; other quarters
    // leave the salary details empty.
    if (quarter == quarters)
        quarterly.salaryDetails =
            salaryDetailsOf(database, financialYear, staff, quarterly.deductees);
    return quarterly;
}

QString Summary::title() const
{
    const QStringList months = monthsOf(financialYear, quarter);
    if (months.isEmpty())
        return financialYear;
    return u"%1, quarter %2 (%3 to %4)"_s.arg(financialYear)
        .arg(quarter)
        .arg(PayMonth::title(months.first()), PayMonth::title(months.last()));
}

QStringList Summary::lines() const
{
    // The counts choose singular or plural wording: 1 gives "1 employee", 3 gives "3 employees".
    QStringList lines{u"Deductees: %1 in %2 (a row per month paid), amount paid %3, tax "
                      "deducted %4."_s.arg(deductees == 1 ? u"1 employee"_s
                                                          : u"%1 employees"_s.arg(deductees))
                          .arg(rows == 1 ? u"1 row"_s : u"%1 rows"_s.arg(rows))
                          .arg(amountPaid.grouped(), taxDeducted.grouped())};
    if (quarter == quarters)
        lines << u"Salary details of the year: %1."_s.arg(
            salaryDetails == 1 ? u"1 employee"_s : u"%1 employees"_s.arg(salaryDetails));
    for (const WithoutPan &employee : withoutPan)
        lines << u"Without a PAN, listed first: %1 %2"_s.arg(employee.employeeId, employee.name);
    return lines;
}

Summary summaryOf(const Return &quarterly)
{
    Summary summary;
    summary.financialYear = quarterly.financialYear;
    summary.quarter = quarterly.quarter;
    summary.rows = int(quarterly.deductees.size());
    summary.salaryDetails = int(quarterly.salaryDetails.size());
    QSet<QString> paid;
    QSet<QString> named;
    // named keeps each id listed once, so an employee without a PAN in several deductee rows and
    // in the salary details is named once, under the name first met, deductee rows before salary
    // details.
    const auto listWithoutPan = [&](const QString &pan, const QString &id, const QString &name) {
        if (pan.isEmpty() && !named.contains(id)) {
            named.insert(id);
            summary.withoutPan.append({id, name});
        }
    };
    for (const Deductee &row : quarterly.deductees) {
        paid.insert(row.employeeId);
        summary.amountPaid += row.amountPaid;
        summary.taxDeducted += row.taxDeducted;
        listWithoutPan(row.pan, row.employeeId, row.name);
    }
    for (const SalaryDetails &details : quarterly.salaryDetails)
        listWithoutPan(details.pan, details.employeeId, details.name);
    // deductees counts distinct ids while rows counts rows: one employee paid in all three months
    // gives deductees 1 and rows 3.
    summary.deductees = int(paid.size());
    std::stable_sort(summary.withoutPan.begin(), summary.withoutPan.end(),
                     [](const WithoutPan &a, const WithoutPan &b) {
                         return orderKey({}, a.employeeId) < orderKey({}, b.employeeId);
                     });
    return summary;
}

void writeWorkbook(const QString &path, const Return &quarterly, const Returns::Advance &advance)
{
    const QList<CellKind> deducteeKinds{CellKind::Text,   CellKind::Text, CellKind::Text,
                                        CellKind::Amount, CellKind::Amount, CellKind::Date,
                                        CellKind::Text};
    // Three text columns, then ten amounts, matching the thirteen captions of the Salary Details
    // sheet below.
    QList<CellKind> salaryKinds(3, CellKind::Text);
    salaryKinds += QList<CellKind>(10, CellKind::Amount);
    // Progress counts rows across both sheets, so in the fourth quarter the bar runs once from
    // start to end over both.
    const qsizetype total = quarterly.deductees.size() + quarterly.salaryDetails.size();
    qsizetype done = 0;
    writeXlsxFile(path, u"Deductees"_s, deducteeKinds, [&](XlsxWriter &sheet) {
        sheet.writeRow(QStringList{u"PAN"_s, u"Employee Id"_s, u"Name"_s, u"Amount Paid"_s,
                                   u"Tax Deducted"_s, u"Date Paid"_s, u"Month"_s});
        for (const Deductee &row : quarterly.deductees) {
            // A row whose payments held no readable date gets an empty cell rather than a date.
            sheet.writeRow(QStringList{row.pan, row.employeeId, row.name, row.amountPaid.text(),
                                       row.taxDeducted.text(),
                                       row.paidOn.isValid() ? shortDate(row.paidOn) : QString(),
                                       row.payMonth});
            Returns::advanced(advance, ++done, total);
        }
        if (quarterly.quarter != quarters)
            return;
        sheet.beginSheet(u"Salary Details"_s, salaryKinds);
        sheet.writeRow(QStringList{u"PAN"_s, u"Employee Id"_s, u"Name"_s, u"Gross Salary"_s,
                                   u"Standard Deduction"_s, u"Other Income"_s,
                                   u"Taxable Income"_s, u"Tax on Slabs"_s, u"Rebate and Relief"_s,
                                   u"Cess"_s, u"Tax Payable"_s, u"TDS Deducted"_s,
                                   u"Difference"_s});
        for (const SalaryDetails &row : quarterly.salaryDetails) {
            const IncomeTax::YearTax &tax = row.tax;
            sheet.writeRow(QStringList{
                row.pan, row.employeeId, row.name, row.gross.text(),
                row.standardDeduction.text(), row.otherIncome.text(), tax.taxable.text(),
                tax.onSlabs.text(), (tax.rebate + tax.relief).text(), tax.cess.text(),
                tax.total.text(), row.deducted.text(), row.difference().text()});
            Returns::advanced(advance, ++done, total);
        }
    });
}

Summary write(const Database &database, const QString &financialYear, int quarter,
              const QString &path, const Returns::Advance &advance)
{
    const Return quarterly = quarterlyReturn(database, financialYear, quarter);
    Summary summary = summaryOf(quarterly);
    // The summary is made first only to title the failure. The check comes before writeWorkbook,
    // so nothing is written when the quarter has no rows and, in the fourth quarter, nobody was
    // paid in the year.
    if (quarterly.deductees.isEmpty() && quarterly.salaryDetails.isEmpty())
        throw Failure(u"nothing to return"_s, Failure::Kind::Other,
                      u"No payment of %1 was stored: there is nothing to return."_s.arg(
                          summary.title()));
    writeWorkbook(path, quarterly, advance);
    return summary;
}

} // namespace corvane::Quarterly24Q
