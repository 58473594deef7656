#pragma once

#include "currenttime.h"

#include <QString>

class QLabel;
class QTimer;

namespace corvane {

// Shows the clock's time in the label at once and then on every tick of the
// timer (every second), whether the screen is visible or not.
void runClockLabel(QLabel *label, QTimer *timer, const Clock &clock);

} // namespace corvane

class QFrame;
class QWidget;

namespace corvane {

// The caption "Time :", the frame and its clock label "00:00:00" (bold, dark
// red) and the timer, named as each screen names them.
struct ClockWidgets
{
    QLabel *caption;
    QFrame *frame;
    QLabel *label;
    QTimer *timer;
};

ClockWidgets createClockWidgets(QWidget *parent, const QString &frameName,
                                const QString &captionName, const QString &labelName,
                                const QString &timerName);

} // namespace corvane
