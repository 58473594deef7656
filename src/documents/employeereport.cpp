#include "employeereport.h"

using namespace Qt::StringLiterals;

namespace corvane {

std::span<const ReportColumn> employeeReportColumns()
{
    // In twips, caption and value alike. The name and the designation get
    // the room their longest texts need ("Chief Financial Officer" at the
    // report's size is about 1,800); the pay band and the amounts, which
    // are short, what their captions need.
    static const ReportColumn all[] = {
        {u"id:"_s, u"id"_s, 0, 700, 0, 700},
        {u"Full Name:"_s, u"Full Name"_s, 750, 2600, 750, 2600},
        {u"Age:"_s, u"Age"_s, 3400, 500, 3400, 500},
        {u"Designation:"_s, u"Designation"_s, 3950, 2200, 3950, 2200},
        {u"Pay Band:"_s, u"Pay Band"_s, 6250, 1400, 6250, 1400},
        {u"Salary (Basic Pay):"_s, u"Salary (Basic Pay)"_s, 7750, 1600, 7750, 1600},
        {u"Grade Pay:"_s, u"Grade Pay"_s, 9450, 950, 9450, 950},
        {u"Contact Number:"_s, u"Contact Number"_s, 10500, 1500, 10500, 1500},
        {u"Date of Joining:"_s, u"Date of Joining"_s, 12100, 1350, 12100, 1350},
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
    content.closingLine = rowCount == 1 ? u"1 employee"_s : u"%1 employees"_s.arg(rowCount);
    return PagedTable(std::move(content));
}

} // namespace corvane
