/*
 * Turns the [mail] passwordRule template into parts and makes each employee's payslip password
 * from them. The constructor splits the rule at braces into text and named parts, with partOf
 * reading each name. It refuses a rule whose shortest possible password, by leastLength, is under
 * shortest. passwordOf joins the parts from an employee's record, and inWords describes the same
 * parts for the mail with an example password.
 */
#include "payslippassword.h"

#include "employee.h"
#include "failure.h"
#include "settings.h"

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr int panLength = 10;

// What the mail says of the first n characters of the PAN, n from 1 to 10.
constexpr const char *panInWords[panLength] = {
    QT_TRANSLATE_NOOP("PayslipPassword", "the first letter of your PAN in capitals"),
    QT_TRANSLATE_NOOP("PayslipPassword", "the first two letters of your PAN in capitals"),
    QT_TRANSLATE_NOOP("PayslipPassword", "the first three letters of your PAN in capitals"),
    QT_TRANSLATE_NOOP("PayslipPassword", "the first four letters of your PAN in capitals"),
    QT_TRANSLATE_NOOP("PayslipPassword", "the first five letters of your PAN in capitals"),
    QT_TRANSLATE_NOOP("PayslipPassword", "the first six characters of your PAN in capitals"),
    QT_TRANSLATE_NOOP("PayslipPassword", "the first seven characters of your PAN in capitals"),
    QT_TRANSLATE_NOOP("PayslipPassword", "the first eight characters of your PAN in capitals"),
    QT_TRANSLATE_NOOP("PayslipPassword", "the first nine characters of your PAN in capitals"),
    QT_TRANSLATE_NOOP("PayslipPassword", "your PAN in capitals"),
};

// A date's form of days, months and years in digits alone (dd, MM, yy,
// yyyy) with signs between them: what anyone can type, in any locale.
bool isDigitsDateForm(const QString &form)
{
    // Runs of one repeated character are judged whole: "dd/MM/yyyy" gives dd, /, MM, /, yyyy and
    // passes, while "d", "yyy" and any quote run fail. A form without a single date part, the
    // empty one included, also fails.
    bool anyPart = false;
    for (qsizetype at = 0; at < form.size();) {
        const QChar c = form.at(at);
        qsizetype end = at + 1;
        while (end < form.size() && form.at(end) == c)
            ++end;
        const QString run = form.sliced(at, end - at);
        if (c.isLetterOrNumber() || c == u'\'') {
            if (run != u"dd" && run != u"MM" && run != u"yy" && run != u"yyyy")
                return false;
            anyPart = true;
        }
        at = end;
    }
    return anyPart;
}

Failure refusal(const QString &reason, const QString &explanation)
{
    // Every refusal names the setting in its reason, with the office's words as the explanation.
    return Failure(u"[mail] passwordRule: "_s + reason, Failure::Kind::Other, explanation);
}

} // namespace

PayslipPassword PayslipPassword::fromSettings()
{
    // Trimmed, so spaces around the rule do not become text parts.
    return PayslipPassword(settingText(u"mail/passwordRule"_s, defaultRule()).trimmed());
}

PayslipPassword::PayslipPassword(const QString &rule) : mRule(rule)
{
    for (qsizetype at = 0; at < rule.size();) {
        const qsizetype open = rule.indexOf(u'{', at);
        const qsizetype stray = rule.indexOf(u'}', at);
        const qsizetype close = open < 0 ? -1 : rule.indexOf(u'}', open);
        // A '}' before the next '{', or a '{' with no '}' after it, is refused; a '{' inside
        // braces, as in "{a{b}", stays in the name, and partOf refuses it.
        if ((stray >= 0 && (open < 0 || stray < open)) || (open >= 0 && close < 0))
            throw refusal(u"unpaired brace"_s,
                          tr("The setting [mail] passwordRule \"%1\" has a brace that opens or "
                             "closes no part.")
                              .arg(rule));
        const QString text = rule.sliced(at, (open < 0 ? rule.size() : open) - at);
        if (!text.isEmpty())
            mParts.append({Part::Kind::Text, text});
        if (open < 0)
            break;
        // "{PAN:5}-{DOB:ddMMyy}" gives Pan(5), Text("-") and DateOfBirth("ddMMyy").
        mParts.append(partOf(rule, rule.sliced(open + 1, close - open - 1)));
        at = close + 1;
    }
    // The default rule gives at least 5 + 8 = 13 characters; "{ID}" alone gives 1 and is refused.
    if (leastLength() < shortest)
        throw refusal(u"passwords too short"_s,
                      tr("The setting [mail] passwordRule \"%1\" gives passwords of fewer than "
                         "%2 characters: add parts or text to it.")
                          .arg(rule)
                          .arg(shortest));
}

