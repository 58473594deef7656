#include "reportpdf.h"

#include "datacontrol.h"
#include "employeereport.h"
#include "partialfile.h"
#include "schema.h"

#include <QPrinter>

using namespace Qt::StringLiterals;

namespace corvane {

PagedTable employeeReportOf(const DataControl &employees, const QDateTime &printedAt)
{
    QList<int> fields;
    for (const ReportColumn &column : employeeReportColumns())
        fields << Schema::employees().fieldIndex(column.field);
    const DataControl *rows = &employees;
    return employeeReport(
        employees.recordCount(),
        [rows, fields](int row, int column) { return rows->storedText(row, fields.at(column)); },
        printedAt);
}

void saveReportPdf(const PagedTable &report, const QString &path)
{
    PartialFile pdf(path);
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf.path());
        printer.setPageLayout(report.pageLayout());
        printPages(printer, report.document());
    }
    pdf.putInPlace();
}

} // namespace corvane
