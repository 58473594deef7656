/*
 * Works out arrears: for each employee and month in a range, the difference between what a payment
 * paid (or an earlier arrears payment brought it to) and what the rates in force for that month
 * give on the same basic pay, grade pay and leave. workOut turns stored payment rows into one Line
 * per employee and month. payments folds those lines into one arrears payment per employee and set
 * of rates. statement lays them out as a printable table with per-employee and grand totals. due
 * pairs the lines with the database's change mark, and store refuses to store them if that mark
 * moved and working them out again gives different payments.
 */
#include "arrears.h"

#include "database.h"
#include "failure.h"
#include "messages.h"
#include "pagedtable.h"
#include "paymentstore.h"
#include "paymonth.h"
#include "ratesinforce.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <iterator>
#include <optional>

using namespace Qt::StringLiterals;

namespace corvane::Arrears {

namespace {

// A payment with this leave kind is itself an arrears payment: inMonths leaves it out, and
// coveredMonths reads only these.
const QString arrearsKind = QString::fromUtf16(PaymentStore::arrearsLeaveKind);
// Joins months in `arrearsOf` and titles; monthsOf splits on the comma and trims, so the space
// reads back either way.
const QString separator = u", "_s;

// The amounts a month's pay is compared by.
struct Amounts
{
    Money da;
    Money hra;
    Money leaveDeduction;
    Money providentFund;
    // In a Paid this is recomputed from the components, not read from the payment's final salary.
    Money finalSalary;
};

// Basic and grade pay are left out: arrears never change them, and an arrears payment stores both
// as zero.
Amounts amountsOf(const Pay::Breakdown &pay)
{
    return {pay.da, pay.hra, pay.leaveDeduction, pay.providentFund, pay.finalSalary};
}

// Empty when the text does not read, which makes paidOf give up on the whole payment.
std::optional<Money> stored(const QString &amount)
{
    return Money::readStored(amount);
}

// A payment as paid, and what it was worked out from; empty when its
// amounts do not read.
struct Paid
{
    Money basicPay;
    Money gradePay;
    Pay::LeaveKind leaveKind;
    int leaveDays;
    Amounts amounts;
};

// How its leave was paid: as recorded, or, for a payment stored before the
// kind was, unpaid days when it shows a deduction.
std::pair<Pay::LeaveKind, int> leaveOf(const Payment &payment)
{
    if (payment.leaveKind == Pay::leaveKindText(Pay::LeaveKind::Paid))
        return {Pay::LeaveKind::Paid, 0};
    // An unpaid kind, or an older payment with no kind that still has leave days and a deduction,
    // is taken as unpaid leave.
    const bool deducted = payment.leaveKind == Pay::leaveKindText(Pay::LeaveKind::Unpaid)
                          || (payment.leaveKind.isEmpty() && !payment.leaves.isEmpty()
                              && !payment.leaveDeduction.isEmpty());
    if (deducted)
        return {Pay::LeaveKind::Unpaid, Pay::readLeaveDays(payment.leaves)};
    // Anything else, an arrears kind included, counts as no leave and zero days.
    return {Pay::LeaveKind::Unrecorded, 0};
}

// The final salary paid is taken from the components alone: a final salary
// typed over (its adjustment, or the typed amount of an earlier version that
// kept no adjustment) is neither paid back nor recovered by arrears.
std::optional<Paid> paidOf(const Payment &payment)
{
    const auto basic = stored(payment.basicPay);
    const auto grade = stored(payment.gradePay);
    const auto da = stored(payment.da);
    const auto hra = stored(payment.hra);
    const auto pf = stored(payment.providentFund);
    // An empty leave deduction counts as zero; every other amount must read.
    const auto deduction = payment.leaveDeduction.isEmpty() ? std::optional<Money>(Money())
                                                            : stored(payment.leaveDeduction);
    if (!basic || !grade || !da || !hra || !pf || !deduction)
        return std::nullopt;
    // A Failure while reading the leave days or adding the amounts drops the payment as if it did
    // not read.
    try {
        const auto [kind, days] = leaveOf(payment);
        // Example: 20000 basic + 2000 grade + 5000 DA + 3000 HRA - 1000 deduction - 2400 PF gives
        // 26600.
        const Money finalSalary = *basic + *grade + *da + *hra - *deduction - *pf;
        return Paid{*basic, *grade, kind, days, {*da, *hra, *deduction, *pf, finalSalary}};
    } catch (const Failure &) {
        return std::nullopt;
    }
}

Pay::Rates ratesOfPayment(const Payment &payment)
{
    // Rate::read throws Failure on a rate that does not read, which the callers catch.
    return {Rate::read(payment.daRate), Rate::read(payment.hraRate), Rate::read(payment.pfRate)};
}

// A payment stored before rates were kept was paid at the built-in ones.
Pay::Rates ratesPaidBy(const Payment &payment)
{
    try {
        return ratesOfPayment(payment);
    } catch (const Failure &) {
        return {};
    }
}

QString key(const QString &employeeId, const QString &month)
{
    // Trimmed so " 12" and "12" give one key for the same month.
    return employeeId.trimmed() + u'|' + month;
}

// For every employee and month an arrears payment covers, the rates the
// latest of them brought the month to.
QHash<QString, Pay::Rates> coveredMonths(const QList<Payment> &payments)
{
    QHash<QString, Pay::Rates> covered;
    for (const Payment &payment : payments) {
        // Ordinary payments are skipped; only arrears payments cover months.
        if (payment.leaveKind != arrearsKind)
            continue;
        try {
            const Pay::Rates rates = ratesOfPayment(payment);
            // insert replaces an earlier entry, so the arrears payment last in the list decides a
            // month's rates.
            for (const QString &month : monthsOf(payment.arrearsOf))
                covered.insert(key(payment.employeeId, month), rates);
        } catch (const Failure &) {
            // Rates that do not read leave the months as first paid.
        }
    }
    return covered;
}

Amounts difference(const Amounts &owed, const Amounts &paid)
{
    // Owed minus paid, per component; negative where the new rates are lower.
    return {owed.da - paid.da, owed.hra - paid.hra, owed.leaveDeduction - paid.leaveDeduction,
            owed.providentFund - paid.providentFund, owed.finalSalary - paid.finalSalary};
}

bool isNothing(const Line &line)
{
    // A line whose differences all come to zero is not owed and is dropped.
    return line.da == Money() && line.hra == Money() && line.leaveDeduction == Money()
           && line.providentFund == Money() && line.finalSalary == Money();
}

void add(Line &line, const Amounts &amounts)
{
    line.da += amounts.da;
    line.hra += amounts.hra;
    line.leaveDeduction += amounts.leaveDeduction;
    line.providentFund += amounts.providentFund;
    line.finalSalary += amounts.finalSalary;
}

bool inMonths(const Payment &payment, const QString &firstMonth, const QString &lastMonth)
{
    // Months are compared as text, so their stored form must sort in calendar order; a month that
    // does not parse is skipped.
    return payment.leaveKind != arrearsKind && PayMonth::firstDay(payment.payMonth).isValid()
           && payment.payMonth >= firstMonth && payment.payMonth <= lastMonth;
}

bool sameRates(const Pay::Rates &a, const Pay::Rates &b)
{
    // Rates compare by their text, so two rates equal in value but written differently are
    // different groups.
    return a.da.text() == b.da.text() && a.hra.text() == b.hra.text() && a.pf.text() == b.pf.text();
}

QString amountText(Money amount)
{
    return amount.text();
}

// The lines of each employee in turn, as the lines list them: one employee's
// months stand together.
QList<QList<Line>> byEmployee(const QList<Line> &lines)
{
    QList<QList<Line>> employees;
    for (qsizetype first = 0; first < lines.size();) {
        qsizetype next = first;
        // Only a run of neighbouring lines makes one employee; workOut's lines are sorted by id,
        // so each employee forms one run.
        while (next < lines.size() && lines.at(next).employeeId == lines.at(first).employeeId)
            ++next;
        employees << lines.mid(first, next - first);
        first = next;
    }
    return employees;
}

// One employee's lines in groups of the same rates, in the order of their
// first months.
QList<QList<Line>> byRates(const QList<Line> &lines)
{
    QList<QList<Line>> groups;
    for (const Line &line : lines) {
        // A linear search, so months with the same rates join one group even when other rates come
        // between them.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const QList<Line> &each) {
            return sameRates(each.first().rates, line.rates);
        });
        if (group == groups.end())
            groups.append({line});
        else
            group->append(line);
    }
    return groups;
}

