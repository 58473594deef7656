#pragma once

#include <QDate>
#include <QString>

// The month a payment pays, stored as YYYY-MM so that other tools reading
// the database sort and compare it as they would a date.
namespace corvane::PayMonth {

QString of(const QDate &date);
// The first day of the month; invalid when the text is no month.
QDate firstDay(const QString &month);
// "March 2027"; "month unknown" for a payment stored before months were kept.
QString title(const QString &month);

} // namespace corvane::PayMonth
