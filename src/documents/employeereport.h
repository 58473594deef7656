#pragma once

#include "pagedtable.h"

#include <span>

namespace corvane {

// The list of all employees, nine columns at the places of the report's
// design, with its title, the time it was printed, page numbers and the
// number of employees at the end.
struct ReportColumn
{
    QString caption;
    QString field;
    int labelLeft;
    int labelWidth;
    int boxLeft;
    int boxWidth;
};

std::span<const ReportColumn> employeeReportColumns();

PagedTable employeeReport(int rowCount, PagedTable::CellText cellText, const QDateTime &printedAt);

} // namespace corvane
