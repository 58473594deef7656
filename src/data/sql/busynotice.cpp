/*
 * Counts nested notices in `depth` and calls the installed handler with true when the first
 * announced notice starts and with false when the last one ends. A notice for fewer than fewRows
 * rows never touches the count.
 */
#include "busynotice.h"

namespace corvane {

namespace {

constexpr int fewRows = 2000;

BusyNotice::Handler &handler()
{
    static BusyNotice::Handler installed;
    return installed;
}

int depth = 0;

} // namespace

void BusyNotice::setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}

BusyNotice::BusyNotice(int rows) : mAnnounced(rows < 0 || rows >= fewRows)
{
    if (mAnnounced && depth++ == 0 && handler())
        handler()(true);
}

BusyNotice::~BusyNotice()
{
    if (mAnnounced && --depth == 0 && handler())
        handler()(false);
}

} // namespace corvane
