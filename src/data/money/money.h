#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>
#include <string_view>

namespace corvane {

class Rate;

// An amount of rupees, exact to the paisa: a whole number of paise, never a
// binary float, which cannot hold 0.01. Every amount of the payroll is one;
// reading, writing and rounding happen here and nowhere else.
class Money
{
public:
    // The largest amount read from a box or an employee's record: about ten
    // thousand crore, so that the sums of a large staff stay exact.
    static constexpr qint64 mostPaise = 10'000'000'000'000 - 1;

    constexpr Money() = default;
    static constexpr Money fromPaise(qint64 paise) { return Money(paise); }

    constexpr qint64 paise() const { return mPaise; }

    // An amount as typed or shown: the whole text is a decimal number, in the
    // fixed form amounts are stored and shown in (25000.5) or else in the
    // locale's format (grouping allowed), with at most two decimals and no
    // exponent, within mostPaise. Anything else throws Failure.
    static Money read(const QString &text, const QLocale &locale = QLocale());
    // An amount as stored, by this version or an earlier one that wrote more
    // decimals or exponent form (7218.234, 1.084627E+08): rounded once to the
    // paisa. Stored amounts have a point whatever the locale; a row an
    // earlier version wrote with the locale's decimal comma (25000,5) is read
    // in the locale's form. Empty when the text is no number.
    static std::optional<Money> readStored(const QString &text, const QLocale &locale = QLocale());
    // An amount written plainly, as nearly every stored amount is: an
    // optional minus, one to thirteen digits, and the point with one or two
    // decimals, or none. Read straight from its UTF-8 bytes, for the SQL
    // engine's sums and the exports; empty for any other form, which
    // readStored reads. Thirteen digits of rupees stay far inside 64 bits of
    // paise, and their sums too.
    static std::optional<Money> readPlain(std::string_view utf8, char point);

    // As stored, and as boxes and payments show it, in one form whatever the
    // locale: a point, at most two decimals, no trailing zeros, no grouping,
    // never an exponent (4291.63, 3029.4, 108462713).
    QString text() const;
    // As documents and on-screen totals print it: the locale's digit grouping
    // and two decimals (12,34,567.00 in India).
    QString grouped(const QLocale &locale = documentLocale()) const;
    // In words, the Indian way, with lakh and crore: "Rupees Twenty-Two
    // Thousand Two Hundred Fifteen and Sixty Paise Only". A negative amount
    // is worded by its size: the document names what it is (a recovery).
    QString inWords() const;

    // The locale whose grouping documents print amounts in: Indian
    // (12,34,567.89) whatever the desktop's, as the amounts in words are,
    // unless the office chose another in its settings, set once at start.
    static QLocale documentLocale();
    static void setDocumentLocale(const QLocale &locale);

    // Exact sums and differences; a result past 64 bits throws Failure.
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money &operator+=(Money other) { return *this = *this + other; }
    Money times(qint64 count) const;
    // This share of the amount, rounded once to the paisa, half away from zero.
    Money percent(const Rate &rate) const;
    // One of so many equal parts, rounded to the paisa, half away from zero.
    Money dividedBy(qint64 parts) const;

    // How a statutory share is rounded to the whole rupee: to the nearest
    // (half away from zero: PF, EPS, EDLI and their charges), or up to the
    // next rupee (ESI contributions).
    enum class ToRupee { Nearest, Up };
    // This share of the amount, rounded once to the whole rupee.
    Money percentInRupees(const Rate &rate, ToRupee rounding) const;
    // One of so many equal parts, rounded once to the whole rupee (one part:
    // the amount itself in rupees, as a year's income tax is).
    Money dividedInRupees(qint64 parts, ToRupee rounding) const;

    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 paise) : mPaise(paise) {}

    qint64 mPaise = 0;
};

// A rate in percent, exact to a millionth of a percent ("12.5" is 12.5 %), as
// payments record what they were worked out with.
class Rate
{
public:
    static constexpr qint64 millionthsPerPercent = 1'000'000;

    constexpr Rate() = default;
    static constexpr Rate percent(qint64 whole, qint64 millionths = 0)
    {
        return Rate(whole * millionthsPerPercent + millionths);
    }
    // "12.5", "15": throws Failure when the text is no rate from 0 to 100.
    static Rate read(const QString &text);

    constexpr qint64 millionths() const { return mMillionths; }
    // "12.5": no trailing zeros, a point whatever the locale, as stored.
    QString text() const;

    constexpr bool operator==(const Rate &) const = default;

private:
    constexpr explicit Rate(qint64 millionths) : mMillionths(millionths) {}

    qint64 mMillionths = 0;
};

} // namespace corvane
