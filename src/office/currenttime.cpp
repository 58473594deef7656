/*
 * Formats a moment's time of day as 24-hour hours, minutes and seconds.
 */
#include "currenttime.h"

using namespace Qt::StringLiterals;

namespace corvane {

QString Clock::timeText(const QDateTime &moment)
{
    return moment.time().toString(u"HH:mm:ss"_s);
}

} // namespace corvane
