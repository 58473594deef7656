#pragma once

#include "statutoryreturns.h"

#include <functional>

namespace corvane::Returns {

// Runs after each line written with the lines done out of the total; what it
// throws (a cancel) leaves no file.
using Advance = std::function<void(int done, int total)>;
// Runs `advance` every few lines and at the last: often enough for a
// progress bar, seldom enough to cost nothing.
void advanced(const Advance &advance, qsizetype done, qsizetype total);

// The files are written whole: each appears under its name only once it is
// complete, and an earlier file of that name stays as it was until then.
// Each throws Failure.

// The PF return as the portal takes it: a text file, a line per member.
void writeEcrFile(const QString &path, const QList<EcrLine> &lines, const Advance &advance = {});

// The ESI contribution file: a workbook of the portal's six columns.
void writeEsiWorkbook(const QString &path, const QList<EsiLine> &lines,
                      const Advance &advance = {});

// The professional tax summary as a workbook, a row per state and slab and
// the total.
void writeTaxSummaryWorkbook(const QString &path, const QList<TaxSummaryLine> &lines);

// The summary's columns, for the workbook and the printed table alike.
QStringList taxSummaryCaptions();
// A line's cells: its amounts grouped as documents print them, or written
// plainly for a workbook's number cells.
QStringList taxSummaryCells(const TaxSummaryLine &line, bool printed);

} // namespace corvane::Returns
