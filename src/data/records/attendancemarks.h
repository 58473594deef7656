#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

namespace corvane {

class Database;

// One mark per employee and date in attendance_marks, beside the running
// count of the employees table: a day is counted once.
namespace AttendanceMarks {

bool isMarked(const Database &database, const QString &employeeId, const QDate &date);
// Inside the caller's write transaction (that of the raised count).
// Returns the rows written.
qint64 mark(const Database &database, const QString &employeeId, const QDate &date);
// The days of one month on which each employee (by id) was marked present.
QHash<QString, QSet<int>> daysInMonth(const Database &database, int year, int month);

} // namespace AttendanceMarks

} // namespace corvane
