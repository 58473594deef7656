/*
 * Checks an employee field's text. check returns a Verdict holding either the text in its stored
 * form or a refusal naming the field. isStoredForm and isStoredDetail answer a narrower question
 * on raw UTF-8 bytes: whether the bytes already are the exact stored form. They mirror the text
 * rules byte by byte without decoding, and return false for anything else. textProblem flags
 * hidden characters and overlong names, and leavingProblem compares the leaving date with the
 * joining date.
 */
#include "employeechecks.h"

#include "dates.h"
#include "failure.h"
#include "money.h"
#include "plaintext.h"
#include "statutoryoptions.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <string_view>
#include <limits>

using namespace Qt::StringLiterals;

namespace corvane::EmployeeChecks {

namespace {

Verdict amount(const QString &text)
{
    // Money::read reports text that does not read by throwing Failure, whose reason becomes the
    // refusal. An accepted amount is stored as Money's own text.
    try {
        const Money read = Money::read(text);
        if (read < Money())
            return {{}, u"\"%1\" is a negative amount; pay is 0 or more"_s.arg(text)};
        return {read.text(), {}};
    } catch (const Failure &failure) {
        return {{}, failure.reason()};
    }
}

Verdict wholeNumber(const QString &text, int most, const QString &what)
{
    const QString trimmed = text.trimmed();
    // Only ASCII digits count, so a sign, a decimal point or an inner space is refused; outer
    // spaces are trimmed away.
    bool ok = !trimmed.isEmpty() && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    // Too many digits to fit in qint64 makes toLongLong clear ok, so the text is refused. An
    // accepted number is rewritten without leading zeros: "007" is stored as "7".
    const qint64 number = ok ? trimmed.toLongLong(&ok) : 0;
    if (!ok || number > most)
        return {{}, u"\"%1\" is not %2 from 0 to %3"_s.arg(text, what).arg(most)};
    return {QString::number(number), {}};
}

// Also part of listed's case-folded table.
const QStringList yesOrNo{u"Yes"_s, u"No"_s};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Whether the text has the pattern's form, character by character: 'A' a
// capital letter, '9' a digit, 'X' either, anything else itself.
bool fits(QStringView text, QStringView pattern)
{
    // Only ASCII capitals count as letters: "ABCDE1234F" fits "AAAAA9999A", but a lowercase or
    // accented letter does not.
    if (text.size() != pattern.size())
        return false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        const bool letter = c >= u'A' && c <= u'Z';
        const bool matches = pattern[at] == u'A'   ? letter
                             : pattern[at] == u'9' ? isDigit(c)
                             : pattern[at] == u'X' ? letter || isDigit(c)
                                                   : c == pattern[at];
        if (!matches)
            return false;
    }
    return true;
}

bool digits(QStringView text, int fewest, int most)
{
    return text.size() >= fewest && text.size() <= most && std::all_of(text.begin(), text.end(), isDigit);
}

// A plain check, not the mail standard's: one @ with something before it,
// a dot inside the domain, no spaces.
bool isAddress(const QString &text)
{
    const qsizetype at = text.indexOf(u'@');
    if (at <= 0 || text.count(u'@') != 1
        || std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }))
        return false;
    const QStringView domain = QStringView(text).sliced(at + 1);
    return domain.indexOf(u'.') > 0 && !domain.endsWith(u'.');
}

// The one of the list the text names, whatever its case: looked up, since
// an import asks for every row.
std::optional<QString> listed(const QStringList &list, const QString &text)
{
    // Built once, from every work state and from Yes and No, keyed by case-folded text; the list's
    // own spelling is returned, so "yes" is stored as "Yes".
    static const auto byFolded = [] {
        QHash<QString, QString> entries;
        for (const QStringList *each : {&StatutoryOptions::workStates(), &yesOrNo})
            for (const QString &entry : *each)
                entries.insert(entry.toCaseFolded(), entry);
        return entries;
    }();
    const auto found = byFolded.constFind(text.toCaseFolded());
    // The entry must also belong to the list being asked about, so "Yes" is refused as a work
    // state.
    if (found == byFolded.cend() || !list.contains(*found))
        return std::nullopt;
    return *found;
}

