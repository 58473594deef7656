#pragma once

#include "pagedocument.h"
#include "returnfiles.h"
#include "settings.h"
#include "taxyear.h"

#include <QStringList>

namespace corvane::Returns {

// Form 16 Part B, a page per employee: the employer, the employee, the
// financial and assessment years, the salary and the tax line by line, and
// the TDS of each month with its total.
PagedDocument form16Document(const TaxYear &year, const OfficeDetails &employer);

// "Form16_7_ABCDE1234F_2025-26.pdf", "Form16_8_NOPAN_2025-26.pdf".
QString form16FileName(const TaxYearLine &line, const QString &financialYear);

// Writes the year's Form 16s, one file per employee into the folder (under
// form16FileName) or all in the one file given, each file whole: it appears
// only once complete. `advance` runs as the pages are drawn (one per
// employee's page in one file; one file each: the pages drawn, then the
// files written, twice the employees in all); what it throws (a cancel)
// stops the batch with no file half-written: in one file, nothing is
// written; one file each, none while the pages are drawn, and those already
// complete while the files are written.
// Returns the files written. Throws Failure when the year paid no one.
QStringList writeForm16(const TaxYear &year, const OfficeDetails &employer, const QString &target,
                        bool oneFile, const Advance &advance = {});

} // namespace corvane::Returns
