#include "employeechecks.h"

#include "failure.h"
#include "money.h"
#include "plaintext.h"

#include <algorithm>
#include <string_view>
#include <limits>

using namespace Qt::StringLiterals;

namespace corvane::EmployeeChecks {

namespace {

Verdict amount(const QString &text)
{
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
    bool ok = !trimmed.isEmpty() && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    const qint64 number = ok ? trimmed.toLongLong(&ok) : 0;
    if (!ok || number > most)
        return {{}, u"\"%1\" is not %2 from 0 to %3"_s.arg(text, what).arg(most)};
    return {QString::number(number), {}};
}

} // namespace

QString textProblem(const QString &field, QByteArrayView utf8)
{
    QString problem = PlainText::hiddenCharacterProblem(utf8, PlainText::takesLines(field));
    if (problem.isEmpty() && field == u"Full Name" && utf8.size() > longestName
        && QString::fromUtf8(utf8).size() > longestName)
        problem = u"the name is longer than %1 characters"_s.arg(longestName);
    return problem;
}

bool isChecked(const QString &field)
{
    return field == u"Salary (Basic Pay)" || field == u"Grade Pay" || field == u"Age"
           || field == u"Attendance";
}

bool isStoredForm(const QString &field, QByteArrayView utf8)
{
    const bool count = field == u"Age" || field == u"Attendance";
    const std::optional<Money> read = Money::readPlain(std::string_view(utf8.data(), size_t(utf8.size())), '.');
    if (!read || *read < Money() || read->paise() > Money::mostPaise || read->text().toUtf8() != utf8)
        return false;
    // A count is a whole number within its field's bounds; an amount, any
    // within the register's largest.
    const qint64 most = field == u"Age" ? 150 : std::numeric_limits<qint16>::max();
    return !count || (read->paise() % 100 == 0 && read->paise() / 100 <= most);
}

Verdict check(const QString &field, const QString &text)
{
    if (field == u"Age")
        return wholeNumber(text, 150, u"an age in whole years"_s);
    if (field == u"Attendance")
        return wholeNumber(text, std::numeric_limits<qint16>::max(), u"a count of days"_s);
    return amount(text);
}

} // namespace corvane::EmployeeChecks
