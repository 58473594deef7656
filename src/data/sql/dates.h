#pragma once

#include <QDate>
#include <QString>

namespace corvane {

// Dates are stored as text in the system's short date form, always with a
// four-digit year: a stored 46 could not tell 1946 from 2046.
QString shortDateFormat();
QString shortDate(const QDate &date);
// Reads a date written by shortDate(); an invalid date when it cannot.
QDate parseShortDate(const QString &text);

} // namespace corvane
