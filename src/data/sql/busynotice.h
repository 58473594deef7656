#pragma once

#include <functional>

namespace corvane {

// Tells the application that the data layer is about to keep the one thread
// busy for a while (a full read of a large table, sorting a large grid), and
// when it is done. The application shows a busy cursor meanwhile; the data
// layer itself knows nothing of windows. Nested notices count as one.
class BusyNotice
{
public:
    using Handler = std::function<void(bool busy)>;
    static void setHandler(Handler handler);

    // rows: how many rows the work goes through, -1 when not known yet. Work
    // on a few rows passes too quickly for a busy cursor to help.
    explicit BusyNotice(int rows = -1);
    ~BusyNotice();

    BusyNotice(const BusyNotice &) = delete;
    BusyNotice &operator=(const BusyNotice &) = delete;

private:
    bool mAnnounced;
};

} // namespace corvane
