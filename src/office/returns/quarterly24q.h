#pragma once

#include "incometax.h"
#include "money.h"
#include "returnfiles.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

class Database;

// The quarterly TDS return on salaries (24Q) as data for the portal's
// utility: a row per employee and month paid in the quarter, and in the
// fourth quarter the year's salary details of everyone paid in it. Read
// from the payments stored (arrears among them) and the employees' records
// as they now stand: the quarter's payments a month at a time, the year's
// summed in one query, the employees in one, whatever the size of the staff.
// An employee without a valid PAN is listed first, as the return cannot go
// without one.
namespace Quarterly24Q {

// The pay months of a quarter of a financial year: 1 April to June, 2 July
// to September, 3 October to December, 4 January to March. None when the
// year is no financial year ("2026-27") or the quarter not 1 to 4.
QStringList monthsOf(const QString &financialYear, int quarter);
// Why a financial year and a quarter as typed name no quarter, for the
// operator; empty when they name one.
QString refusalOf(const QString &financialYear, const QString &quarter);

// One employee's payments of one month, summed.
struct Deductee
{
    QString employeeId;
    // In capitals; empty when the record holds none, or none valid.
    QString pan;
    QString name;
    // The salary income tax counts (Payment::taxableGross), and its TDS.
    Money amountPaid;
    Money taxDeducted;
    // The latest date of payment of the month's payments; invalid when none
    // of them holds one.
    QDate paidOn;
    QString payMonth;
};

// An employee's salary of the whole financial year and its tax (Annexure II).
struct SalaryDetails
{
    QString employeeId;
    QString pan;
    QString name;
    Money gross;
    Money standardDeduction;
    // What they declared for this year; nothing when declared for another.
    Money otherIncome;
    // The year's tax on the taxable income (IncomeTax::annualTax).
    IncomeTax::YearTax tax;
    Money deducted;

    // What is still to be deducted (negative: deducted too much).
    Money difference() const { return tax.total - deducted; }
};

struct Return
{
    QString financialYear;
    int quarter = 0;
    QList<Deductee> deductees;
    // The fourth quarter's only.
    QList<SalaryDetails> salaryDetails;
};

// Reads the quarter's return. Throws Failure for a year or a quarter that
// is none, and in the fourth quarter for a year without income tax rules.
Return quarterlyReturn(const Database &database, const QString &financialYear, int quarter);

// An employee listed first, as the return needs a PAN for them.
struct WithoutPan
{
    QString employeeId;
    QString name;
};

// What a return holds, as told once it is written.
struct Summary
{
    QString financialYear;
    int quarter = 0;
    // The employees among the deductee rows, and the rows.
    int deductees = 0;
    int rows = 0;
    Money amountPaid;
    Money taxDeducted;
    // The salary details' employees; 0 but in the fourth quarter.
    int salaryDetails = 0;
    QList<WithoutPan> withoutPan;

    // "2026-27, quarter 1 (April to June 2026)"
    QString title() const;
    // Its lines for a terminal: the totals, and those without a PAN.
    QStringList lines() const;
};

Summary summaryOf(const Return &quarterly);

// The workbook: a sheet "Deductees" and, in the fourth quarter, one of
// "Salary Details", the amounts as numbers. Written whole: `advance` runs
// after each row, and what it throws (a cancel) leaves no file, an earlier
// one of the name as it was. Throws Failure.
void writeWorkbook(const QString &path, const Return &quarterly,
                   const Returns::Advance &advance = {});

// Reads the quarter's return and writes its workbook, as the Year End window
// and the command line do. Throws Failure, or what `advance` throws, having
// written nothing; and Failure when there is nothing to return (no payment
// in the quarter, nor in the fourth quarter's year).
Summary write(const Database &database, const QString &financialYear, int quarter,
              const QString &path, const Returns::Advance &advance = {});

} // namespace Quarterly24Q

} // namespace corvane
