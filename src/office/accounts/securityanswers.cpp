/*
 * Keeps the two security answers as one password hash in the access-guard row, after checking them
 * with answersProblem. Both dates are written as one fixed ISO text before hashing, so the same
 * pair verifies however it was typed. setSecurityAnswers stores through changeGuard;
 * securityAnswersMatch and securityAnswersSet read the stored hash back through guardValues.
 * carryOverSettingsAnswers moves answers kept in the settings file into the database.
 */
#include "securityanswers.h"

#include "accessguard.h"
#include "rowstore.h"
#include "failure.h"
#include "passwordhash.h"
#include "settings.h"

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

const QString answersField = u"answers"_s;
const QString fatherKey = u"security/fathersBirthDate"_s;
const QString motherKey = u"security/mothersBirthDate"_s;

QString storedHash(const Database &database)
{
    return guardValues(database, {answersField}).constFirst();
}

// What is hashed: both dates, in a fixed form.
QString answersText(const SecurityAnswers &answers)
{
    // Two ISO dates joined by one space: a date typed as d-M-yyyy or as dd-MM-yyyy yields the same
    // text, and so the same hash check.
    return answers.fathersBirthDate.toString(Qt::ISODate) + u' '
           + answers.mothersBirthDate.toString(Qt::ISODate);
}

} // namespace

QDate SecurityAnswers::parseDate(const QString &text)
{
    // The zero-padded form is tried first and the short form second, on trimmed text; when neither
    // fits, the invalid QDate returned is what answersProblem rejects.
    for (const QString &format : {u"dd-MM-yyyy"_s, u"d-M-yyyy"_s}) {
        const QDate date = QDate::fromString(text.trimmed(), format);
        if (date.isValid())
            return date;
    }
    return {};
}

QString answersProblem(const SecurityAnswers &answers)
{
    if (!answers.fathersBirthDate.isValid() || !answers.mothersBirthDate.isValid())
        return u"The answers to both security questions must be dates written day-month-year, "
               "for example 24-05-1950."_s;
    if (answers.fathersBirthDate == QDate(1946, 11, 17)
        && answers.mothersBirthDate == QDate(1971, 6, 28))
        return u"17-11-1946 and 28-06-1971 were once the answers of every installation and are "
               "known to anyone. Please choose the real answers."_s;
    return {};
}

bool securityAnswersSet(const Database &database)
{
    // No guard row, or an empty answers field, both count as not set.
    return !storedHash(database).isEmpty();
}

void setSecurityAnswers(const Database &database, const SecurityAnswers &answers)
{
    const QString problem = answersProblem(answers);
    if (!problem.isEmpty())
        throw Failure(problem);
    const QString hash = hashPassword(answersText(answers));
    changeGuard(database, [&hash](RowStore &guard) { guard.setValue(answersField, hash); });
}

bool securityAnswersMatch(const Database &database, const SecurityAnswers &answers)
{
    // While nothing is stored, the empty hash makes verifyPassword return false.
    return verifyPassword(storedHash(database), answersText(answers));
}

void carryOverSettingsAnswers(const Database &database)
{
    const QString father = settingText(fatherKey, {});
    const QString mother = settingText(motherKey, {});
    if (father.isEmpty() && mother.isEmpty())
        return;
    const SecurityAnswers answers{SecurityAnswers::parseDate(father),
                                  SecurityAnswers::parseDate(mother)};
    // Answers already stored are never replaced, and settings values that do not parse are dropped
    // instead of stored.
    if (!securityAnswersSet(database) && answersProblem(answers).isEmpty())
        setSecurityAnswers(database, answers);
    removeSetting(fatherKey);
    removeSetting(motherKey);
}

QString answersNotSetNotice()
{
    return u"The answers to the security questions have not been set for this installation, "
           "so they cannot be answered yet. They are set with the first user id, or by running "
           "corvane --set-credentials (see the README)."_s;
}

} // namespace corvane
