#pragma once

#include <QDate>
#include <QString>

namespace corvane {

class Database;

// The answers to the two security questions behind the credential change.
// They are kept only as one argon2id hash of both dates together, in the
// database, so that every workstation shares them: guessing the pair from
// the hash costs the square of guessing one date.
struct SecurityAnswers
{
    QDate fathersBirthDate;
    QDate mothersBirthDate;

    // An answer as typed or kept in the old settings: day-month-year.
    static QDate parseDate(const QString &text);
};

// Why these answers cannot be set, or empty: a missing date, or the pair
// that every installation once had and everyone could read.
QString answersProblem(const SecurityAnswers &answers);

bool securityAnswersSet(const Database &database);
// Throws Failure when answersProblem() names a problem or the store fails.
void setSecurityAnswers(const Database &database, const SecurityAnswers &answers);
// False too while no answers are set.
bool securityAnswersMatch(const Database &database, const SecurityAnswers &answers);

// Answers that an office kept in the settings file (security/fathersBirthDate,
// security/mothersBirthDate) become the stored answers when none are set
// yet; either way the keys are then removed from the settings file.
void carryOverSettingsAnswers(const Database &database);

// Said on the credential change while no answers are set.
QString answersNotSetNotice();

} // namespace corvane
