/*
 * Builds the employee report as a PagedTable. A static table of nine column descriptions is copied
 * into the table's content, together with the title, the print time, the row count and a callback
 * that gives each cell's text. A closing line counts the employees.
 */
#include "employeereport.h"

using namespace Qt::StringLiterals;

namespace corvane {

std::span<const ReportColumn> employeeReportColumns()
{
    // This is static, so the span returned points at storage that lives for the whole program. A
    // local array would leave the span dangling.
    static const ReportColumn all[] = {
        {u"id:"_s, u"id"_s, 0, 555, 0, 570},
        {u"Full Name:"_s, u"Full Name"_s, 567, 1134, 567, 1140},
        {u"Age:"_s, u"Age"_s, 1700, 570, 1700, 570},
        {u"Designation:"_s, u"Designation"_s, 2267, 1140, 2267, 1125},
        {u"Pay Band:"_s, u"Pay Band"_s, 3969, 1290, 3969, 1440},
        {u"Salary (Basic Pay):"_s, u"Salary (Basic Pay)"_s, 5669, 1290, 5669, 1440},
        {u"Grade Pay:"_s, u"Grade Pay"_s, 7370, 1290, 7370, 1440},
        {u"Contact Number:"_s, u"Contact Number"_s, 9071, 1350, 9071, 1350},
        {u"Date of Joining:"_s, u"Date of Joining"_s, 10572, 1125, 10572, 1125},
    };
    return all;
}

PagedTable employeeReport(int rowCount, PagedTable::CellText cellText, const QDateTime &printedAt)
{
    PagedTable::Content content;
    content.title = u"Employee Report"_s;
    content.printedAt = printedAt;
    for (const ReportColumn &column : employeeReportColumns())
        content.columns.append({column.caption, column.labelLeft, column.labelWidth, column.boxLeft,
                                column.boxWidth});
    content.rowCount = rowCount;
    content.cellText = std::move(cellText);
    // Only exactly one row takes the singular. For example, 0 gives "0 employees" and 2 gives "2
    // employees".
    content.closingLine = rowCount == 1 ? u"1 employee"_s : u"%1 employees"_s.arg(rowCount);
    return PagedTable(std::move(content));
}

} // namespace corvane
