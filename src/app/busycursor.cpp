/*
 * For the object's lifetime, BusyNotice's handler sets the wait cursor while busy and restores it
 * after; the destructor removes the handler.
 */
#include "busycursor.h"

#include "busynotice.h"

#include <QCursor>
#include <QGuiApplication>

namespace corvane {

BusyCursor::BusyCursor()
{
    BusyNotice::setHandler([](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

BusyCursor::~BusyCursor()
{
    BusyNotice::setHandler({});
}

} // namespace corvane