// The text when it passes, else none.
std::optional<QString> when(bool passes, const QString &text)
{
    return passes ? std::optional<QString>(text) : std::nullopt;
}

// The text in capitals when it then has the pattern's form.
std::optional<QString> inCapitals(const QString &text, QStringView pattern)
{
    // Text is upper-cased first, so "abcde1234f" passes and is stored as "ABCDE1234F".
    const QString upper = text.toUpper();
    return when(fits(upper, pattern), upper);
}

// An amount declared for the income tax: 0 or more, stored as amounts are.
std::optional<QString> declaredAmount(const QString &given)
{
    const std::optional<Money> read = Money::readStored(given);
    // A negative amount, or one that does not read, is refused; an accepted one is stored as
    // Money's text.
    return read && *read >= Money() ? std::optional<QString>(read->text()) : std::nullopt;
}

// A financial year as "2026-27": the second year the one after the first.
bool isFinancialYear(const QString &text)
{
    if (!fits(text, u"9999-99"))
        return false;
    const int first = text.left(4).toInt();
    // The year's second part must come right after the first, modulo 100: "2026-27" and "2099-00"
    // pass, "2026-28" does not.
    return text.right(2).toInt() == (first + 1) % 100;
}

// A statutory detail's rule: its stored form of a value given (trimmed),
// none when it is refused, and the refusal, which names the field.
struct StatutoryRule
{
    // Compared with the field name given to statutory().
    const char16_t *field;
    std::optional<QString> (*stored)(const QString &given);
    // A translation source text; %1 takes the value exactly as given.
    const char *refusal;
};

// Every field in statutoryFields() except Reason of Leaving needs an entry here: statutory() uses
// the rule it finds without checking that one was found.
const StatutoryRule statutoryRules[] = {
    {u"UAN", [](const QString &given) { return when(digits(given, 12, 12), given); },
     QT_TRANSLATE_NOOP("EmployeeChecks", "UAN \"%1\" is not 12 digits")},
    {u"PAN", [](const QString &given) { return inCapitals(given, u"AAAAA9999A"); },
     QT_TRANSLATE_NOOP("EmployeeChecks",
                       "PAN \"%1\" is not five letters, four digits and one letter")},
    {u"ESI IP Number", [](const QString &given) { return when(digits(given, 10, 10), given); },
     QT_TRANSLATE_NOOP("EmployeeChecks", "ESI IP Number \"%1\" is not 10 digits")},
    {u"Bank Account", [](const QString &given) { return when(digits(given, 9, 18), given); },
     QT_TRANSLATE_NOOP("EmployeeChecks", "Bank Account \"%1\" is not 9 to 18 digits")},
    {u"IFSC", [](const QString &given) { return inCapitals(given, u"AAAA0XXXXXX"); },
     QT_TRANSLATE_NOOP("EmployeeChecks",
                       "IFSC \"%1\" is not four letters, a 0 and six letters or digits")},
    {u"E-mail", [](const QString &given) { return when(isAddress(given), given); },
     QT_TRANSLATE_NOOP("EmployeeChecks",
                       "E-mail \"%1\" is not an address (one @, a dot in the domain, no spaces)")},
    {u"Work State", [](const QString &given) { return listed(StatutoryOptions::workStates(), given); },
     QT_TRANSLATE_NOOP("EmployeeChecks",
                       "Work State \"%1\" is not a state or union territory of India")},
    {u"PF on Full Wages", [](const QString &given) { return listed(yesOrNo, given); },
     QT_TRANSLATE_NOOP("EmployeeChecks", "PF on Full Wages \"%1\" is neither Yes nor No")},
    {u"Date of Leaving",
     [](const QString &given) {
         // Built once, with the C locale. The date that is read is written back in the short form,
         // so a readable date is stored in one spelling.
         static const DateFormat stored(shortDateFormat(), QLocale::c());
         const std::optional<QDate> date = stored.read(given);
         return date ? std::optional<QString>(shortDate(*date)) : std::nullopt;
     },
     QT_TRANSLATE_NOOP("EmployeeChecks", "Date of Leaving \"%1\" is not a date (dd/mm/yyyy)")},
    {u"Other Income", declaredAmount,
     QT_TRANSLATE_NOOP("EmployeeChecks", "Other Income \"%1\" is not an amount of 0 or more")},
    {u"Previous Employer TDS", declaredAmount,
     QT_TRANSLATE_NOOP("EmployeeChecks",
                       "Previous Employer TDS \"%1\" is not an amount of 0 or more")},
    {u"Declared For", [](const QString &given) { return when(isFinancialYear(given), given); },
     QT_TRANSLATE_NOOP("EmployeeChecks",
                       "Declared For \"%1\" is not a financial year (such as 2026-27)")},
};

