/*
 * Reads, computes and writes rupee amounts held as whole paise, and percentage rates held as
 * millionths of a percent. Text goes through readDecimal into a Decimal, and paiseOf turns that
 * into paise with rounding and an upper bound. readFixed and readTyped choose between the fixed
 * stored form and the locale's grouped form. Arithmetic widens to 128 bits, and checked throws
 * Failure when a result leaves qint64. Division and percentages round half away from zero, or to
 * whole rupees through inRupees; amounts are written back as plain text, grouped text or
 * Indian-system words.
 */
#include "money.h"

#include "failure.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Wide = __int128;

constexpr qint64 paisePerRupee = 100;
// What a stored amount may reach: room enough for the sums of a large staff.
constexpr qint64 mostStoredPaise = std::numeric_limits<qint64>::max() / 1000;

// A decimal number as written: its digits without the point, how many of
// them stand after the point, and the power of ten that follows.
struct Decimal
{
    bool negative = false;
    QString digits;
    int fractionDigits = 0;
    int exponent = 0;
    bool hasExponent = false;
};

// Returns true only when a minus (ASCII or the locale's) was taken. A plus is taken and gives
// false; with no sign, `at` stays where it was.
bool takeSign(const QString &text, qsizetype &at, const QLocale &locale)
{
    if (at >= text.size())
        return false;
    for (const QString &minus : {u"-"_s, locale.negativeSign()}) {
        if (!minus.isEmpty() && text.sliced(at).startsWith(minus)) {
            at += minus.size();
            return true;
        }
    }
    for (const QString &plus : {u"+"_s, locale.positiveSign()}) {
        if (!plus.isEmpty() && text.sliced(at).startsWith(plus)) {
            at += plus.size();
            return false;
        }
    }
    return false;
}

// Digits, with the group separator among them where one is given; stops at
// anything else.
QString takeDigits(const QString &text, qsizetype &at, const QString &groupSeparator)
{
    QString digits;
    while (at < text.size()) {
        const QChar ch = text.at(at);
        // Any Unicode decimal digit is accepted and kept as its ASCII digit. A group separator
        // counts only after a digit, so a leading one ends the scan.
        if (ch.isDigit()) {
            digits += QChar(u'0' + ch.digitValue());
            ++at;
        } else if (!groupSeparator.isEmpty() && !digits.isEmpty()
                   && text.sliced(at).startsWith(groupSeparator)) {
            at += groupSeparator.size();
        } else {
            break;
        }
    }
    return digits;
}

