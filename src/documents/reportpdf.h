#pragma once

#include "pagedtable.h"

#include <QDateTime>

namespace corvane {

class RowStore;

// The employee report over the rows the control holds (the control must
// outlive the report), stamped with the time it was printed.
PagedTable employeeReportOf(const RowStore &employees, const QDateTime &printedAt);

// Writes every page into a PDF file, which appears under its name only once
// it is complete. Throws Failure.
void saveReportPdf(const PagedTable &report, const QString &path);

} // namespace corvane
