#pragma once

#include "rights.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace corvane {

class Database;

// One who may log in: the office's administrator (the last credentials row,
// set up first and changed behind the security questions) or a personal
// account of the users table. Times are ISO 8601 in UTC; an empty last
// login is none yet.
struct UserAccount
{
    QString userId;
    Role role = Role::Viewer;
    bool active = true;
    bool mustChange = false;
    QString created;
    QString lastLogin;
    bool office = false;
};

// The personal accounts, managed from the Users window and the command line.
// Each change is stored with a change-history row under the user who made
// it, never with a password or its hash. Accounts are never deleted, so that
// the history keeps its names. Failures are thrown as Failure with an
// explanation for the operator.
namespace UserAccounts {

// The office's administrator first, then every account in the order added.
QList<UserAccount> list(const Database &database);
// The account with this user id (exactly, case and spaces alike).
std::optional<UserAccount> find(const Database &database, const QString &userId);

// Why this cannot be a password of the user id, or empty: a password has at
// least 8 characters and is never the user id.
QString passwordProblem(const QString &userId, const QString &password);

// The Users window's work, for a session with the right to manage users.
// A new account, and one whose password is reset, must choose a new
// password at its next login. The office's administrator is always an
// active Administrator, so the office never is without one; nor does an
// administrator disable or demote the account they are logged in with.
// add() returns what the operator is told.
QString add(const Database &database, const QString &userId, const QString &temporaryPassword,
            Role role, const QDateTime &now);
void changeRole(const Database &database, const QString &userId, Role role);
void resetPassword(const Database &database, const QString &userId,
                   const QString &temporaryPassword);
void setActive(const Database &database, const QString &userId, bool active);

// The user's own new password in place of a temporary one; recorded under
// that user. Returns the account as it is now.
UserAccount choosePassword(const Database &database, const QString &userId,
                           const QString &password);

} // namespace UserAccounts

// One try at the login for a typed user id: whose it is decides the
// password it is checked against and whose wrong tries it counts among
// (the administrator's, the account's, or those of user ids nobody has).
// Everything is read from the database at the try.
class LoginTry
{
public:
    LoginTry(const Database &database, const QString &userId, const QDateTime &now);

    bool knowsUser() const { return mWho != Who::Nobody; }
    int secondsToWait() const;
    bool passwordMatches(const QString &password) const;
    // The account's state; the office's administrator is always active.
    const UserAccount &account() const { return mAccount; }
    void recordFailure() const;
    // Clears the count of wrong tries and notes the login.
    void recordSuccess() const;

private:
    enum class Who { Administrator, Account, Nobody };

    const Database &mDatabase;
    QDateTime mNow;
    Who mWho = Who::Nobody;
    QString mPasswordHash;
    UserAccount mAccount;
    int mAccountWait = 0;
};

} // namespace corvane
