#pragma once

#include "incometax.h"
#include "money.h"

#include <QList>
#include <QString>

namespace corvane {

class Database;

namespace Returns {

// An employee's salary and income tax of a financial year, as Form 16 Part B
// states them: the gross salary paid in the year's twelve months (arrears
// included, counted as the month's TDS counts them), the standard deduction
// (never more than the gross), the other income declared for the year, the
// year's tax line by line, and the TDS deducted each month.
struct TaxYearLine
{
    QString employeeId;
    QString name;
    QString pan;
    QString designation;
    Money gross;
    Money standardDeduction;
    Money otherIncome;
    IncomeTax::YearTax tax;
    // April first, one for each month of the year; nothing where none was deducted.
    QList<Money> monthlyTds;
    Money tdsTotal;
    Money previousEmployerTds;
};

struct TaxYear
{
    QString financialYear;
    // The year after it, in which its income is assessed ("2026-27").
    QString assessmentYear;
    // The employees with a payment in the year, in the order of their ids.
    QList<TaxYearLine> lines;
};

// Reads the year's payments month by month and the employees' records as
// they now stand, each month in one query whatever the size of the staff;
// an employee paid and deleted from the register since is named as paid.
// Throws Failure for a text that is no financial year and for a year
// without income tax rules.
TaxYear taxYear(const Database &database, const QString &financialYear);

// "2026-27" for "2025-26"; empty for a text that is no financial year.
QString assessmentYearOf(const QString &financialYear);

} // namespace Returns

} // namespace corvane
