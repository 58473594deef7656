#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvane {

class Database;
struct TableSchema;

// What a logged-in user may do follows from the role of the account, each
// role a fixed set of rights. Reading and printing need no right: every
// role reads everything it can reach.
enum class Role { Administrator, Payroll, Records, Viewer };

enum class Right {
    StoreEmployees, // register, change and delete employees and their documents
    MarkAttendance,
    SeePay,         // the salary calculator, the pay run, the payments
    StorePayments,
    ChangePayRules, // the rates and the designations
    RestoreBackup,
    ManageUsers,    // the Users window
    BackUp,         // a backup holds every account's password hash
};

namespace Rights {

QString roleName(Role role);
// A role by its name, in any case ("payroll" too); none for another name.
std::optional<Role> roleNamed(const QString &name);
QStringList roleNames();
// What the role may do, in words.
QString roleMay(Role role);
bool roleHas(Role role, Right right);

// The session: who is logged in and with what role, set by the login for
// the whole program (the change history names the same user). The windowed
// program starts logged out, and after a logout nothing a right guards is
// allowed until the next login, whatever window was left open. The command
// line never logs in and nothing restricts it: whoever can run it could
// change the database file anyway.
//
// A personal account's state as the session began (accountState) is read
// again in the transaction of every store: an account an Administrator has
// disabled, given another role or a new password since then ends its
// session there, and the store is refused and rolled back.
void beginSession(const QString &userId, Role role, const QByteArray &accountState = {});
void endSession();
// What a store compares for the user id's personal account: its role, whether
// it is active and its password, as one digest; empty when no account has the
// user id (the office's administrator, whose credentials change only behind
// the security questions of the login screen).
QByteArray accountState(const Database &database, const QString &userId);
// Called when a store ended the session that way (the windows follow it).
void onSessionEndedByStore(std::function<void()> notice);
// What the operator is told then.
QString accountChangedRefusal();
// As the command line runs: nobody logged in, and no role restricting.
void clearSession();
std::optional<Role> sessionRole();
// After a logout and before the first login of the windowed program.
bool loggedOut();
// The user id logged in, or empty.
QString sessionUser();

bool allowed(Right right);
// What the operator is told when the session's role lacks the right.
QString refusal(Right right);
// Throws Failure (NotAllowed, with refusal() as its explanation) when the
// session's role lacks the right.
void require(Right right);
// The right that storing into or deleting from this table takes, if any;
// the login's own tables (credentials, accounts, the guard) take none here:
// their functions say who may change them.
std::optional<Right> rightToStore(const TableSchema &table);
void requireToStore(const TableSchema &table);

} // namespace Rights

} // namespace corvane