// A statutory detail by its rule; one left blank is stored empty, and the
// reason of leaving is any text. A refusal quotes the value as given.
Verdict statutory(const QString &field, const QString &text)
{
    const QString given = text.trimmed();
    // The reason of leaving is returned exactly as given, untrimmed, even when it is blank.
    if (field == u"Reason of Leaving")
        return {text, {}};
    // A blank detail gives an empty Verdict, with no stored text and no refusal.
    if (given.isEmpty())
        return {};
    const StatutoryRule *rule = std::find_if(
        std::begin(statutoryRules), std::end(statutoryRules),
        [&](const StatutoryRule &each) { return field == each.field; });
    if (const std::optional<QString> stored = rule->stored(given))
        return {*stored, {}};
    // The refusal is translated at the time of the call and quotes the untrimmed text.
    return {{}, QCoreApplication::translate("EmployeeChecks", rule->refusal).arg(text)};
}

} // namespace

const QStringList &statutoryFields()
{
    // Built once; check() and isChecked() use it to decide which fields are statutory.
    static const QStringList fields{u"UAN"_s,        u"PAN"_s,        u"ESI IP Number"_s,
                                    u"Bank Account"_s, u"IFSC"_s,     u"E-mail"_s,
                                    u"Work State"_s, u"PF on Full Wages"_s, u"Date of Leaving"_s,
                                    u"Reason of Leaving"_s, u"Other Income"_s,
                                    u"Previous Employer TDS"_s, u"Declared For"_s};
    return fields;
}

QString textProblem(const QString &field, QByteArrayView utf8)
{
    // The name's length is checked only when the text has no hidden-character problem. A UTF-8
    // text never has fewer bytes than UTF-16 units, so the text is decoded to count characters
    // only when its byte count already exceeds the limit.
    QString problem = PlainText::hiddenCharacterProblem(utf8, PlainText::takesLines(field));
    if (problem.isEmpty() && field == u"Full Name" && utf8.size() > longestName
        && QString::fromUtf8(utf8).size() > longestName)
        problem = u"the name is longer than %1 characters"_s.arg(longestName);
    return problem;
}

bool isChecked(const QString &field)
{
    // The reason of leaving is any text PlainText takes.
    return field == u"Salary (Basic Pay)" || field == u"Grade Pay" || field == u"Age"
           || field == u"Attendance"
           || (field != u"Reason of Leaving" && statutoryFields().contains(field));
}

bool isStoredForm(const QString &field, QByteArrayView utf8)
{
    // Age and Attendance are counts; every other field is an amount.
    const bool count = field == u"Age" || field == u"Attendance";
    const std::optional<Money> read = Money::readPlain(std::string_view(utf8.data(), size_t(utf8.size())), '.');
    // The bytes must read with "." as the decimal point, be 0 or more and within the register's
    // largest amount, and be byte for byte what Money's text gives for that amount. Any other
    // spelling of the same amount returns false.
    if (!read || *read < Money() || read->paise() > Money::mostPaise || read->text().toUtf8() != utf8)
        return false;
    // A count is a whole number within its field's bounds; an amount, any
    // within the register's largest.
    const qint64 most = field == u"Age" ? 150 : std::numeric_limits<qint16>::max();
    // A count must have no paise and stay within its bound: 150 for an age, qint16's largest for
    // attendance.
    return !count || (read->paise() % 100 == 0 && read->paise() / 100 <= most);
}

Verdict check(const QString &field, const QString &text)
{
    // The order matters: Age and Attendance first, then the statutory fields, and any other field
    // name is checked as an amount.
    if (field == u"Age")
        return wholeNumber(text, 150, u"an age in whole years"_s);
    if (field == u"Attendance")
        return wholeNumber(text, std::numeric_limits<qint16>::max(), u"a count of days"_s);
    if (statutoryFields().contains(field))
        return statutory(field, text);
    return amount(text);
}