// The one payment of a group's differences, named as the employee's latest
// month names them.
Payment arrearsPayment(const QList<Line> &group, const PaymentMoment &moment)
{
    // The last line gives the employee's name and designation from their latest month, and the
    // group's rates; its amounts are zeroed before the sum.
    Line sum = group.last();
    sum.da = sum.hra = sum.leaveDeduction = sum.providentFund = sum.finalSalary = Money();
    QStringList months;
    for (const Line &line : group) {
        add(sum, {line.da, line.hra, line.leaveDeduction, line.providentFund, line.finalSalary});
        months << line.month;
    }
    Payment payment;
    payment.employeeId = sum.employeeId;
    payment.name = sum.name;
    payment.designation = sum.designation;
    payment.basicPay = amountText(Money());
    payment.gradePay = amountText(Money());
    payment.hra = amountText(sum.hra);
    payment.da = amountText(sum.da);
    payment.leaveDeduction = amountText(sum.leaveDeduction);
    payment.providentFund = amountText(sum.providentFund);
    payment.finalSalary = amountText(sum.finalSalary);
    payment.date = moment.date;
    payment.time = moment.time;
    payment.payMonth = moment.payMonth;
    payment.daRate = sum.rates.da.text();
    payment.hraRate = sum.rates.hra.text();
    payment.pfRate = sum.rates.pf.text();
    payment.leaveKind = arrearsKind;
    // coveredMonths reads these months back, so a later run starts from these rates instead of the
    // first payment.
    payment.arrearsOf = storedMonths(months);
    return payment;
}

} // namespace

