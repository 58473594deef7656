#include "dates.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace corvane {

QString shortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(u"yyyy"_s)) {
        static const QRegularExpression shortYear(u"y+"_s);
        format.replace(shortYear, u"yyyy"_s);
    }
    return format;
}

QString shortDate(const QDate &date)
{
    return QLocale().toString(date, shortDateFormat());
}

QDate parseShortDate(const QString &text)
{
    return QLocale().toDate(text, shortDateFormat());
}

} // namespace corvane
