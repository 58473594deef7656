/*
 * Shows and reads dates in the locale's short format with the year widened to four digits. Also
 * reads and writes dates in any purely numeric format given in Qt's date letters. forEachPart
 * splits such a format into runs of one character; numericDate fills day, month and year from the
 * text, and numericDateText writes them from a date.
 */
#include "dates.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>

using namespace Qt::StringLiterals;

namespace corvane {

QString shortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // "dd.MM.yy" becomes "dd.MM.yyyy"; a format that already holds yyyy is kept as it is.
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

namespace {

// Runs `part` on each part of a numeric format: a letter repeated (d or dd,
// M or MM, yyyy) or a separator. False for a format that is not numeric or
// when `part` says false.
template<typename Part>
bool forEachPart(QStringView format, const Part &part)
{
    for (qsizetype f = 0; f < format.size();) {
        const QChar c = format.at(f);
        qsizetype letters = 1;
        while (f + letters < format.size() && format.at(f + letters) == c)
            ++letters;
        // "dd.MM.yyyy" splits into dd, '.', MM, '.', yyyy. "MMM", "yy", any other letter or a
        // quote makes the format not numeric.
        const bool numeric = (c == u'd' || c == u'M') ? letters <= 2
                             : c == u'y'              ? letters == 4
                                                      : !c.isLetter() && c != u'\'';
        if (!numeric || !part(c, letters))
            return false;
        f += letters;
    }
    return true;
}

bool isNumberPart(QChar c)
{
    return c == u'd' || c == u'M' || c == u'y';
}

} // namespace

std::optional<QDate> numericDate(QStringView text, QStringView format)
{
    int day = 0, month = 0, year = 0;
    qsizetype at = 0;
    const bool read = forEachPart(format, [&](QChar c, qsizetype letters) {
        if (!isNumberPart(c)) {
            for (qsizetype i = 0; i < letters; ++i, ++at)
                if (at >= text.size() || text.at(at) != c)
                    return false;
            return true;
        }
        const qsizetype most = c == u'y' ? 4 : 2;
        int value = 0, digits = 0;
        // Digits are read greedily, up to two for day and month and four for the year. "5.3.2024"
        // gives day 5, month 3, year 2024; "123.4.2024" reads day 12, then fails at the 3 where
        // '.' is due.
        for (; at < text.size() && digits < most && text.at(at).isDigit(); ++at, ++digits)
            value = value * 10 + text.at(at).digitValue();
        (c == u'd' ? day : c == u'M' ? month : year) = value;
        return digits > 0 && (c != u'y' || digits == 4);
    });
    const QDate date(year, month, day);
    // The text must be used up and the date must exist, so "31.02.2024" or trailing text gives
    // nullopt.
    if (!read || at != text.size() || !date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> numericDateText(const QDate &date, QStringView format)
{
    // Years outside four digits are refused, matching numericDate, which needs exactly four year
    // digits.
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999)
        return std::nullopt;
    QString text;
    text.reserve(format.size());
    const bool numeric = forEachPart(format, [&](QChar c, qsizetype letters) {
        if (!isNumberPart(c)) {
            text.append(QString(letters, c));
            return true;
        }
        const int value = c == u'd' ? date.day() : c == u'M' ? date.month() : date.year();
        // Only a doubled letter pads: 5 March 2024 is "05.03.2024" in "dd.MM.yyyy" but "5/3/2024"
        // in "d/M/yyyy".
        if (letters == 2 && value < 10)
            text += u'0';
        char digits[8];
        const char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text += QLatin1StringView(digits, end - digits);
        return true;
    });
    return numeric ? std::optional<QString>(text) : std::nullopt;
}

} // namespace corvane
