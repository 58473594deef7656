/*
 * Builds the employee report over a RowStore, looking each report column's field index up once so
 * that every cell is a single stored-text read, and saves a report as PDF.
 */
#include "reportpdf.h"

#include "rowstore.h"
#include "employeereport.h"
#include "schema.h"

using namespace Qt::StringLiterals;

namespace corvane {

PagedTable employeeReportOf(const RowStore &employees, const QDateTime &printedAt)
{
    QList<int> fields;
    for (const ReportColumn &column : employeeReportColumns())
        fields << Schema::employees().fieldIndex(column.field);
    const RowStore *rows = &employees;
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
