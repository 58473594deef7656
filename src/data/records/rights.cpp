#include "rights.h"

#include "changehistory.h"
#include "failure.h"
#include "schema.h"

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace corvane::Rights {

namespace {

constexpr int noSession = -1;

// Read by the data layer wherever a store is made; set by the login.
std::atomic<int> &currentRole()
{
    static std::atomic<int> role = noSession;
    return role;
}

struct RoleRights
{
    Role role;
    const char16_t *name;
    std::initializer_list<Right> rights;
};

// In the order of the enum, which indexes it.
const RoleRights roles[] = {
    {Role::Administrator, u"Administrator",
     {Right::StoreEmployees, Right::MarkAttendance, Right::SeePay, Right::StorePayments,
      Right::ChangePayRules, Right::RestoreBackup, Right::ManageUsers}},
    {Role::Payroll, u"Payroll", {Right::SeePay, Right::StorePayments, Right::ChangePayRules}},
    {Role::Records, u"Records", {Right::StoreEmployees, Right::MarkAttendance}},
    {Role::Viewer, u"Viewer", {Right::SeePay}},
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

// What the right lets one do, as the refusal says it.
QString doing(Right right)
{
    switch (right) {
    case Right::StoreEmployees:
        return u"register, change or delete employees"_s;
    case Right::MarkAttendance:
        return u"mark attendance"_s;
    case Right::SeePay:
        return u"work with salaries and payments"_s;
    case Right::StorePayments:
        return u"store payments"_s;
    case Right::ChangePayRules:
        return u"change the pay rules"_s;
    case Right::RestoreBackup:
        return u"restore a backup"_s;
    case Right::ManageUsers:
        break;
    }
    return u"manage the users"_s;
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
    const auto &rights = rolesEntry(role).rights;
    return std::find(rights.begin(), rights.end(), right) != rights.end();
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
    currentRole() = noSession;
}

QString sessionUser()
{
    return currentUser();
}

std::optional<Role> sessionRole()
{
    const int role = currentRole();
    return role == noSession ? std::nullopt : std::optional<Role>(Role(role));
}

bool allowed(Right right)
{
    const std::optional<Role> role = sessionRole();
    return !role || roleHas(*role, right);
}

QString refusal(Right right)
{
    const std::optional<Role> role = sessionRole();
    return u"Your role (%1) does not allow you to %2."_s.arg(
        role ? roleName(*role) : QString(), doing(right));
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