namespace {

bool isDigitByte(char c)
{
    return c >= '0' && c <= '9';
}

bool digitBytes(QByteArrayView utf8, int fewest, int most)
{
    return utf8.size() >= fewest && utf8.size() <= most
           && std::all_of(utf8.begin(), utf8.end(), isDigitByte);
}

// As fits(), on bytes: 'A' a capital, '9' a digit, 'X' either.
bool fitsBytes(QByteArrayView utf8, std::string_view pattern)
{
    if (utf8.size() != qsizetype(pattern.size()))
        return false;
    for (qsizetype at = 0; at < utf8.size(); ++at) {
        const char c = utf8[at];
        const bool capital = c >= 'A' && c <= 'Z';
        const char wanted = pattern[size_t(at)];
        if (!(wanted == 'A' ? capital
              : wanted == '9' ? isDigitByte(c)
              : wanted == 'X' ? capital || isDigitByte(c)
                              : c == wanted))
            return false;
    }
    return true;
}

// As isAddress(), for an address in ASCII; any other goes the long way.
bool isAsciiAddress(QByteArrayView utf8)
{
    // Rejects any non-ASCII byte, space, control character or DEL, so an address with such
    // characters returns false here even where isAddress would take it.
    if (std::any_of(utf8.begin(), utf8.end(),
                    [](char c) { return (c & 0x80) || c <= ' ' || c == 0x7f; }))
        return false;
    const qsizetype at = utf8.indexOf('@');
    if (at <= 0 || utf8.count('@') != 1)
        return false;
    const QByteArrayView domain = utf8.sliced(at + 1);
    return domain.indexOf('.') > 0 && !domain.endsWith('.');
}

bool isListedWorkState(QByteArrayView utf8)
{
    static const QList<QByteArray> states = [] {
        QList<QByteArray> bytes;
        for (const QString &state : StatutoryOptions::workStates())
            bytes << state.toUtf8();
        return bytes;
    }();
    // The comparison is exact and case-sensitive, unlike listed(): "kerala" returns false even
    // when "Kerala" is a listed state.
    return std::any_of(states.begin(), states.end(),
                       [utf8](const QByteArray &state) { return utf8 == state; });
}

} // namespace

bool isStoredDetail(const QString &field, QByteArrayView utf8)
{
    // Only the exact stored spellings pass: a lowercase PAN, "yes", a blank value, Date of
    // Leaving, Declared For, Reason of Leaving and any unlisted field all return false.
    if (field == u"UAN")
        return digitBytes(utf8, 12, 12);
    if (field == u"ESI IP Number")
        return digitBytes(utf8, 10, 10);
    if (field == u"Bank Account")
        return digitBytes(utf8, 9, 18);
    if (field == u"PAN")
        return fitsBytes(utf8, "AAAAA9999A");
    if (field == u"IFSC")
        return fitsBytes(utf8, "AAAA0XXXXXX");
    if (field == u"E-mail")
        return isAsciiAddress(utf8);
    if (field == u"Work State")
        return isListedWorkState(utf8);
    if (field == u"PF on Full Wages")
        return utf8 == "Yes" || utf8 == "No";
    if (field == u"Other Income" || field == u"Previous Employer TDS")
        return isStoredForm(field, utf8);
    return false;
}

QString leavingProblem(const QString &dateOfLeaving, const QString &dateOfJoining)
{
    // A blank date, or one that does not read, gives no problem here. Only a leaving date strictly
    // before the joining date is reported, so leaving on the day of joining passes.
    if (dateOfLeaving.trimmed().isEmpty() || dateOfJoining.trimmed().isEmpty())
        return {};
    const QDate left = parseShortDate(dateOfLeaving.trimmed());
    const QDate joined = parseShortDate(dateOfJoining.trimmed());
    if (!left.isValid() || !joined.isValid() || left >= joined)
        return {};
    return QCoreApplication::translate("EmployeeChecks",
                                       "Date of Leaving %1 is before the Date of Joining %2")
        .arg(dateOfLeaving, dateOfJoining);
}

} // namespace corvane::EmployeeChecks
