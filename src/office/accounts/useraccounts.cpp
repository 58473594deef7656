/*
 * Manages the personal user accounts of the users table, beside the office's administrator, who
 * exists only in the credentials rows, and checks login tries against either. add, changeRole,
 * resetPassword and setActive open the table through managedAccounts, so the ManageUsers right is
 * checked before anything else. They refuse to touch the administrator, and to disable or demote
 * the session's own account, then find the row by user id and store one update. LoginTry resolves
 * a user id once into the administrator, an account or nobody, and sends waits and failure counts
 * to the guard's counts or to that account's own row.
 */
#include "useraccounts.h"

#include "accessguard.h"
#include "changehistory.h"
#include "credentials.h"
#include "rowstore.h"
#include "failure.h"
#include "passwordhash.h"
#include "plaintext.h"
#include "schema.h"

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr int shortestPassword = 8;
// The same field names as the guard's administrator pair, here kept on each account's own row.
const TryFields accountTries{u"failures"_s, u"lastfailure"_s};

[[noreturn]] void refuse(const QString &text)
{
    throw Failure(text, Failure::Kind::Other, text);
}

QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

QString utc(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// Moves to the account's row; false when no account has the user id.
bool moveToAccount(RowStore &users, const QString &userId)
{
    // A linear scan comparing stored text exactly: case and spaces count, so the first row whose
    // uid equals userId wins.
    const int field = Schema::users().fieldIndex(u"uid"_s);
    for (int row = 0; row < users.recordCount(); ++row) {
        if (users.storedText(row, field) == userId) {
            users.moveTo(row);
            return true;
        }
    }
    return false;
}

// An account stored with a role no version knows has the fewest rights.
UserAccount accountOf(const RowStore &users)
{
    // Any flag value other than exactly "1" reads as false.
    return {users.value(u"uid"_s),
            Rights::roleNamed(users.value(u"role"_s)).value_or(Role::Viewer),
            users.value(u"active"_s) == u"1",
            users.value(u"mustchange"_s) == u"1",
            users.value(u"created"_s),
            users.value(u"lastlogin"_s)};
}

void checkUserId(const QString &userId)
{
    if (userId.isEmpty())
        refuse(u"Please enter a user id."_s);
    // So " ann" or "ann " is refused, not trimmed silently.
    if (userId.trimmed() != userId)
        refuse(u"A user id does not begin or end with a space."_s);
    // Shown in the status line, the Users window, the history and the log.
    const QString hidden = PlainText::hiddenCharacterProblem(userId.toUtf8(), false);
    if (!hidden.isEmpty())
        refuse(u"A user id cannot hold hidden characters: it %1."_s.arg(hidden));
}

void checkPassword(const QString &userId, const QString &password)
{
    const QString problem = UserAccounts::passwordProblem(userId, password);
    if (!problem.isEmpty())
        refuse(problem);
}

bool isAdministrator(const Database &database, const QString &userId)
{
    // An empty user id never matches, even while no credentials exist and the administrator's id
    // is empty too.
    return !userId.isEmpty() && credentialsInForce(database).userId == userId;
}

// The office's administrator is kept by the credentials, behind the
// security questions, and is never disabled or demoted: the office always
// has an active Administrator.
void keepAdministrator(const Database &database, const QString &userId)
{
    if (isAdministrator(database, userId))
        refuse(u"%1 is the office's administrator, always an active Administrator. Its user id "
               "and password change behind the security questions of the login screen."_s
                   .arg(userId));
}

// Whoever manages the users keeps the right to: their own account is not
// disabled or demoted under them.
void keepOwnAccount(const QString &userId, const QString &what)
{
    if (userId == Rights::sessionUser())
        refuse(u"You are logged in as %1 and cannot %2 your own account; another "
               "Administrator can."_s.arg(userId, what));
}

// The accounts as an Administrator manages them: refused at once, and at
// the store, for a session without the right to manage users.
std::unique_ptr<RowStore> managedAccounts(const Database &database)
{
    auto users = std::make_unique<RowStore>(database, Schema::users());
    // The right is checked here and again when the row is stored.
    users->requireToStore(Right::ManageUsers);
    return users;
}

void changeAccount(RowStore &users, const QString &userId,
                   const std::function<void(RowStore &)> &change)
{
    // An unknown user id is refused before the change runs, so the change only ever sees the
    // account's row.
    if (!moveToAccount(users, userId))
        refuse(u"No account has the user id %1."_s.arg(userId));
    change(users);
    users.update();
}

void changeAccount(const Database &database, const QString &userId,
                   const std::function<void(RowStore &)> &change)
{
    RowStore users(database, Schema::users());
    changeAccount(users, userId, change);
}

} // namespace

