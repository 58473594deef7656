#pragma once

#include "clock.h"

namespace corvane::testing {

// A clock that stands still until the test moves it.
class ManualClock : public Clock
{
public:
    QDateTime moment{QDate(2017, 12, 24), QTime(9, 0, 0)};

    QDateTime now() const override { return moment; }
    void set(const QDateTime &value) { moment = value; }
    void advance(int seconds) { moment = moment.addSecs(seconds); }
};

} // namespace corvane::testing
