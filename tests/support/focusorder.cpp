/*
 * Walks a shown window's Tab chain with real key presses, records the control that holds the focus
 * after each press, and checks that the controls follow reading order on screen. `tabChain` folds
 * a focused inner part into the widget it is the focus proxy of, so a control made of parts is
 * recorded only once. `readingOrderFault` builds on `tabChain`. It compares each pair of
 * neighbours in the chain by their rectangles in the screen's coordinates.
 */
#include "focusorder.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace corvane::testing {

namespace {

// A date box takes the focus through its inner line edit: the control is
// the widget whose focus proxy that part is.
QWidget *controlOf(QWidget *focused)
{
    // Climbs while the parent uses the current widget as its focus proxy, and stops at the top or
    // at a parent that proxies elsewhere; a null input gives null.
    QWidget *control = focused;
    while (control && control->parentWidget() && control->parentWidget()->focusProxy() == control)
        control = control->parentWidget();
    return control;
}

QWidget *focusedControl()
{
    return controlOf(QApplication::focusWidget());
}

QString nameOf(const QWidget *control)
{
    // Falls back to the class name so a fault message still names an unnamed control.
    return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                           : control->objectName();
}

QRect placeOn(const QWidget *screen, const QWidget *control)
{
    // Maps into the screen's coordinates so controls under different parents compare on one plane.
    return QRect(control->mapTo(screen, QPoint(0, 0)), control->size());
}

bool inRowOf(const QRect &place, const QRect &other)
{
    // Inclusive test on the centre's y: a control spanning y 10..30 (centre 20) is in the row of
    // one spanning 15..25.
    return place.center().y() >= other.top() && place.center().y() <= other.bottom();
}

bool readsAfter(const QRect &previous, const QRect &next)
{
    // Checked both ways because a tall control can hold a short one's centre but not the reverse;
    // on one row, equal centre x counts as out of order.
    if (inRowOf(next, previous) || inRowOf(previous, next))
        return next.center().x() > previous.center().x();
    return next.center().y() > previous.center().y();
}

} // namespace

QList<QWidget *> tabChain(QWidget *screen)
{
    // Key clicks only reach an active window, so the chain is empty if activation never comes.
    screen->show();
    screen->activateWindow();
    if (!QTest::qWaitForWindowActive(screen))
        return {};
    // With no focus left over, the first Tab lands on the first control of the chain.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QTest::keyClick(screen, Qt::Key_Tab);

    QList<QWidget *> chain;
    QWidget *control = focusedControl();
    // Stops after one round, when Tab comes back to a control already listed, or when nothing
    // holds the focus.
    while (control && !chain.contains(control)) {
        chain << control;
        // A control of several parts takes a Tab per part before it lets go.
        for (int press = 0; press < 10 && focusedControl() == control; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // After ten presses a control that still holds the focus is seen again here and ends the
        // walk.
        control = focusedControl();
    }
    return chain;
}

QString readingOrderFault(QWidget *screen)
{
    const QList<QWidget *> chain = tabChain(screen);
    // Either the window never became active or no control took the focus.
    if (chain.isEmpty())
        return u"no control of %1 takes the focus"_s.arg(nameOf(screen));
    QStringList names;
    for (const QWidget *control : chain)
        names << nameOf(control);
    // Only the first out-of-order pair is reported, with the whole chain for context.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (!readsAfter(placeOn(screen, chain.at(i - 1)), placeOn(screen, chain.at(i))))
            return u"%1 comes before %2, out of reading order, in: %3"_s
                .arg(names.at(i - 1), names.at(i), names.join(u", "_s));
    }
    return {};
}

} // namespace corvane::testing
