#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace corvane {

// The checks a value of an employee's record passes before it is stored,
// the same on the main screen and in the import, and the form it is stored
// in: amounts in the fixed form whatever the locale (25,000.50 typed is
// stored as 25000.5), counts as plain whole numbers.
namespace EmployeeChecks {

// What a new employee's attendance count is: no day marked yet.
inline constexpr char16_t newAttendance[] = u"0";

struct Verdict
{
    QString stored;  // the value as it is stored, when there is no problem
    QString problem; // why it is refused, for the operator; empty when it is not
};

// The longest name the register takes, in characters.
inline constexpr int longestName = 200;

// Why a value of any field is refused whatever the field: a character no
// text may hold (PlainText), or a name longer than longestName. Empty when
// it is taken.
QString textProblem(const QString &field, QByteArrayView utf8);

// The employee's statutory details, in the table's order: `UAN` to
// `Reason of Leaving`, then what they declared for the income tax of a
// year (`Other Income`, `Previous Employer TDS`, `Declared For`). Each may
// stay empty.
const QStringList &statutoryFields();

// The checked fields; empty values are left to the caller.
bool isChecked(const QString &field);
// A value of one of the checked fields: basic pay and grade pay are amounts
// of 0 or more, Age a whole number of years from 0 to 150, Attendance a
// count of days from 0 to 32767. A statutory detail as its rule says (UAN
// 12 digits, PAN in capitals, the Work State one of StatutoryOptions', a
// date of leaving as dates are stored, ...), its refusal naming the field;
// one left blank is stored empty.
Verdict check(const QString &field, const QString &text);
// Why a date of leaving is refused beside the date of joining (both as
// stored): one before the other. Empty when either is empty or no date.
QString leavingProblem(const QString &dateOfLeaving, const QString &dateOfJoining);
// Whether a value of a checked field is taken and already in its stored
// form, read straight from its UTF-8 bytes: what nearly every row of a large
// file holds, spared check()'s reading in the locale's forms.
bool isStoredForm(const QString &field, QByteArrayView utf8);
// The same for a statutory detail: digits, capitals and list entries as
// they are stored. False sends the value to check(), which decides.
bool isStoredDetail(const QString &field, QByteArrayView utf8);

} // namespace EmployeeChecks

} // namespace corvane
