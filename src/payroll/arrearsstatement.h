#pragma once

#include "arrears.h"
#include "payslippage.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace corvane {

class PagedTable;

// Arrears as the window lists them and the statement prints them.
namespace Arrears {

// The columns the window and the statement list a line in.
// ESI and professional tax came later: they stand after the final salary in
// the model and are shown before it.
enum Column { Id, Name, Designation, Month, OldRates, NewRates, Da, Hra, LeaveDeduction,
              ProvidentFund, FinalSalary, Esi, ProfessionalTax, ColumnCount };
QString caption(Column column);
// Whether a column has anything to list: ESI and professional tax only where
// a line's month holds them, so that arrears without them list as before.
bool isListed(Column column, const QList<Line> &lines);
// A line's cell: the month by its name, rates as "DA / HRA / PF" in percent
// ("12.5 / 15 / 12"), amounts grouped with two decimals.
QString cellText(const Line &line, Column column);

// The arrears statement as printed, under the firm's name and address: a
// line per employee and month with the rates before and after and the
// differences, a total per employee (what is paid, or recovered when the
// rates went down), and the grand total, in columns.
PagedTable statement(const QList<Line> &lines, const PayslipHeader &header, const QString &title,
                     const QDateTime &printedAt);

} // namespace Arrears

} // namespace corvane
