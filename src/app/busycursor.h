#pragma once

namespace corvane {

// While it lives, long work in the data layer (a full read of a large table)
// shows the wait cursor over every window until it is done.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();

    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace corvane