namespace UserAccounts {

QList<UserAccount> list(const Database &database)
{
    QList<UserAccount> accounts;
    // The administrator comes first, as an active Administrator who never has to change the
    // password, with no creation time and the last login kept in the guard row.
    const CredentialsInForce administrator = credentialsInForce(database);
    if (!administrator.userId.isEmpty())
        accounts.append({administrator.userId, Role::Administrator, true, false, {},
                         administratorLastLogin(database), true});
    RowStore users(database, Schema::users());
    for (int row = 0; row < users.recordCount(); ++row) {
        users.moveTo(row);
        accounts.append(accountOf(users));
    }
    return accounts;
}

std::optional<UserAccount> find(const Database &database, const QString &userId)
{
    RowStore users(database, Schema::users());
    if (!moveToAccount(users, userId))
        return std::nullopt;
    return accountOf(users);
}

QString passwordProblem(const QString &userId, const QString &password)
{
    // size() counts UTF-16 code units: seven letters are refused and eight pass. A password equal
    // to the user id is refused even when it is long enough.
    if (password.size() < shortestPassword)
        return u"A password has at least %1 characters."_s.arg(shortestPassword);
    if (password == userId)
        return u"A password is never the user id."_s;
    return {};
}

QString add(const Database &database, const QString &userId, const QString &temporaryPassword,
            Role role, const QDateTime &now)
{
    const std::unique_ptr<RowStore> managed = managedAccounts(database);
    RowStore &users = *managed;
    checkUserId(userId);
    checkPassword(userId, temporaryPassword);
    // Both namespaces are checked, the credentials' user id and the accounts, so no id can name
    // two people at login.
    if (isAdministrator(database, userId) || find(database, userId))
        refuse(u"The user id %1 is taken; choose another."_s.arg(userId));
    users.addNew();
    const std::pair<QString, QString> fields[] = {
        {u"uid"_s, userId},
        {u"password"_s, hashPassword(temporaryPassword)},
        {u"role"_s, Rights::roleName(role)},
        {u"active"_s, flag(true)},
        {u"mustchange"_s, flag(true)},
        {u"created"_s, utc(now)},
        {u"failures"_s, u"0"_s},
    };
    // The new account starts with no failures and an empty last failure, so its first login has no
    // wait.
    for (const auto &[field, value] : fields)
        users.setValue(field, value);
    users.update();
    return u"%1 is added as %2, and chooses a new password at the first login."_s.arg(
        userId, Rights::roleName(role));
}

void changeRole(const Database &database, const QString &userId, Role role)
{
    const std::unique_ptr<RowStore> accounts = managedAccounts(database);
    // The administrator check comes first, so an administrator's id gets that refusal even when it
    // is also the session's own.
    keepAdministrator(database, userId);
    // Setting the role to Administrator is never a demotion, so it is allowed on one's own
    // account.
    if (role != Role::Administrator)
        keepOwnAccount(userId, u"change the role of"_s);
    changeAccount(*accounts, userId, [role](RowStore &users) {
        users.setValue(u"role"_s, Rights::roleName(role));
    });
}

void resetPassword(const Database &database, const QString &userId,
                   const QString &temporaryPassword)
{
    const std::unique_ptr<RowStore> accounts = managedAccounts(database);
    keepAdministrator(database, userId);
    checkPassword(userId, temporaryPassword);
    changeAccount(*accounts, userId, [&temporaryPassword](RowStore &users) {
        users.setValue(u"password"_s, hashPassword(temporaryPassword));
        users.setValue(u"mustchange"_s, flag(true));
        // The user's wrong tries were with the password that is gone.
        clearFailures(users, accountTries);
    });
}

void setActive(const Database &database, const QString &userId, bool active)
{
    const std::unique_ptr<RowStore> accounts = managedAccounts(database);
    keepAdministrator(database, userId);
    if (!active)
        keepOwnAccount(userId, u"disable"_s);
    changeAccount(*accounts, userId,
                  [active](RowStore &users) { users.setValue(u"active"_s, flag(active)); });
}

UserAccount choosePassword(const Database &database, const QString &userId,
                           const QString &password)
{
    // Unlike the administrator's changes, this opens the table without managedAccounts, so a user
    // needs no ManageUsers right to choose their own password.
    checkPassword(userId, password);
    const ChangeHistory::ActingUser user(userId);
    UserAccount account;
    changeAccount(database, userId, [&](RowStore &users) {
        if (users.value(u"active"_s) != u"1")
            refuse(u"The account %1 is disabled."_s.arg(userId));
        // The new password is checked against the hash in force, the temporary one, before it is
        // replaced.
        if (verifyPassword(users.value(u"password"_s), password))
            refuse(u"Choose a password other than the temporary one."_s);
        users.setValue(u"password"_s, hashPassword(password));
        users.setValue(u"mustchange"_s, flag(false));
        // Read after the fields are set, so the account returned already has mustChange cleared.
        account = accountOf(users);
    });
    return account;
}

} // namespace UserAccounts

