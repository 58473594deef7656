/*
 * Reads and writes dates as text. Dates are written in the fixed dd/MM/yyyy form with the C locale
 * and read by StoredDates: the fixed form when the text has its shape, else the desktop locale's
 * short form with its year widened to four digits. DateFormat splits its format into parts once
 * with forEachPart; when every part is one it knows, it reads and writes the digits itself, and
 * any other format goes to QLocale, as does writing in a locale whose zero digit is not ASCII.
 */
#include "dates.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The locale's short date form, with a four-digit year.
QString localeShortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Widens any run of y: d/M/yy becomes d/M/yyyy.
    if (!format.contains(u"yyyy"_s)) {
        static const QRegularExpression shortYear(u"y+"_s);
        format.replace(shortYear, u"yyyy"_s);
    }
    return format;
}

// Exactly two digits of day and month, as the fixed form writes them: a
// date another locale wrote as 3/5/1990 (month first) is left to it.
bool hasFixedShape(QStringView text)
{
    return text.size() == 10 && text.at(2) == u'/' && text.at(5) == u'/';
}

} // namespace

QString shortDateFormat()
{
    return u"dd/MM/yyyy"_s;
}

QString shortDate(const QDate &date)
{
    // Built once, with the C locale's digits and month names whatever the desktop uses.
    static const DateFormat fixed(shortDateFormat(), QLocale::c());
    return fixed.write(date);
}

QDate parseShortDate(const QString &text)
{
    // Builds both formats anew on each call.
    return StoredDates().read(text).value_or(QDate());
}

StoredDates::StoredDates()
    : mFixed(shortDateFormat(), QLocale::c()), mLocales(localeShortDateFormat())
{}

std::optional<QDate> StoredDates::read(QStringView text) const
{
    // Text of the fixed shape that still fails, such as 31/02/2020, falls through to the locale's
    // form.
    if (hasFixedShape(text))
        if (const std::optional<QDate> date = mFixed.read(text))
            return date;
    return mLocales.read(text);
}

namespace {

bool isDatePart(QChar c)
{
    return c == u'd' || c == u'M' || c == u'y';
}

// Runs `part` on each part of a format: a letter repeated (d or dd, M, MM or
// MMM, yyyy) or a separator. False for a format with other parts (names of
// days, two-digit years, quoted text) or when `part` says false.
template<typename Part>
bool forEachPart(QStringView format, const Part &part)
{
    for (qsizetype f = 0; f < format.size();) {
        const QChar c = format.at(f);
        qsizetype letters = 1;
        while (f + letters < format.size() && format.at(f + letters) == c)
            ++letters;
        // For dd/MM/yyyy the parts are dd (2), / (1), MM (2), / (1) and yyyy (4); yy or ddd make
        // the whole format fail.
        const bool known = c == u'd'   ? letters <= 2
                           : c == u'M' ? letters <= 3
                           : c == u'y' ? letters == 4
                                       : !c.isLetter() && c != u'\'';
        if (!known || !part(c, letters))
            return false;
        f += letters;
    }
    return true;
}

} // namespace

DateFormat::DateFormat(const QString &format, const QLocale &locale)
    : mFormat(format), mLocale(locale)
{
    for (int month = 1; month <= 12; ++month)
        mMonths << mLocale.monthName(month, QLocale::ShortFormat);
    // The format is checked once here with a part that accepts all, so read and write can rely on
    // it later.
    mOwnParts = forEachPart(mFormat, [](QChar, qsizetype) { return true; });
    mWritesOwnParts = mOwnParts && mLocale.zeroDigit() == u"0"_s;
}

std::optional<QDate> DateFormat::read(QStringView text) const
{
    if (!mOwnParts) {
        const QDate date = mLocale.toDate(text.toString(), mFormat);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    int day = 0, month = 0, year = 0;
    qsizetype at = 0;
    const bool read = forEachPart(mFormat, [&](QChar c, qsizetype letters) {
        if (!isDatePart(c)) {
            for (qsizetype i = 0; i < letters; ++i, ++at)
                if (at >= text.size() || text.at(at) != c)
                    return false;
            return true;
        }
        if (c == u'M' && letters == 3)
            return readMonthName(text, at, month);
        const qsizetype most = c == u'y' ? 4 : 2;
        int value = 0, digits = 0;
        // Up to two digits for d and M, four for y: under dd/MM/yyyy, 5/3/1990 reads day 5, month
        // 3, year 1990, while a year of 90 fails.
        for (; at < text.size() && digits < most && text.at(at).isDigit(); ++at, ++digits)
            value = value * 10 + text.at(at).digitValue();
        (c == u'd' ? day : c == u'M' ? month : year) = value;
        return digits > 0 && (c != u'y' || digits == 4);
    });
    const QDate date(year, month, day);
    // Trailing text, or an impossible date such as 31/02/2020, gives nothing.
    if (!read || at != text.size() || !date.isValid())
        return std::nullopt;
    return date;
}

bool DateFormat::readMonthName(QStringView text, qsizetype &at, int &month) const
{
    for (int index = 0; index < mMonths.size(); ++index) {
        const QString &name = mMonths.at(index);
        // The first month in calendar order whose name starts the text wins; an empty name never
        // matches.
        if (!name.isEmpty() && text.sliced(at).startsWith(name, Qt::CaseInsensitive)) {
            at += name.size();
            month = index + 1;
            return true;
        }
    }
    return false;
}

QString DateFormat::write(const QDate &date) const
{
    // Years outside 1000 to 9999 go to QLocale, since the own writer does not pad the year.
    if (!mWritesOwnParts || !date.isValid() || date.year() < 1000 || date.year() > 9999)
        return mLocale.toString(date, mFormat);
    QString text;
    text.reserve(mFormat.size() + 8);
    forEachPart(mFormat, [&](QChar c, qsizetype letters) {
        if (!isDatePart(c)) {
            text.append(QString(letters, c));
            return true;
        }
        if (c == u'M' && letters == 3) {
            text += mMonths.at(date.month() - 1);
            return true;
        }
        const int value = c == u'd' ? date.day() : c == u'M' ? date.month() : date.year();
        // Pads dd and MM, so 5 becomes 05; d and M write as many digits as the value has.
        if (letters == 2 && value < 10)
            text += u'0';
        char digits[8];
        const char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text += QLatin1StringView(digits, end - digits);
        return true;
    });
    return text;
}

} // namespace corvane
