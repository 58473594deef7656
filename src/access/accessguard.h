#pragma once

#include <QDateTime>
#include <QStringList>

#include <functional>

namespace corvane {

struct AppContext;
class DataControl;
class Database;

// The one row of the access guard table (added when first needed). Readers
// and writers take its first row.
QStringList guardValues(const Database &database, const QStringList &fields);
// Runs the change on the guard row and stores it.
void changeGuard(const Database &database, const std::function<void(DataControl &)> &change);

// Wrong passwords and wrong answers slow guessing down: after five failures
// in a row each further try waits, 2 s after the fifth, doubling with each
// failure up to 5 minutes. The count lives in the database, so that a
// restart does not clear it and every workstation sharing the database
// sees it; a success clears it.
int waitAfterFailures(int failures);
int secondsToWait(const Database &database, const QDateTime &now);
void recordFailedTry(const Database &database, const QDateTime &now);
void recordSuccessfulTry(const Database &database);

// Refuses a try that comes before its wait is over, telling the operator
// how many seconds remain. Returns whether it refused.
bool refuseEarlyTry(const AppContext &context);

} // namespace corvane
