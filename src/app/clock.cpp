/*
 * Creates the clock widgets that a screen lays out, then later sets them running.
 * createClockWidgets only creates and names the caption, the framed label and a timer.
 * runClockLabel fills in the label and starts the timer at one-second ticks.
 */
#include "clock.h"

#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace corvane {

void runClockLabel(QLabel *label, QTimer *timer, const Clock &clock)
{
    // The clock is captured by reference, so it must outlive the timer's connection.
    auto tick = [label, &clock] { label->setText(Clock::timeText(clock.now())); };
    tick();
    timer->setInterval(1000);
    // With the label as context, the connection ends when the label is destroyed.
    QObject::connect(timer, &QTimer::timeout, label, tick);
    timer->start();
}

} // namespace corvane

#include <QFrame>
#include <QHBoxLayout>

namespace corvane {

ClockWidgets createClockWidgets(QWidget *parent, const QString &frameName,
                                const QString &captionName, const QString &labelName,
                                const QString &timerName)
{
    ClockWidgets clock;
    clock.caption = new QLabel(u"Time :"_s, parent);
    clock.caption->setObjectName(captionName);
    clock.frame = new QFrame(parent);
    clock.frame->setObjectName(frameName);
    clock.label = new QLabel(u"00:00:00"_s, clock.frame);
    clock.label->setObjectName(labelName);
    clock.label->setAccessibleName(u"Time"_s);
    clock.label->setStyleSheet(u"QLabel { color: #8b0000; font-weight: bold; }"_s);
    auto *layout = new QHBoxLayout(clock.frame);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(clock.label);
    // Parented to the frame, the timer is destroyed with the frame and its label.
    clock.timer = new QTimer(clock.frame);
    clock.timer->setObjectName(timerName);
    return clock;
}

} // namespace corvane
