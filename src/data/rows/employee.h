#pragma once

#include "money.h"
#include "packedrow.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

class RowStore;

// An employee as the employees table holds them. Every field keeps its
// stored text, so that what is shown, paid, printed and exported is that
// text byte for byte, even where an earlier version or an import stored
// something the pay arithmetic refuses (which it then names in its own
// words); the id and the pay are read as the whole number and the amounts
// they are.
struct Employee
{
    QString id;
    QString name;
    QString gender;
    QString caste;
    QString subcaste;
    QString basicPay;
    QString contactNumber;
    QString address;
    QString aadhaarNumber;
    QString age;
    QString dateOfBirth;
    QString dateOfJoining;
    QString designation;
    QString payBand;
    QString gradePay;
    QString attendance;
    QString photo;
    QString aadhaarCard;
    QString casteCertificate;
    QString residentialCertificate;
    QString marksheet;
    // What the statutory returns, the bank's transfer and professional tax
    // need; empty in a row stored before they were kept.
    QString uan;
    QString pan;
    QString esiNumber;
    QString bankAccount;
    QString ifsc;
    QString email;
    QString workState;
    QString pfOnFullWages; // "Yes" or "No"; empty reads as No
    QString dateOfLeaving;
    QString reasonOfLeaving;
    // Declared for the income tax of one financial year (declaredFor,
    // "2026-27"); they count in that year only.
    QString otherIncome;
    QString previousEmployerTds;
    QString declaredFor;

    bool onFullPfWages() const { return pfOnFullWages.trimmed() == u"Yes"; }

    // The id as the whole number it is looked up by; none when the stored
    // text is not one.
    std::optional<qint64> wholeId() const;
    // The pay as stored; none when the text is no amount.
    std::optional<Money> basicPayAmount() const { return Money::readStored(basicPay); }
    std::optional<Money> gradePayAmount() const { return Money::readStored(gradePay); }

    // A row of the employees table, its fields in the table's order.
    static Employee fromRow(RowView row);
    QStringList row() const;
};

// The employee on a stored row of a store over the employees table, and
// the one at its cursor with any unstored change (Failure when no row is
// current).
Employee employeeAt(const RowStore &employees, int row);
// The rows of a store over the employees table by their id as stored,
// spaces around it aside: read once to join a month's payments to them.
QHash<QString, int> rowsById(const RowStore &employees);
Employee currentEmployee(const RowStore &employees);

} // namespace corvane
