/*
 * Holds the process-wide session (role, user id and a digest of the account) in function-local
 * statics, and answers from the fixed roles table which rights each role holds. beginSession fills
 * the session and installs requireAccountUnchanged as the Database write check; endSession empties
 * it and marks nobody logged in, and clearSession then lifts every restriction. allowed, refusal
 * and require read the current role: unrestricted passes every right, nobodyLoggedIn none.
 * rightToStore maps a table schema, by its address, to the right that storing into it takes.
 */
#include "rights.h"

#include "changehistory.h"
#include "database.h"
#include "failure.h"
#include "schema.h"
#include "sqlrun.h"

#include <QCryptographicHash>

#include <atomic>
#include <iterator>

using namespace Qt::StringLiterals;

namespace corvane::Rights {

namespace {

// Beside the roles: nobody logged in, and nothing restricted or everything.
constexpr int unrestricted = -2;
// Both values lie below every Role index, so the role >= 0 and role < 0 tests treat them as no
// role.
constexpr int nobodyLoggedIn = -1;

// Read by the data layer wherever a store is made; set by the login.
std::atomic<int> &currentRole()
{
    // Starts unrestricted, so nothing is refused until beginSession or endSession runs; atomic so
    // each read sees a whole value.
    static std::atomic<int> role = unrestricted;
    return role;
}

constexpr unsigned bit(Right right)
{
    // The Right's enum value is the bit index: StoreEmployees (0) gives 1, BackUp (7) gives 128,
    // which fits in the unsigned mask.
    return 1u << int(right);
}

struct RoleRights
{
    Role role;
    const char16_t *name;
    unsigned rights;
    // What the role may do, as the Users window and the README list it.
    const char16_t *may;
};

// In the order of the enum, which indexes it.
const RoleRights roles[] = {
    {Role::Administrator, u"Administrator", ~0u,
     u"everything: the employees, attendance, payments and the pay rules, backups and "
     u"restores, and the Users window"},
    {Role::Payroll, u"Payroll",
     bit(Right::SeePay) | bit(Right::StorePayments) | bit(Right::ChangePayRules)
         | bit(Right::BackUp),
     u"the salary calculator, the pay run, payments and payslips, the pay rules and backups; "
     u"reads the employees"},
    {Role::Records, u"Records", bit(Right::StoreEmployees) | bit(Right::MarkAttendance),
     u"register, change and delete employees and their documents, mark attendance, the grid "
     u"and the report; no payments (a payment's history without amounts) and no backups"},
    {Role::Viewer, u"Viewer", bit(Right::SeePay),
     u"read and print everything, payments too; stores and deletes nothing, and makes no "
     u"backup"},
};

QString &currentUser()
{
    static QString user;
    return user;
}

QByteArray &currentAccountState()
{
    static QByteArray state;
    return state;
}

std::function<void()> &sessionEndedNotice()
{
    // Empty until onSessionEndedByStore sets it, which is why requireAccountUnchanged tests it
    // before calling.
    static std::function<void()> notice;
    return notice;
}

const RoleRights &rolesEntry(Role role)
{
    // Indexes by the enum's value with no bounds check, so roles must list every Role in enum
    // order.
    return roles[int(role)];
}

// What each right lets one do, as the refusal says it; in the order of the enum.
const char16_t *const doings[] = {
    u"register, change or delete employees", u"mark attendance",
    u"work with salaries and payments",      u"store payments",
    u"change the pay rules",                 u"restore a backup",
    u"manage the users",                     u"back up the database",
};
// Keeps one phrase per Right, so doing() cannot read past the array once a Right is added without
// its phrase.
static_assert(std::size(doings) == int(Right::BackUp) + 1);

QString doing(Right right)
{
    return QString::fromUtf16(doings[int(right)]);
}

// In the transaction of every store while someone is logged in: the
// account as it stands now against the account as it logged in.
void requireAccountUnchanged(const Database &database)
{
    // Nothing to check when nobody is logged in, no role restricts, or the session began with an
    // empty state.
    if (currentRole() < 0 || currentAccountState().isEmpty())
        return;
    if (accountState(database, currentUser()) == currentAccountState())
        return;
    // Copied before endSession clears the user, for the message below.
    const QString userId = currentUser();
    // The session ends before the throw, so the notice's windows already see it logged out when
    // they follow it.
    endSession();
    if (sessionEndedNotice())
        sessionEndedNotice()();
    throw Failure(u"the account %1 was changed since its login: its session ended"_s.arg(userId),
                  Failure::Kind::NotAllowed, accountChangedRefusal());
}

} // namespace

QString roleName(Role role)
{
    return QString::fromUtf16(rolesEntry(role).name);
}

std::optional<Role> roleNamed(const QString &name)
{
    // Case-insensitive, so "payroll" and "PAYROLL" both give Role::Payroll.
    for (const RoleRights &entry : roles)
        if (name.compare(QString::fromUtf16(entry.name), Qt::CaseInsensitive) == 0)
            return entry.role;
    return std::nullopt;
}

QString roleMay(Role role)
{
    return QString::fromUtf16(rolesEntry(role).may);
}

QStringList roleNames()
{
    QStringList names;
    for (const RoleRights &entry : roles)
        names << QString::fromUtf16(entry.name);
    return names;
}

bool roleHas(Role role, Right right)
{
    return (rolesEntry(role).rights & bit(right)) != 0;
}

void beginSession(const QString &userId, Role role, const QByteArray &accountState)
{
    // The change history names the same user as the session from here on.
    ChangeHistory::setUser(userId);
    currentUser() = userId;
    currentAccountState() = accountState;
    currentRole() = int(role);
    // Installs the check that every write transaction runs while this session lasts.
    Database::setWriteCheck(requireAccountUnchanged);
}

void endSession()
{
    ChangeHistory::setUser({});
    currentUser().clear();
    currentAccountState().clear();
    // Unlike unrestricted, this refuses every right until the next login.
    currentRole() = nobodyLoggedIn;
}

QByteArray accountState(const Database &database, const QString &userId)
{
    const QSqlDatabase db = database.connection();
    QStringList fields;
    for (const QString &field : {u"role"_s, u"active"_s, u"mustchange"_s, u"password"_s})
        fields << quotedName(db, field);
    QSqlQuery row = runSql(db,
                           u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(
                               fields.join(u", "_s), quotedName(db, Schema::users().name),
                               quotedName(db, u"uid"_s)),
                           {userId});
    // An account that has since been deleted gives empty here, which differs from the state of its
    // login, so its session ends at its next store.
    if (!row.next())
        return {};
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (int field = 0; field < fields.size(); ++field) {
        digest.addData(row.value(field).toString().toUtf8());
        // A NUL byte after each field keeps the boundaries, so fields "ab","c" and "a","bc" give
        // different digests.
        digest.addData(QByteArrayView("\0", 1));
    }
    return digest.result();
}

void onSessionEndedByStore(std::function<void()> notice)
{
    sessionEndedNotice() = std::move(notice);
}

QString accountChangedRefusal()
{
    return u"Your account was changed by an Administrator; log in again."_s;
}

void clearSession()
{
    endSession();
    // Overrides the nobodyLoggedIn that endSession just set.
    currentRole() = unrestricted;
}

QString sessionUser()
{
    return currentUser();
}

std::optional<Role> sessionRole()
{
    const int role = currentRole();
    // Both negative markers give none.
    return role < 0 ? std::nullopt : std::optional<Role>(Role(role));
}

bool loggedOut()
{
    return currentRole() == nobodyLoggedIn;
}

bool allowed(Right right)
{
    const int role = currentRole();
    // nobodyLoggedIn fails both tests, so a logged-out session is refused every right.
    return role == unrestricted || (role >= 0 && roleHas(Role(role), right));
}

QString refusal(Right right)
{
    const std::optional<Role> role = sessionRole();
    if (!role)
        return u"Nobody is logged in: log in to %1."_s.arg(doing(right));
    return u"Your role (%1) does not allow you to %2."_s.arg(roleName(*role), doing(right));
}

void require(Right right)
{
    if (!allowed(right))
        throw Failure(u"refused to %1: the role lacks the right"_s.arg(doing(right)),
                      Failure::Kind::NotAllowed, refusal(right));
}

std::optional<Right> rightToStore(const TableSchema &table)
{
    // Compares addresses, so only the Schema functions' own objects match; a copy of a schema
    // takes no right.
    if (&table == &Schema::employees())
        return Right::StoreEmployees;
    // Whoever pays sends the payslips.
    if (&table == &Schema::payments() || &table == &Schema::mailLog())
        return Right::StorePayments;
    if (&table == &Schema::attendanceMarks())
        return Right::MarkAttendance;
    if (&table == &Schema::payRates() || &table == &Schema::designations()
        || &table == &Schema::statutoryRates() || &table == &Schema::taxSlabs()
        || &table == &Schema::incomeTaxYears() || &table == &Schema::incomeTaxSlabs())
        return Right::ChangePayRules;
    // Any other table needs no right here, so requireToStore lets it through.
    return std::nullopt;
}

void requireToStore(const TableSchema &table)
{
    if (const std::optional<Right> right = rightToStore(table))
        require(*right);
}

} // namespace corvane::Rights
