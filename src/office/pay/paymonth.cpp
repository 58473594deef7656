/*
 * Converts between dates and YYYY-MM pay-month text, and names a month for display.
 */
#include "paymonth.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace corvane::PayMonth {

QString of(const QDate &date)
{
    return date.toString(u"yyyy-MM"_s);
}

QDate firstDay(const QString &month)
{
    // Only four digits, a dash and two digits match. "2026-13" matches but makes an invalid QDate,
    // which title shows as month unknown.
    static const QRegularExpression form(u"^(\\d{4})-(\\d{2})$"_s);
    const QRegularExpressionMatch match = form.match(month);
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), 1);
}

QString title(const QString &month)
{
    const QDate first = firstDay(month);
    if (!first.isValid())
        return u"month unknown"_s;
    // In the program's own language, as its documents are, whatever the locale.
    return QLocale::c().standaloneMonthName(first.month()) + u' ' + QString::number(first.year());
}

} // namespace corvane::PayMonth