QList<Line> workOut(const QList<QStringList> &rows, const QString &firstMonth,
                    const QString &lastMonth, const RatesOf &ratesOf,
                    const std::function<void(int done, int total)> &step)
{
    QList<Payment> payments;
    payments.reserve(rows.size());
    for (const QStringList &row : rows)
        payments << Payment::fromRow(row);
    const QHash<QString, Pay::Rates> covered = coveredMonths(payments);
    // Caches ratesOf, so it is called once per month, not once per payment.
    QMap<QString, Pay::Rates> monthRates;
    // Keyed by the id as a number, then the month, so the lines come out sorted by employee and
    // month.
    QMap<std::pair<qint64, QString>, Line> lines;
    const auto total = int(payments.size());
    for (int done = 0; done < total; ++done) {
        if (step && done % 500 == 0)
            step(done, total);
        const Payment &payment = payments.at(done);
        if (!inMonths(payment, firstMonth, lastMonth))
            continue;
        const std::optional<Paid> paid = paidOf(payment);
        if (!paid)
            continue;
        if (!monthRates.contains(payment.payMonth))
            monthRates.insert(payment.payMonth, ratesOf(payment.payMonth));
        const Pay::Rates &rates = monthRates[payment.payMonth];
        auto workedOut = [&](const Pay::Rates &at) {
            return amountsOf(Pay::workOut(paid->basicPay, paid->gradePay, paid->leaveKind,
                                          paid->leaveDays, at));
        };
        const auto coveredAt = covered.constFind(key(payment.employeeId, payment.payMonth));
        // For a month an arrears payment already covered, what was paid is recomputed at those
        // rates on the same pay and leave. Example: paid at 42% DA, brought to 46% by arrears, now
        // 50%: only the 46-to-50 difference is owed.
        const Amounts paidSoFar = coveredAt != covered.cend() ? workedOut(*coveredAt) : paid->amounts;
        // Several payments for one employee and month add into the same line.
        Line &line = lines[{payment.employeeId.trimmed().toLongLong(), payment.payMonth}];
        line.employeeId = payment.employeeId.trimmed();
        line.name = payment.name;
        line.designation = payment.designation;
        line.month = payment.payMonth;
        line.rates = rates;
        // The rates shown as old: those of the covering arrears payment, otherwise those the
        // payment recorded.
        line.paidRates = coveredAt != covered.cend() ? *coveredAt : ratesPaidBy(payment);
        add(line, difference(workedOut(rates), paidSoFar));
    }
    if (step)
        step(total, total);
    QList<Line> owed;
    // Only lines with some non-zero difference are returned, in the map's order.
    for (const Line &line : std::as_const(lines))
        if (!isNothing(line))
            owed << line;
    return owed;
}

Totals totalsOf(const QList<Line> &lines)
{
    Totals totals;
    QString lastEmployee;
    for (const Line &line : lines) {
        // Counts an employee at each change of id between neighbouring lines, so the lines must
        // stand grouped by employee.
        if (line.employeeId != lastEmployee)
            ++totals.employees;
        lastEmployee = line.employeeId;
        totals.da += line.da;
        totals.hra += line.hra;
        totals.leaveDeduction += line.leaveDeduction;
        totals.providentFund += line.providentFund;
        totals.finalSalary += line.finalSalary;
    }
    return totals;
}

