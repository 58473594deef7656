/*
 * Keeps the access guard's single row and turns counts of wrong tries in a row into a wait that
 * grows with each failure. guardValues and changeGuard read and store the row, adding it on the
 * first change. secondsToWait, countFailure and clearFailures work on any row through a TryFields
 * pair of field names, so account rows share the same rules. The functions that take a Database
 * open a fresh RowStore on each call, so every call sees what other workstations stored last.
 */
#include "accessguard.h"

#include "rowstore.h"
#include "schema.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The fifth failure gives the first wait. Traced through waitAfterFailures: 5 failures wait 2 s, 6
// wait 4 s, 12 wait 256 s, and 13 would wait 512 s but are capped at 300.
constexpr int freeFailures = 5;
constexpr int firstWaitSeconds = 2;
constexpr int longestWaitSeconds = 5 * 60;

const QString lastLoginField = u"lastlogin"_s;

TryFields guardFields(GuardCount count)
{
    if (count == GuardCount::UnknownUserIds)
        return {u"unknownfailures"_s, u"unknownlastfailure"_s};
    return {u"failures"_s, u"lastfailure"_s};
}

} // namespace

QStringList guardValues(const Database &database, const QStringList &fields)
{
    // Without a guard row each requested field reads as an empty string, so the list always has
    // one entry per field.
    const RowStore guard(database, Schema::accessGuard());
    QStringList values;
    for (const QString &field : fields)
        values << (guard.hasCurrentRow() ? guard.value(field) : QString());
    return values;
}

void changeGuard(const Database &database, const std::function<void(RowStore &)> &change)
{
    RowStore guard(database, Schema::accessGuard());
    if (!guard.hasCurrentRow())
        guard.addNew();
    change(guard);
    guard.update();
}

int waitAfterFailures(int failures)
{
    if (failures < freeFailures)
        return 0;
    // Capping the shift at 16 keeps 2 << doublings well within int for any count read from the
    // database.
    const int doublings = std::min(failures - freeFailures, 16);
    return std::min(firstWaitSeconds << doublings, longestWaitSeconds);
}

int secondsToWait(const RowStore &row, const TryFields &fields, const QDateTime &now)
{
    if (!row.hasCurrentRow())
        return 0;
    const int wait = waitAfterFailures(row.value(fields.failures).toInt());
    const QDateTime lastFailure = QDateTime::fromString(row.value(fields.lastFailure),
                                                        Qt::ISODateWithMs);
    // An empty or unreadable last failure, as clearFailures leaves it, means no wait whatever the
    // count.
    if (wait == 0 || !lastFailure.isValid())
        return 0;
    // A clock set back never makes the wait longer than its step.
    const qint64 remainingMs = now.msecsTo(lastFailure.addSecs(wait));
    // Rounds up to whole seconds, so 1 ms left still reports 1 s; a deadline already past gives a
    // negative remainder, which clamps to 0.
    return int(std::clamp<qint64>((remainingMs + 999) / 1000, 0, wait));
}

void countFailure(RowStore &row, const TryFields &fields, const QDateTime &now)
{
    row.setValue(fields.failures, QString::number(row.value(fields.failures).toInt() + 1));
    // Stored in UTC with milliseconds, the same format secondsToWait parses, so workstations in
    // different time zones read the same instant.
    row.setValue(fields.lastFailure, now.toUTC().toString(Qt::ISODateWithMs));
}

bool clearFailures(RowStore &row, const TryFields &fields)
{
    // A zero count leaves the row untouched and reports false, so the caller can skip the store.
    if (row.value(fields.failures).toInt() == 0)
        return false;
    row.setValue(fields.failures, u"0"_s);
    row.setValue(fields.lastFailure, {});
    return true;
}

int secondsToWait(const Database &database, const QDateTime &now, GuardCount count)
{
    return secondsToWait(RowStore(database, Schema::accessGuard()), guardFields(count), now);
}

void recordFailedTry(const Database &database, const QDateTime &now, GuardCount count)
{
    changeGuard(database, [&](RowStore &guard) { countFailure(guard, guardFields(count), now); });
}

void recordSuccessfulTry(const Database &database, const QDateTime &loggedIn)
{
    // This does not use changeGuard, because changeGuard always stores and this stores only when
    // something changed.
    RowStore guard(database, Schema::accessGuard());
    if (!guard.hasCurrentRow())
        guard.addNew();
    const bool cleared = clearFailures(guard, guardFields(GuardCount::Administrator));
    if (loggedIn.isValid())
        guard.setValue(lastLoginField, loggedIn.toUTC().toString(Qt::ISODate));
    // A success with nothing to clear or note writes nothing.
    if (cleared || loggedIn.isValid())
        guard.update();
}

QString administratorLastLogin(const Database &database)
{
    // guardValues returns one value for the one field; it is empty while no guard row exists.
    return guardValues(database, {lastLoginField}).constFirst();
}

} // namespace corvane