LoginTry::LoginTry(const Database &database, const QString &userId, const QDateTime &now)
    : mDatabase(database), mNow(now)
{
    // An empty user id reads nothing from the database.
    if (userId.isEmpty())
        return;
    const CredentialsInForce administrator = credentialsInForce(database);
    // The credentials are checked before the accounts; addCredentials and add refuse each other's
    // ids, so one id cannot be both.
    if (administrator.userId == userId) {
        mWho = Who::Administrator;
        mPasswordHash = administrator.passwordHash;
        mAccount = {userId, Role::Administrator, true, false, {}, {}, true};
        return;
    }
    RowStore users(database, Schema::users());
    if (!moveToAccount(users, userId))
        return;
    mWho = Who::Account;
    mPasswordHash = users.value(u"password"_s);
    mAccount = accountOf(users);
    // An account's wait is worked out once, from its row as read here; the guard's waits are read
    // on each call to secondsToWait.
    mAccountWait = corvane::secondsToWait(users, accountTries, now);
}

int LoginTry::secondsToWait() const
{
    switch (mWho) {
    case Who::Administrator:
        return corvane::secondsToWait(mDatabase, mNow, GuardCount::Administrator);
    case Who::Nobody:
        return corvane::secondsToWait(mDatabase, mNow, GuardCount::UnknownUserIds);
    case Who::Account:
        break;
    }
    return mAccountWait;
}

bool LoginTry::passwordMatches(const QString &password) const
{
    // An unknown user id fails exactly as a wrong password does.
    return mWho != Who::Nobody && verifyPassword(mPasswordHash, password);
}

void LoginTry::recordFailure() const
{
    switch (mWho) {
    case Who::Administrator:
        recordFailedTry(mDatabase, mNow, GuardCount::Administrator);
        return;
    case Who::Nobody:
        // All unknown user ids share one count, so trying many different ids still builds one
        // growing wait.
        recordFailedTry(mDatabase, mNow, GuardCount::UnknownUserIds);
        return;
    case Who::Account:
        break;
    }
    // The row is looked up again by user id, and its count goes up by one and is stored.
    changeAccount(mDatabase, mAccount.userId,
                  [this](RowStore &users) { countFailure(users, accountTries, mNow); });
}

void LoginTry::recordSuccess() const
{
    if (mWho == Who::Administrator) {
        recordSuccessfulTry(mDatabase, mNow);
        return;
    }
    // A success by nobody changes nothing, since passwordMatches never succeeds for nobody.
    if (mWho != Who::Account)
        return;
    changeAccount(mDatabase, mAccount.userId, [this](RowStore &users) {
        clearFailures(users, accountTries);
        // Stored in UTC without milliseconds, in the same form as an account's creation time.
        users.setValue(u"lastlogin"_s, utc(mNow));
    });
}

} // namespace corvane