QList<QStringList> payments(const QList<Line> &lines, const PaymentMoment &moment)
{
    QList<QStringList> rows;
    // One arrears payment row per employee and per distinct set of rates.
    for (const QList<Line> &employee : byEmployee(lines))
        for (const QList<Line> &group : byRates(employee))
            rows << arrearsPayment(group, moment).row();
    return rows;
}

QString storedMonths(const QStringList &months)
{
    return months.join(separator);
}

QStringList monthsOf(const QString &arrearsOf)
{
    QStringList months;
    // Empty pieces and pieces of only spaces are dropped; the rest are trimmed.
    for (const QString &month : arrearsOf.split(u',', Qt::SkipEmptyParts))
        if (!month.trimmed().isEmpty())
            months << month.trimmed();
    return months;
}

QString monthsTitle(const QString &arrearsOf)
{
    const QStringList months = monthsOf(arrearsOf);
    if (months.isEmpty())
        return {};
    bool followOn = true;
    for (qsizetype index = 1; index < months.size(); ++index)
        followOn = followOn
                   && PayMonth::firstDay(months.at(index - 1)).addMonths(1)
                          == PayMonth::firstDay(months.at(index));
    // Only three or more months in a row become a range; two are listed.
    if (months.size() > 2 && followOn)
        return PayMonth::title(months.first()) + u" to "_s + PayMonth::title(months.last());
    QStringList titles;
    for (const QString &month : months)
        titles << PayMonth::title(month);
    return titles.join(separator);
}

// What the arrears take back in all (rates lowered) is a recovery, told by
// its size, as the statement and the payslip tell it.
QString amountsText(const Totals &totals)
{
    const bool recovery = totals.finalSalary < Money();
    // A recovery is shown as a positive size under its own label.
    const Money paid = recovery ? Money() - totals.finalSalary : totals.finalSalary;
    return (recovery ? u"DA %1, HRA %2, Leave Deduction %3, PF %4, Recovery %5"_s
                     : u"DA %1, HRA %2, Leave Deduction %3, PF %4, Final Salary %5"_s)
        .arg(totals.da.grouped(), totals.hra.grouped(), totals.leaveDeduction.grouped(),
             totals.providentFund.grouped(), paid.grouped());
}

QString caption(Column column)
{
    // Indexed by Column, so the order must match the enum's.
    static const char16_t *const captions[] = {
        u"Id", u"Name", u"Designation", u"Month", u"Old Rates", u"New Rates", u"DA", u"HRA",
        u"Leave Deduction", u"PF", u"Final Salary"};
    return QString::fromUtf16(captions[column]);
}

namespace {

QString ratesText(const Pay::Rates &rates)
{
    return u"%1 / %2 / %3"_s.arg(rates.da.text(), rates.hra.text(), rates.pf.text());
}

} // namespace

QString cellText(const Line &line, Column column)
{
    switch (column) {
    case Id: return line.employeeId;
    case Name: return line.name;
    case Designation: return line.designation;
    case Month: return PayMonth::title(line.month);
    case OldRates: return ratesText(line.paidRates);
    case NewRates: return ratesText(line.rates);
    case Da: return line.da.grouped();
    case Hra: return line.hra.grouped();
    case LeaveDeduction: return line.leaveDeduction.grouped();
    case ProvidentFund: return line.providentFund.grouped();
    // FinalSalary and ColumnCount both fall through to the final salary below.
    case FinalSalary:
    case ColumnCount: break;
    }
    return line.finalSalary.grouped();
}

