#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace corvane {

class Database;

// The office's pay rules as stored: the rates in force from a month on, and
// the designations with their pay bands and grade pays.
namespace PayRules {

struct RatesRow
{
    QString effectiveMonth; // YYYY-MM
    QString da;             // percent, as stored: "12.5"
    QString hra;
    QString pf;
};

// The rates in force for a pay month (YYYY-MM): those of the latest row
// whose month is not after it, and of two rows of one month the one added
// last. Throws Failure when no row is in force for the month.
RatesRow ratesInForce(const Database &database, const QString &payMonth);

// The rates row added last; none in a database without one.
std::optional<RatesRow> newestRates(const Database &database);

struct DesignationRow
{
    QString designation;
    QString payBand;
    QString gradePay;
    bool active = true;
};

// The payments stored for this pay month (YYYY-MM) or a later one.
int paymentsFrom(const Database &database, const QString &payMonth);
// Those of them that deducted income tax at source.
int paymentsWithTdsFrom(const Database &database, const QString &payMonth);

// Every designation, in the order they were added.
QList<DesignationRow> designations(const Database &database);

// The employees with this designation whose grade pay is another.
int employeesToRegrade(const Database &database, const QString &designation,
                       const QString &gradePay);
// Gives them this grade pay, in one transaction with a history row for
// each; returns how many were changed.
int regradeEmployees(const Database &database, const QString &designation,
                     const QString &gradePay);

} // namespace PayRules

} // namespace corvane
