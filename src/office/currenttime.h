#pragma once

#include <QDateTime>
#include <QString>

namespace corvane {

// The source of the current local time. Tests set their own.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // hh:mm:ss on the 24-hour clock.
    static QString timeText(const QDateTime &moment);
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace corvane
