#pragma once

namespace corvane {

struct AppContext;

// Refuses a try that comes before its wait is over (accessguard.h), telling
// the operator how many seconds remain. Returns whether it refused.
bool refuseEarlyTry(const AppContext &context, int secondsToWait);

} // namespace corvane
