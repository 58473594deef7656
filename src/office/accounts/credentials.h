#pragma once

#include <QString>

namespace corvane {

class Database;
struct SecurityAnswers;

struct CredentialsInForce
{
    QString userId;
    QString passwordHash;
};

// The last credentials row as stored now; empty when there is none. Read
// whenever needed and never kept, so that a change made elsewhere counts at
// once and nothing lingers where an accessibility client could read it.
CredentialsInForce credentialsInForce(const Database &database);

// Adds a user id and password as the new credentials in force: a new last
// row with the user id and the password's hash. Empty values are refused,
// and so is the user id of a personal account.
void addCredentials(const Database &database, const QString &userId, const QString &password);

// What the first set-up and --set-credentials ask for, and what is wrong
// with it: the field at fault and why, or Field::None.
struct SetupProblem
{
    enum class Field { None, UserId, Password, Answers };
    Field field = Field::None;
    QString text;
};
SetupProblem setupProblem(const QString &userId, const QString &password,
                          const SecurityAnswers &answers);

// Sets the security answers and then the credentials; throws Failure with
// the setupProblem() text, or when a store fails.
void setUpAccess(const Database &database, const QString &userId, const QString &password,
                 const SecurityAnswers &answers);

} // namespace corvane
