/*
 * Counts the failed tries in a row and the time of the last one in the single access guard row,
 * and turns them into a wait. recordFailedTry and recordSuccessfulTry write the row. secondsToWait
 * reads it back, so callers check the wait before they judge a try.
 */
#include "accessguard.h"

#include "appcontext.h"
#include "clock.h"
#include "datacontrol.h"
#include "messages.h"
#include "schema.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The fifth failure is the first to cost a wait.
constexpr int freeFailures = 5;
constexpr int firstWaitSeconds = 2;
constexpr int longestWaitSeconds = 5 * 60;

const QString failuresField = u"failures"_s;
const QString lastFailureField = u"lastfailure"_s;

} // namespace

// Without a row every field reads empty, which counts as zero failures and an invalid time.
QStringList guardValues(const Database &database, const QStringList &fields)
{
    const DataControl guard(database, Schema::accessGuard());
    QStringList values;
    for (const QString &field : fields)
        values << (guard.hasCurrentRow() ? guard.value(field) : QString());
    return values;
}

// The first use adds the row.
void changeGuard(const Database &database, const std::function<void(DataControl &)> &change)
{
    DataControl guard(database, Schema::accessGuard());
    if (!guard.hasCurrentRow())
        guard.addNew();
    change(guard);
    guard.update();
}

int waitAfterFailures(int failures)
{
    if (failures < freeFailures)
        return 0;
    // 5 failures wait 2 s, 6 wait 4 s, and 13 would wait 512 s but is held at 300. Capping the
    // doublings keeps the shift inside int for any count.
    const int doublings = std::min(failures - freeFailures, 16);
    return std::min(firstWaitSeconds << doublings, longestWaitSeconds);
}

int secondsToWait(const Database &database, const QDateTime &now)
{
    const QStringList values = guardValues(database, {failuresField, lastFailureField});
    const int wait = waitAfterFailures(values.at(0).toInt());
    const QDateTime lastFailure = QDateTime::fromString(values.at(1), Qt::ISODateWithMs);
    if (wait == 0 || !lastFailure.isValid())
        return 0;
    // A clock set back never makes the wait longer than its step.
    const qint64 remainingMs = now.msecsTo(lastFailure.addSecs(wait));
    // Rounds up, so 1500 ms left gives 2 s. A wait already over clamps to 0.
    return int(std::clamp<qint64>((remainingMs + 999) / 1000, 0, wait));
}

void recordFailedTry(const Database &database, const QDateTime &now)
{
    changeGuard(database, [&now](DataControl &guard) {
        guard.setValue(failuresField, QString::number(guard.value(failuresField).toInt() + 1));
        // Stored in UTC with milliseconds, the form that secondsToWait parses.
        guard.setValue(lastFailureField, now.toUTC().toString(Qt::ISODateWithMs));
    });
}

void recordSuccessfulTry(const Database &database)
{
    // Nothing is written when no failure is counted, so an ordinary success stores nothing.
    if (guardValues(database, {failuresField}).constFirst().toInt() == 0)
        return;
    changeGuard(database, [](DataControl &guard) {
        guard.setValue(failuresField, u"0"_s);
        guard.setValue(lastFailureField, {});
    });
}

bool refuseEarlyTry(const AppContext &context)
{
    const int seconds = secondsToWait(*context.database, context.clock->now());
    if (seconds == 0)
        return false;
    const QString wait = seconds == 1 ? u"1 second"_s : u"%1 seconds"_s.arg(seconds);
    context.messages->show(u"Too many wrong tries in a row. Please wait %1 before trying again."_s
                               .arg(wait));
    return true;
}

} // namespace corvane
