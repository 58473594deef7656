/*
 * Turns arrears lines into text: a caption and a cell string per column for the screen's table,
 * and a paged statement for print or PDF. statement groups the lines by employee and follows each
 * group with its total row, ending with a grand total. It then sizes the columns from their
 * longest cells and hands rows, captions and widths to PagedTable. The ESI and professional tax
 * columns appear, here as on screen, only when some line holds a value for them.
 */
#include "arrearsstatement.h"

#include "messages.h"
#include "pagedtable.h"
#include "paymonth.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace corvane::Arrears {

QString caption(Column column)
{
    // Indexed by the Column value, so the order here must follow the Column enum.
    static const char16_t *const captions[] = {
        u"Id", u"Name", u"Designation", u"Month", u"Old Rates", u"New Rates", u"DA", u"HRA",
        u"Leave Deduction", u"PF", u"Final Salary", u"ESI", u"Professional Tax"};
    return QString::fromUtf16(captions[column]);
}

bool isListed(Column column, const QList<Line> &lines)
{
    const auto holds = [column](const Line &line) {
        return column == Esi ? line.statutory.esi.has_value()
                             : line.statutory.professionalTax.has_value();
    };
    // Every other column is always listed. ESI and tax are listed only if at least one line holds
    // a value, so an empty list drops both.
    return (column != Esi && column != ProfessionalTax)
           || std::any_of(lines.begin(), lines.end(), holds);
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
    // Where the column is shown but this line holds no value, the cell shows a default Money.
    case Esi: return line.statutory.esi.value_or(Money()).grouped();
    case ProfessionalTax: return line.statutory.professionalTax.value_or(Money()).grouped();
    // FinalSalary is answered by the return after the switch.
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
using StatementColumns = QList<std::pair<Column, int>>;

StatementColumns statementColumns(const QList<Line> &lines)
{
    // Least widths in twips, in statement order. Designation is left out, and ESI and tax come
    // before FinalSalary as on screen.
    static const std::pair<Column, int> all[] = {
        {Id, 700},         {Name, 2300},  {Month, 1350},          {OldRates, 1500},
        {NewRates, 1500},  {Da, 1150},    {Hra, 1150},            {LeaveDeduction, 1300},
        {ProvidentFund, 1150}, {Esi, 1150}, {ProfessionalTax, 1350}, {FinalSalary, 1350}};
    StatementColumns listed;
    for (const auto &column : all)
        if (isListed(column.first, lines))
            listed << column;
    return listed;
}

StatementRow lineRow(const Line &line, const StatementColumns &columns)
{
    StatementRow row;
    for (const auto &[column, width] : columns)
        row.cells << cellText(line, column);
    return row;
}

// Totals in the amount columns, their caption in the name's.
StatementRow totalRow(const Totals &totals, const QString &caption,
                      const StatementColumns &columns)
{
    // Only the amount fields are filled, so cellText formats the sums exactly as it does a line's
    // figures.
    Line sum;
    sum.da = totals.da;
    sum.hra = totals.hra;
    sum.leaveDeduction = totals.leaveDeduction;
    sum.providentFund = totals.providentFund;
    sum.statutory.esi = totals.esi;
    sum.statutory.professionalTax = totals.professionalTax;
    sum.finalSalary = totals.finalSalary;
    StatementRow row{{}, true};
    for (const auto &[column, width] : columns)
        row.cells << (column >= Da ? cellText(sum, column) : QString());
    // Index 1 is always Name, since Id and Name are the first two entries and are always listed.
    row.cells[1] = caption;
    return row;
}

QList<StatementRow> statementRows(const QList<Line> &lines, const StatementColumns &columns)
{
    QList<StatementRow> rows;
    // Each group must hold at least one line, as its first line gives the name for the caption.
    for (const QList<Line> &own : byEmployee(lines)) {
        for (const Line &line : own)
            rows << lineRow(line, columns);
        const Totals totals = totalsOf(own);
        // A negative total final salary is captioned as a recovery, matching the header's note
        // that a recovery is negative.
        rows << totalRow(totals,
                         totals.finalSalary < Money() ? u"Recovery from %1"_s.arg(own.first().name)
                                                      : u"Paid to %1"_s.arg(own.first().name),
                         columns);
    }
    rows << totalRow(totalsOf(lines), u"Grand total"_s, columns);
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
    const StatementColumns columns = statementColumns(lines);
    const QList<StatementRow> rows = statementRows(lines, columns);
    // An amount column widens for figures of many crore, which are never cut.
    constexpr int twipsPerDigit = 95;
    int left = 0;
    for (int index = 0; index < int(columns.size()); ++index) {
        const auto &[column, least] = columns.at(index);
        qsizetype longest = 0;
        for (const StatementRow &row : rows)
            longest = std::max(longest, row.cells.at(index).size());
        // An amount column takes the larger of its least width and (longest cell + 2) × 95. A
        // 14-character figure gives 16 × 95 = 1520, over DA's 1150. A 10-character one gives 12 ×
        // 95 = 1140, so 1150 stays.
        const int width = column >= Da ? std::max(least, int(longest + 2) * twipsPerDigit) : least;
        content.columns.append({caption(column), left, width, left, width,
                                column >= Da ? Qt::AlignRight : Qt::AlignLeft});
        // Columns are laid edge to edge from 0, each starting where the last ended.
        left += width;
    }
    content.rowCount = int(rows.size());
    // rows is captured by copy so the callbacks stay valid after this function returns.
    content.cellText = [rows](int row, int column) { return rows.at(row).cells.at(column); };
    content.isTotal = [rows](int row) { return rows.at(row).total; };
    const Totals totals = totalsOf(lines);
    content.closingLine = u"%1, %2."_s.arg(
        plural(totals.employees, u"employee"_s, u"employees"_s),
        plural(lines.size(), u"month's difference"_s, u"months' differences"_s));
    return PagedTable(std::move(content));
}

} // namespace corvane::Arrears