namespace {

// The statement's rows: each month's line, and after an employee's months
// their total; the grand total last.
struct StatementRow
{
    QStringList cells;
    bool total = false;
};

// The rates take room on the statement, the designation does not.
constexpr std::pair<Column, int> statementColumns[] = {
    {Id, 700},       {Name, 2300}, {Month, 1350}, {OldRates, 1500},       {NewRates, 1500},
    {Da, 1150},      {Hra, 1150},  {LeaveDeduction, 1300}, {ProvidentFund, 1150}, {FinalSalary, 1350}};

StatementRow lineRow(const Line &line)
{
    StatementRow row;
    for (const auto &[column, width] : statementColumns)
        row.cells << cellText(line, column);
    return row;
}

// Totals in the amount columns, their caption in the name's.
StatementRow totalRow(const Totals &totals, const QString &caption)
{
    Line sum;
    add(sum, {totals.da, totals.hra, totals.leaveDeduction, totals.providentFund, totals.finalSalary});
    // Marked as a total row, for isTotal.
    StatementRow row{{}, true};
    for (const auto &[column, width] : statementColumns)
        row.cells << (column >= Da ? cellText(sum, column) : QString());
    // Index 1 is the Name column in statementColumns.
    row.cells[1] = caption;
    return row;
}

QList<StatementRow> statementRows(const QList<Line> &lines)
{
    QList<StatementRow> rows;
    for (const QList<Line> &own : byEmployee(lines)) {
        for (const Line &line : own)
            rows << lineRow(line);
        const Totals totals = totalsOf(own);
        // The caption follows the sign of the employee's final salary total.
        rows << totalRow(totals, totals.finalSalary < Money()
                                     ? u"Recovery from %1"_s.arg(own.first().name)
                                     : u"Paid to %1"_s.arg(own.first().name));
    }
    rows << totalRow(totalsOf(lines), u"Grand total"_s);
    return rows;
}

} // namespace

PagedTable statement(const QList<Line> &lines, const PayslipHeader &header, const QString &title,
                     const QDateTime &printedAt)
{
    PagedTable::Content content;
    content.title = title;
    content.headerLines = {header.companyName, header.companyFullName,
                           u"Rates are DA / HRA / PF in percent; amounts in rupees, a recovery "
                           "negative."_s};
    content.documentTitle = u"Arrears statement, %1: %2"_s.arg(header.companyName, title);
    content.printedAt = printedAt;
    const QList<StatementRow> rows = statementRows(lines);
    // An amount column widens for figures of many crore, which are never cut.
    constexpr int twipsPerDigit = 95;
    int left = 0;
    for (int index = 0; index < int(std::size(statementColumns)); ++index) {
        const auto &[column, least] = statementColumns[index];
        qsizetype longest = 0;
        for (const StatementRow &row : rows)
            longest = std::max(longest, row.cells.at(index).size());
        // Example: a longest figure of 15 characters needs (15+2)*95 = 1615 twips, more than 1150,
        // so the column widens to 1615.
        const int width = column >= Da ? std::max(least, int(longest + 2) * twipsPerDigit) : least;
        content.columns.append({caption(column), left, width, left, width,
                                column >= Da ? Qt::AlignRight : Qt::AlignLeft});
        left += width;
    }
    content.rowCount = int(rows.size());
    // The lambdas hold their own copy of the rows, so the table does not depend on this function's
    // locals.
    content.cellText = [rows](int row, int column) { return rows.at(row).cells.at(column); };
    content.isTotal = [rows](int row) { return rows.at(row).total; };
    const Totals totals = totalsOf(lines);
    content.closingLine = u"%1, %2."_s.arg(
        plural(totals.employees, u"employee"_s, u"employees"_s),
        plural(lines.size(), u"month's difference"_s, u"months' differences"_s));
    return PagedTable(std::move(content));
}

Due due(const Database &database, const QString &firstMonth, const QString &lastMonth,
        const std::function<void(int done, int total)> &step)
{
    Due owed;
    // Taken before the payments are read, so any change made while they are worked out moves the
    // mark.
    owed.mark = database.dialect().changeMark(database.connection());
    owed.lines = workOut(PaymentStore::paymentsFrom(database, firstMonth), firstMonth, lastMonth,
                         [&database](const QString &month) { return ratesInForce(database, month); },
                         step);
    return owed;
}

int store(const Database &database, const QString &firstMonth, const QString &lastMonth,
          const PaymentMoment &moment, const Due &shown,
          const std::function<void(int stored, int total)> &step)
{
    int total = 0;
    return PaymentStore::storeWorkedOut(
        database, moment.payMonth,
        [&] {
            const QList<QStringList> rows = payments(shown.lines, moment);
            // A moved mark does not refuse by itself; it refuses only if working the arrears out
            // again gives different payment rows.
            const bool unchanged = database.dialect().changeMark(database.connection()) == shown.mark;
            if (!unchanged && payments(due(database, firstMonth, lastMonth).lines, moment) != rows)
                throw Failure(u"the arrears changed since they were worked out: payments or "
                              "rates were stored meanwhile. Work them out again."_s);
            // Kept for the progress callback, which reports stored rows against this total.
            total = int(rows.size());
            return rows;
        },
        [&](int stored) {
            if (step)
                step(stored, total);
        });
}

} // namespace corvane::Arrears
