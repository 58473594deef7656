#include "credentials.h"

#include "rowstore.h"
#include "failure.h"
#include "passwordhash.h"
#include "schema.h"
#include "securityanswers.h"
#include "useraccounts.h"

using namespace Qt::StringLiterals;

namespace corvane {

CredentialsInForce credentialsInForce(const Database &database)
{
    RowStore credentials(database, Schema::credentials());
    if (credentials.recordCount() == 0)
        return {};
    credentials.moveLast();
    return {credentials.value(u"uid"_s), credentials.value(u"password"_s)};
}

void addCredentials(const Database &database, const QString &userId, const QString &password)
{
    // An empty pair would let anyone in.
    if (userId.isEmpty() || password.isEmpty())
        throw Failure(u"the user id and the password must not be empty"_s);
    // One user id, one person: the login would not tell them apart.
    if (UserAccounts::find(database, userId)) {
        const QString taken = u"The user id %1 belongs to a personal account; choose another."_s
                                  .arg(userId);
        throw Failure(taken, Failure::Kind::Other, taken);
    }
    RowStore credentials(database, Schema::credentials());
    credentials.addNew();
    credentials.setValue(u"uid"_s, userId);
    credentials.setValue(u"password"_s, hashPassword(password));
    credentials.update();
}

SetupProblem setupProblem(const QString &userId, const QString &password,
                          const SecurityAnswers &answers)
{
    using Field = SetupProblem::Field;
    if (userId.isEmpty())
        return {Field::UserId, u"Please enter a user id."_s};
    if (password.isEmpty())
        return {Field::Password, u"Please enter a password."_s};
    // The administrator's password follows the personal accounts' rule; one
    // set before the rule still lets its holder in.
    if (const QString weak = UserAccounts::passwordProblem(userId, password); !weak.isEmpty())
        return {Field::Password, weak};
    const QString wrongAnswers = answersProblem(answers);
    if (!wrongAnswers.isEmpty())
        return {Field::Answers, wrongAnswers};
    return {};
}

void setUpAccess(const Database &database, const QString &userId, const QString &password,
                 const SecurityAnswers &answers)
{
    const SetupProblem problem = setupProblem(userId, password, answers);
    if (problem.field != SetupProblem::Field::None)
        throw Failure(problem.text);
    // The answers first: a retry after a failed store sets them again harmlessly.
    setSecurityAnswers(database, answers);
    addCredentials(database, userId, password);
}

} // namespace corvane
