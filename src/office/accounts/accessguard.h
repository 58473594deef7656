#pragma once

#include <QDateTime>
#include <QStringList>

#include <functional>

namespace corvane {

class Database;
class RowStore;

// The one row of the access guard table (added when first needed). Readers
// and writers take its first row.
QStringList guardValues(const Database &database, const QStringList &fields);
// Runs the change on the guard row and stores it.
void changeGuard(const Database &database, const std::function<void(RowStore &)> &change);

// Wrong passwords and wrong answers slow guessing down: after five failures
// in a row each further try waits, 2 s after the fifth, doubling with each
// failure up to 5 minutes. The counts live in the database, so that a
// restart does not clear them and every workstation sharing the database
// sees them; a success clears its count.
int waitAfterFailures(int failures);

// A count of wrong tries in a row as a row keeps it: its fields' names.
struct TryFields
{
    QString failures;
    QString lastFailure;
};
// What the wait is now, for the row's current values.
int secondsToWait(const RowStore &row, const TryFields &fields, const QDateTime &now);
// Counts one more failure into the row, unstored.
void countFailure(RowStore &row, const TryFields &fields, const QDateTime &now);
// Clears the count in the row, unstored; whether there was one.
bool clearFailures(RowStore &row, const TryFields &fields);

// The counts the guard keeps: the office's administrator's (wrong passwords
// and wrong security answers together), and that of the user ids nobody
// has. Each account keeps its own (useraccounts.h), so that one clerk's
// typing mistakes do not slow down a colleague.
enum class GuardCount { Administrator, UnknownUserIds };
int secondsToWait(const Database &database, const QDateTime &now,
                  GuardCount count = GuardCount::Administrator);
void recordFailedTry(const Database &database, const QDateTime &now,
                     GuardCount count = GuardCount::Administrator);
// Clears the administrator's count; with a time, also notes it as the
// administrator's last login.
void recordSuccessfulTry(const Database &database, const QDateTime &loggedIn = {});
QString administratorLastLogin(const Database &database);

} // namespace corvane
