#pragma once

#include "money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

class Database;

// The month's statutory returns, from the payments stored for the month
// (arrears paid in it among them: every payment of an employee is summed
// into one line) and the employees' records as they now stand: the PF
// return (ECR) as the provident fund portal takes it, the ESI contribution
// file and the professional tax summary. Each is read in two queries, the
// month's payments and the employees, whatever the size of the staff.
namespace Returns {

// An employee the return cannot carry, with every reason why.
struct Unreportable
{
    QString employeeId;
    QString name;
    QStringList reasons;

    // "7 Ravi & Sons: the name holds ..."
    QString text() const;
};

// A line of the PF return, in whole rupees.
struct EcrLine
{
    QString employeeId;
    QString uan;
    QString name;
    Money gross;
    Money epfWages;
    Money epsWages;
    Money edliWages;
    Money employeePf;
    Money eps;
    // The employer's EPF: its 12 % less what went to the pension scheme.
    Money epfMinusEps;
    int ncpDays = 0;

    // UAN#~#NAME#~#gross#~#EPF wages#~#...#~#NCP days#~#refund of advances
    QString text() const;
};

// A line of the ESI contribution file.
struct EsiLine
{
    // The reason the portal is given for a month with no days worked, or
    // for one in which the member left.
    enum class Reason { None = 0, Leave = 1, LeftService = 2, Retired = 3, OutOfCoverage = 4,
                        Died = 5, NonImplementedArea = 6 };

    QString employeeId;
    QString ipNumber;
    QString name;
    int daysPaid = 0;
    Money wages;
    Reason reason = Reason::None;
    // dd/mm/yyyy, only for a member who left.
    QString lastWorkingDay;
};

template<typename Line>
struct Return
{
    QString payMonth;
    QList<Line> lines;
    QList<Unreportable> unreportable;
};

// Members: the employees whose payments of the month hold PF shares. Those
// without a UAN of 12 digits, with a name the portal refuses (anything but
// letters, spaces and ".", or longer than 85) or sharing a UAN with another
// member are unreportable.
Return<EcrLine> ecrReturn(const Database &database, const QString &payMonth);

// Members: the employees whose payments of the month hold ESI shares. Those
// without an IP number of 10 digits or sharing one are unreportable.
Return<EsiLine> esiReturn(const Database &database, const QString &payMonth);

// One slab of a state's professional tax in the month, with the employees
// whose pay fell in it; the last line of a summary is the total.
struct TaxSummaryLine
{
    QString state;
    QString slab;
    int employees = 0;
    Money gross;
    Money tax;
    bool total = false;
};

// Every state and slab in which an employee paid professional tax in the
// month (their payments hold it), by state and then slab, and the total.
QList<TaxSummaryLine> taxSummary(const Database &database, const QString &payMonth);

// A whole number of rupees as the portals take it: "28000".
QString wholeRupees(Money amount);

} // namespace Returns

} // namespace corvane