// `grouped`: whether the locale's group separator may stand among the
// digits, as it may in what an operator types, never in what is stored.
std::optional<Decimal> readDecimal(const QString &typed, const QLocale &locale, bool grouped = true)
{
    const QString text = typed.trimmed();
    const QString point = locale.decimalPoint();
    // A locale that groups with its own decimal point gets no grouping, so the point is never
    // swallowed as a separator.
    const QString group = !grouped || locale.groupSeparator() == point ? QString()
                                                                        : locale.groupSeparator();
    Decimal decimal;
    qsizetype at = 0;
    decimal.negative = takeSign(text, at, locale);
    const QString whole = takeDigits(text, at, group);
    QString fraction;
    if (at < text.size() && text.sliced(at).startsWith(point)) {
        at += point.size();
        fraction = takeDigits(text, at, {});
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    decimal.digits = whole + fraction;
    decimal.fractionDigits = int(fraction.size());
    // The exponent takes at most four digits; a bare e, or e with only a sign, rejects the text.
    if (at < text.size() && (text.at(at) == u'e' || text.at(at) == u'E')) {
        ++at;
        const bool negativeExponent = takeSign(text, at, locale);
        const QString power = takeDigits(text, at, {});
        if (power.isEmpty() || power.size() > 4)
            return std::nullopt;
        decimal.exponent = negativeExponent ? -power.toInt() : power.toInt();
        decimal.hasExponent = true;
    }
    // Anything left over, such as a currency sign or a second point, rejects the whole text.
    if (at != text.size())
        return std::nullopt;
    return decimal;
}

// The fixed form amounts are stored in whatever the locale: a point, no
// grouping (25000.5).
std::optional<Decimal> readFixed(const QString &text)
{
    static const QLocale c = QLocale::c();
    return readDecimal(text, c, false);
}

// What an operator typed or a file holds: the fixed form, as the boxes show
// amounts, when it reads as an amount; otherwise the locale's own form with
// its grouping (25.000,50 in Germany, 25,000.50 in India).
std::optional<Decimal> readTyped(const QString &text, const QLocale &locale)
{
    const std::optional<Decimal> fixed = readFixed(text);
    // In a German locale, "25.000" reads fixed as 25 with three decimals, so it falls through to
    // the local reading, 25000; "1.50" stays 1.50. When the local reading fails, the fixed one is
    // returned even with an exponent or extra decimals, so Money::read can name the broken rule.
    if (fixed && !fixed->hasExponent && fixed->fractionDigits <= 2)
        return fixed;
    const std::optional<Decimal> local = readDecimal(text, locale);
    return local ? local : fixed;
}

// The decimal in paise, rounded half away from zero where it has finer
// parts; empty when it is larger than `most`.
std::optional<qint64> paiseOf(const Decimal &decimal, qint64 most)
{
    QString digits = decimal.digits;
    // shift is how many places the digits move to reach paise. "12.345" gives 12345, shift -1, and
    // the dropped 5 rounds 1234 up to 1235 paise. "1.5e2" gives 15 and shift 3, so 15000 paise.
    int shift = decimal.exponent - decimal.fractionDigits + 2;
    bool roundUp = false;
    if (shift < 0) {
        // Only the first digit dropped decides: it is 5 or more from half a paisa up.
        const qsizetype dropped = -shift;
        // When more digits are dropped than exist, roundUp stays false and chop empties the
        // string, giving zero.
        roundUp = dropped <= digits.size() && digits.at(digits.size() - dropped) >= u'5';
        digits.chop(dropped);
        shift = 0;
    }
    Wide paise = 0;
    for (const QChar digit : std::as_const(digits)) {
        // Checking after each digit stops a long digit string before the 128-bit value could
        // overflow.
        paise = paise * 10 + digit.digitValue();
        if (paise > most)
            return std::nullopt;
    }
    // A zero value stops shifting at once, so "0e9999" costs nothing.
    for (; shift > 0 && paise != 0; --shift) {
        paise *= 10;
        if (paise > most)
            return std::nullopt;
    }
    // Rounding acts on the magnitude and the sign comes last, so halves go away from zero: -0.005
    // becomes -1 paisa.
    if (roundUp)
        ++paise;
    if (paise > most)
        return std::nullopt;
    return qint64(decimal.negative ? -paise : paise);
}

qint64 checked(Wide value)
{
    // Every arithmetic result passes here; one outside qint64 throws Failure instead of wrapping.
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        throw Failure(u"the amount is out of range"_s);
    return qint64(value);
}

// n / d rounded to the nearest whole number, halves away from zero.
qint64 roundedQuotient(Wide n, Wide d)
{
    // Division truncates toward zero and the remainder takes n's sign. For -7 / 2 that gives -3
    // rest -1, and 2·1 ≥ 2 moves it to -4.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Wide quotient = n / d;
    const Wide rest = n % d;
    if (2 * (rest < 0 ? -rest : rest) >= d)
        quotient += n < 0 ? -1 : 1;
    return checked(quotient);
}

QString twoDigits(qint64 value)
{
    return u"%1"_s.arg(value, 2, 10, QLatin1Char('0'));
}

const std::array<const char16_t *, 20> units = {
    u"Zero", u"One", u"Two", u"Three", u"Four", u"Five", u"Six", u"Seven", u"Eight", u"Nine",
    u"Ten", u"Eleven", u"Twelve", u"Thirteen", u"Fourteen", u"Fifteen", u"Sixteen",
    u"Seventeen", u"Eighteen", u"Nineteen"};
const std::array<const char16_t *, 10> tens = {u"", u"", u"Twenty", u"Thirty", u"Forty",
                                               u"Fifty", u"Sixty", u"Seventy", u"Eighty", u"Ninety"};

// number must be below 100: 45 gives "Forty-Five".
QString belowHundred(qint64 number)
{
    if (number < 20)
        return QString::fromUtf16(units[number]);
    QString words = QString::fromUtf16(tens[number / 10]);
    if (number % 10)
        words += u'-' + QString::fromUtf16(units[number % 10]);
    return words;
}

// A positive whole number in words, counted in crore, lakh, thousand and
// hundred; crores themselves are counted the same way.
QString indianWords(qint64 number)
{
    // 123456789 gives "Twelve Crore Thirty-Four Lakh Fifty-Six Thousand Seven Hundred
    // Eighty-Nine". Zero gives an empty string, so inWords handles zero itself.
    QStringList words;
    if (number >= 10'000'000) {
        words << indianWords(number / 10'000'000) + u" Crore"_s;
        number %= 10'000'000;
    }
    const std::pair<qint64, const char16_t *> places[] = {
        {100'000, u" Lakh"}, {1000, u" Thousand"}, {100, u" Hundred"}};
    for (const auto &[place, name] : places) {
        if (number >= place) {
            words << belowHundred(number / place) + QString::fromUtf16(name);
            number %= place;
        }
    }
    if (number > 0)
        words << belowHundred(number);
    return words.join(u' ');
}

} // namespace

Money Money::read(const QString &text, const QLocale &locale)
{
    const std::optional<Decimal> decimal = readTyped(text, locale);
    // A typed amount takes no exponent and no third decimal, and throws rather than rounding; the
    // bound is mostPaise.
    if (!decimal || decimal->hasExponent)
        throw Failure(u"\"%1\" is not an amount"_s.arg(text));
    if (decimal->fractionDigits > 2)
        throw Failure(u"\"%1\" has more than two decimals"_s.arg(text));
    const std::optional<qint64> paise = paiseOf(*decimal, mostPaise);
    if (!paise)
        throw Failure(u"\"%1\" is too large an amount"_s.arg(text));
    return Money(*paise);
}

std::optional<Money> Money::readStored(const QString &text, const QLocale &locale)
{
    // Stored text may carry an exponent or extra decimals, which paiseOf rounds. Failure yields an
    // empty result, not an exception.
    std::optional<Decimal> decimal = readFixed(text);
    if (!decimal)
        decimal = readDecimal(text, locale);
    if (!decimal)
        return std::nullopt;
    const std::optional<qint64> paise = paiseOf(*decimal, mostStoredPaise);
    if (!paise)
        return std::nullopt;
    return Money(*paise);
}

std::optional<Money> Money::readPlain(std::string_view utf8, char point)
{
    // Byte-level path: an optional '-', one to thirteen digits, then optionally `point` and one or
    // two digits. Anything else, a plus or grouping included, gives an empty result. "12.3" gives
    // 1200 plus 30, so 1230 paise.
    const bool negative = utf8.starts_with('-');
    if (negative)
        utf8.remove_prefix(1);
    const size_t at = utf8.find(point);
    const std::string_view whole = utf8.substr(0, at);
    const std::string_view fraction = at == std::string_view::npos ? std::string_view()
                                                                   : utf8.substr(at + 1);
    auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || whole.size() > 13 || !digits(whole))
        return std::nullopt;
    if (at != std::string_view::npos && (fraction.empty() || fraction.size() > 2 || !digits(fraction)))
        return std::nullopt;
    qint64 paise = 0;
    for (const char digit : whole)
        paise = paise * 10 + (digit - '0');
    paise *= 100;
    if (!fraction.empty())
        paise += (fraction[0] - '0') * 10;
    if (fraction.size() == 2)
        paise += fraction[1] - '0';
    return Money(negative ? -paise : paise);
}

QString Money::text() const
{
    // 1250 paise gives "12.5", 1205 gives "12.05" and 1200 gives "12".
    const qint64 size = mPaise < 0 ? -mPaise : mPaise;
    QString text = QString::number(size / paisePerRupee);
    if (const qint64 paise = size % paisePerRupee) {
        QString decimals = twoDigits(paise);
        if (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    return mPaise < 0 ? u'-' + text : text;
}

QString Money::grouped(const QLocale &locale) const
{
    const qint64 size = mPaise < 0 ? -mPaise : mPaise;
    // Always two decimals, with the locale's grouping and its negative sign placed before the
    // magnitude.
    const QString text = locale.toString(size / paisePerRupee) + locale.decimalPoint()
                         + twoDigits(size % paisePerRupee);
    return mPaise < 0 ? locale.negativeSign() + text : text;
}

QString Money::inWords() const
{
    const qint64 size = mPaise < 0 ? -mPaise : mPaise;
    const qint64 rupees = size / paisePerRupee;
    const qint64 paise = size % paisePerRupee;
    // 150050 paise reads "Rupees One Thousand Five Hundred and Fifty Paise Only"; zero paise add
    // nothing.
    QString words = u"Rupees "_s + (rupees > 0 ? indianWords(rupees) : u"Zero"_s);
    if (paise > 0)
        words += u" and "_s + belowHundred(paise) + u" Paise"_s;
    return words + u" Only"_s;
}

namespace {

QLocale &chosenDocumentLocale()
{
    // One locale is shared by every caller for the program's life: setDocumentLocale assigns into
    // it, and documentLocale returns a copy.
    static QLocale locale(QLocale::English, QLocale::India);
    return locale;
}

} // namespace

QLocale Money::documentLocale()
{
    return chosenDocumentLocale();
}

void Money::setDocumentLocale(const QLocale &locale)
{
    chosenDocumentLocale() = locale;
}

Money Money::operator+(Money other) const
{
    // Adding in 128 bits lets checked see an overflow instead of a wrapped value.
    return Money(checked(Wide(mPaise) + other.mPaise));
}

Money Money::operator-(Money other) const
{
    return Money(checked(Wide(mPaise) - other.mPaise));
}

Money Money::times(qint64 count) const
{
    return Money(checked(Wide(mPaise) * count));
}

Money Money::percent(const Rate &rate) const
{
    // The rate is in millionths of a percent, hence the divisor 100·millionthsPerPercent. 100000
    // paise at 12.5 % (12500000) gives 1.25e12 / 1e8 = 12500 paise.
    return Money(roundedQuotient(Wide(mPaise) * rate.millionths(),
                                 Wide(100) * Rate::millionthsPerPercent));
}

namespace {

// A share (so many paise times a fraction's numerator) in whole rupees, the
// fraction's denominator given in paise per rupee.
qint64 inRupees(Wide share, Wide perRupee, Money::ToRupee rounding)
{
    // Any rounding other than Nearest takes the ceiling. A positive remainder adds a rupee, and
    // for a negative share the truncation toward zero already moves up.
    if (rounding == Money::ToRupee::Nearest)
        return checked(Wide(roundedQuotient(share, perRupee)) * paisePerRupee);
    Wide rupees = share / perRupee;
    if (share % perRupee > 0)
        ++rupees;
    return checked(rupees * paisePerRupee);
}

} // namespace

Money Money::percentInRupees(const Rate &rate, ToRupee rounding) const
{
    // 1501000 paise at 0.5 % is 75.05 rupees, which Nearest makes 7500 paise and the other
    // rounding 7600.
    return Money(inRupees(Wide(mPaise) * rate.millionths(),
                          Wide(100) * Rate::millionthsPerPercent * paisePerRupee, rounding));
}

Money Money::dividedBy(qint64 parts) const
{
    if (parts == 0)
        throw Failure(u"an amount divided into no parts"_s);
    // Negative parts are accepted; roundedQuotient moves their sign to the numerator.
    return Money(roundedQuotient(mPaise, parts));
}

Money Money::dividedInRupees(qint64 parts, ToRupee rounding) const
{
    if (parts < 1)
        throw Failure(u"an amount divided into no parts"_s);
    // 100000 paise in 3 parts is 333.33 rupees each: 33300 paise to the nearest rupee, 33400
    // rounding up.
    return Money(inRupees(mPaise, Wide(parts) * paisePerRupee, rounding));
}

Rate Rate::read(const QString &text)
{
    const std::optional<Decimal> decimal = readDecimal(text, QLocale::c());
    // A rate above the whole would take more than the amount: a PF of 150 %
    // would make every salary negative.
    const qint64 most = 100 * millionthsPerPercent;
    // Read in the C locale: no exponent, no minus, at most six decimals. "12.5" gives digits 125
    // with one decimal, scaled five places to 12500000.
    if (!decimal || decimal->hasExponent || decimal->negative || decimal->fractionDigits > 6)
        throw Failure(u"\"%1\" is not a rate in percent"_s.arg(text));
    qint64 millionths = 0;
    // The check inside the loop stops a long digit string before it overflows, and the one after
    // the scaling catches what the added zeros push past 100 %.
    for (const QChar digit : decimal->digits) {
        millionths = millionths * 10 + digit.digitValue();
        if (millionths > most)
            throw Failure(u"\"%1\" is too large a rate"_s.arg(text));
    }
    for (int place = decimal->fractionDigits; place < 6; ++place)
        millionths *= 10;
    if (millionths > most)
        throw Failure(u"\"%1\" is too large a rate"_s.arg(text));
    return Rate(millionths);
}

QString Rate::text() const
{
    // 12500000 gives "12" and a fraction of 500000, which is padded to six digits and stripped of
    // zeros to "12.5". 5 gives "0.000005".
    QString text = QString::number(mMillionths / millionthsPerPercent);
    if (const qint64 fraction = mMillionths % millionthsPerPercent) {
        QString decimals = u"%1"_s.arg(fraction, 6, 10, QLatin1Char('0'));
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    return text;
}

} // namespace corvane
