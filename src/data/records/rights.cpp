#include "rights.h"

#include "changehistory.h"
#include "failure.h"
#include "schema.h"

#include <atomic>
#include <iterator>

using namespace Qt::StringLiterals;

namespace corvane::Rights {

namespace {

// Beside the roles: nobody logged in, and nothing restricted or everything.
constexpr int unrestricted = -2;
constexpr int loggedOut = -1;

// Read by the data layer wherever a store is made; set by the login.
std::atomic<int> &currentRole()
{
    static std::atomic<int> role = unrestricted;
    return role;
}

constexpr unsigned bit(Right right)
{
    return 1u << int(right);
}

struct RoleRights
{
    Role role;
    const char16_t *name;
    unsigned rights;
};

// In the order of the enum, which indexes it.
const RoleRights roles[] = {
    {Role::Administrator, u"Administrator", ~0u},
    {Role::Payroll, u"Payroll",
     bit(Right::SeePay) | bit(Right::StorePayments) | bit(Right::ChangePayRules)},
    {Role::Records, u"Records", bit(Right::StoreEmployees) | bit(Right::MarkAttendance)},
    {Role::Viewer, u"Viewer", bit(Right::SeePay)},
};

QString &currentUser()
{
    static QString user;
    return user;
}

const RoleRights &rolesEntry(Role role)
{
    return roles[int(role)];
}

// What each right lets one do, as the refusal says it; in the order of the enum.
const char16_t *const doings[] = {
    u"register, change or delete employees", u"mark attendance",
    u"work with salaries and payments",      u"store payments",
    u"change the pay rules",                 u"restore a backup",
    u"manage the users",
};
static_assert(std::size(doings) == int(Right::ManageUsers) + 1);

QString doing(Right right)
{
    return QString::fromUtf16(doings[int(right)]);
}

} // namespace

QString roleName(Role role)
{
    return QString::fromUtf16(rolesEntry(role).name);
}

std::optional<Role> roleNamed(const QString &name)
{
    for (const RoleRights &entry : roles)
        if (name.compare(QString::fromUtf16(entry.name), Qt::CaseInsensitive) == 0)
            return entry.role;
    return std::nullopt;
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

void beginSession(const QString &userId, Role role)
{
    ChangeHistory::setUser(userId);
    currentUser() = userId;
    currentRole() = int(role);
}

void endSession()
{
    ChangeHistory::setUser({});
    currentUser().clear();
    currentRole() = loggedOut;
}

void clearSession()
{
    endSession();
    currentRole() = unrestricted;
}

QString sessionUser()
{
    return currentUser();
}

std::optional<Role> sessionRole()
{
    const int role = currentRole();
    return role < 0 ? std::nullopt : std::optional<Role>(Role(role));
}

bool allowed(Right right)
{
    const int role = currentRole();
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
    if (&table == &Schema::employees())
        return Right::StoreEmployees;
    if (&table == &Schema::payments())
        return Right::StorePayments;
    if (&table == &Schema::attendanceMarks())
        return Right::MarkAttendance;
    if (&table == &Schema::payRates() || &table == &Schema::designations())
        return Right::ChangePayRules;
    return std::nullopt;
}

void requireToStore(const TableSchema &table)
{
    if (const std::optional<Right> right = rightToStore(table))
        require(*right);
}

} // namespace corvane::Rights
