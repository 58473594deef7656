#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// Dates are stored as text in one fixed form, dd/MM/yyyy with ASCII digits,
// whatever the desktop's locale: the form Indian offices' databases have
// always held, so that one database gives the same dates under any locale
// (cron and ssh run in C.UTF-8). Always a four-digit year: a stored 46
// could not tell 1946 from 2046.
QString shortDateFormat();
QString shortDate(const QDate &date);
// Reads a stored date: the fixed form, or else the locale's own short date
// form, in which an earlier version stored rows on a desktop in another
// locale. An invalid date when it reads neither way.
QDate parseShortDate(const QString &text);

// Dates in one format, read and written a hundred times as fast as the
// locale's general parser when the format has only days and months (d, dd,
// M, MM, MMM: the locale's short month names), four-digit years and
// separators, as the short date formats have: for a hundred thousand rows at
// a time. Any other format goes to the locale, as do dates written in a
// locale's own digits.
class DateFormat
{
public:
    explicit DateFormat(const QString &format, const QLocale &locale = QLocale());
    // Nothing for text that is no date in this format.
    std::optional<QDate> read(QStringView text) const;
    QString write(const QDate &date) const;

private:
    bool readMonthName(QStringView text, qsizetype &at, int &month) const;

    QString mFormat;
    QLocale mLocale;
    QStringList mMonths;
    bool mOwnParts = false;
    bool mWritesOwnParts = false;
};

// Stored dates read a hundred thousand at a time, as parseShortDate reads
// them: the fixed form first, then the locale's short date form.
class StoredDates
{
public:
    StoredDates();
    std::optional<QDate> read(QStringView text) const;

private:
    DateFormat mFixed;
    DateFormat mLocales;
};

} // namespace corvane
