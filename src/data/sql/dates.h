#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace corvane {

// Dates are stored as text in the system's short date form, always with a
// four-digit year: a stored 46 could not tell 1946 from 2046.
QString shortDateFormat();
QString shortDate(const QDate &date);
// Reads a date written by shortDate(); an invalid date when it cannot.
QDate parseShortDate(const QString &text);

// A date in a format of day, month and four-digit year numbers only
// ("dd/MM/yyyy", "M/d/yyyy", "yyyy-MM-dd"), read or written a hundred times
// as fast as the locale's general parser: for a hundred thousand rows at a
// time. Nothing for another kind of format, or text that is no such date.
std::optional<QDate> numericDate(QStringView text, QStringView format);
std::optional<QString> numericDateText(const QDate &date, QStringView format);

} // namespace corvane