PayslipPassword::Part PayslipPassword::partOf(const QString &rule, const QString &name)
{
    const qsizetype colon = name.indexOf(u':');
    // The key is matched in capitals, so {pan:5} is taken, while the value keeps its case, which
    // the date form needs.
    const QString key = name.first(colon < 0 ? name.size() : colon).trimmed().toUpper();
    const std::optional<QString> value =
        colon < 0 ? std::nullopt : std::optional(name.sliced(colon + 1).trimmed());
    if (key == u"PAN") {
        bool number = true;
        // "{PAN:}" or "{PAN:x}" fails toInt and is refused; {PAN} alone takes all 10 characters.
        const int length = value ? value->toInt(&number) : panLength;
        if (number && length >= 1 && length <= panLength)
            return {Part::Kind::Pan, {}, length};
    } else if (key == u"DOB") {
        const QString form = value.value_or(u"ddMMyyyy"_s);
        if (isDigitsDateForm(form))
            return {Part::Kind::DateOfBirth, form};
    } else if (key == u"ID" && !value) {
        return {Part::Kind::Id};
    }
    throw refusal(u"unknown part {%1}"_s.arg(name),
                  tr("The setting [mail] passwordRule \"%1\" names the part {%2}, which is none "
                     "of {PAN:5}, {DOB:ddMMyyyy} and {ID}.")
                      .arg(rule, name));
}

int PayslipPassword::leastLength() const
{
    int length = 0;
    for (const Part &part : mParts) {
        switch (part.kind) {
        case Part::Kind::Text:
        case Part::Kind::DateOfBirth:  // each of its parts as many digits as letters
            length += int(part.text.size());
            break;
        case Part::Kind::Pan:
            length += part.length;
            break;
        case Part::Kind::Id:
            // At least one character is assumed for an id; passwordOf measures the real password
            // again.
            length += 1;
            break;
        }
    }
    return length;
}

PayslipPassword::Made PayslipPassword::passwordOf(const Employee &employee) const
{
    QString password;
    for (const Part &part : mParts) {
        switch (part.kind) {
        case Part::Kind::Text:
            password += part.text;
            break;
        case Part::Kind::Pan: {
            // Trimmed and put in capitals first, so "abcde1234f" gives "ABCDE" for {PAN:5}.
            const QString pan = employee.pan.trimmed().toUpper();
            if (pan.isEmpty())
                return {{}, tr("no PAN in the statutory details")};
            if (pan.size() < part.length)
                return {{}, tr("the PAN in the statutory details has fewer than %1 characters")
                                .arg(part.length)};
            password += pan.first(part.length);
            break;
        }
        case Part::Kind::DateOfBirth: {
            const QString stored = employee.dateOfBirth.trimmed();
            if (stored.isEmpty())
                return {{}, tr("no date of birth")};
            const std::optional<QDate> born = mDates.read(stored);
            if (!born || !born->isValid())
                return {{}, tr("the date of birth %1 is no date").arg(stored)};
            // With the form ddMMyyyy, 15 August 1990 gives "15081990".
            password += born->toString(part.text);
            break;
        }
        case Part::Kind::Id:
            password += employee.id.trimmed();
            break;
        }
    }
    // Needed despite the constructor's check: an empty or one-character id can leave the password
    // short.
    if (password.size() < shortest)
        return {{}, tr("the password rule gives a password of fewer than %1 characters")
                        .arg(shortest)};
    return {password, {}};
}

QString PayslipPassword::partInWords(const Part &part) const
{
    switch (part.kind) {
    case Part::Kind::Pan:
        return tr(panInWords[part.length - 1]);
    case Part::Kind::DateOfBirth:
        return tr("your date of birth as %1")
            .arg(QString(part.text).replace(u'd', u'D').replace(u'y', u'Y'));
    case Part::Kind::Id:
        return tr("your employee id");
    case Part::Kind::Text:
        break;
    }
    return tr("the text \"%1\"").arg(part.text);
}

QString PayslipPassword::inWords() const
{
    QString words;
    for (const Part &part : mParts)
        words = words.isEmpty() ? partInWords(part)
                                : tr("%1 followed by %2").arg(words, partInWords(part));
    Employee example;
    example.id = u"7"_s;
    example.pan = u"ABCDE1234F"_s;
    example.dateOfBirth = u"15/08/1990"_s;
    // The example comes from passwordOf itself, so it always agrees with the rule as parsed.
    return tr("Your password is %1, for example %2.").arg(words, passwordOf(example).password);
}

} // namespace corvane
