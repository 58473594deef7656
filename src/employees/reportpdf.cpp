/*
 * Builds the employee report from the rows of a DataControl and saves a report document as PDF.
 */
#include "reportpdf.h"

#include "datacontrol.h"
#include "employeereport.h"
#include "schema.h"

using namespace Qt::StringLiterals;

namespace corvane {

PagedTable employeeReportOf(const DataControl &employees, const QDateTime &printedAt)
{
    QList<int> fields;
    // Maps each report column to its field index in the employees schema, so cell (row, column)
    // reads the field of that column.
    for (const ReportColumn &column : employeeReportColumns())
        fields << Schema::employees().fieldIndex(column.field);
    // The cell lambda keeps a pointer to employees, so it reads from that control when called.
    const DataControl *rows = &employees;
    return employeeReport(
        employees.recordCount(),
        [rows, fields](int row, int column) { return rows->storedText(row, fields.at(column)); },
        printedAt);
}

void saveReportPdf(const PagedTable &report, const QString &path)
{
    savePdf(report.document(), path);
}

} // namespace corvane
