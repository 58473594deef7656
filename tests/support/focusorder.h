#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace corvane::testing {

// The controls that Tab visits on a shown screen, once round, starting from
// the first one after the window itself, as the operator presses Tab. Only
// visible, enabled controls that take Tab focus are visited; a control made
// of parts (a date box) counts once, however many Tab presses it takes.
QList<QWidget *> tabChain(QWidget *screen);

// Empty when every control of the screen's Tab chain stands below the one
// before it, or on the same row to its right (reading order). Otherwise it
// names the first pair out of order and lists the whole chain.
QString readingOrderFault(QWidget *screen);

} // namespace corvane::testing
