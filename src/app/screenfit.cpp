#include "screenfit.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace corvane {

namespace {

QRect availableArea(const QMainWindow &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The window's content moves into a scroll area, which takes whatever room
// there is; the content keeps its own objects, names and focus order.
void scrollContent(QMainWindow &window)
{
    QWidget *content = window.centralWidget();
    if (!content || qobject_cast<QScrollArea *>(content))
        return;
    window.takeCentralWidget();
    auto *scroll = new QScrollArea(&window);
    scroll->setObjectName(content->objectName() + QStringLiteral("scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    window.setCentralWidget(scroll);
}

} // namespace

void fitOnScreen(QMainWindow &window)
{
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    // The frame the window system draws around the window, once it is known.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    const QSize room = area.size() - frame;
    const QSize needed = window.minimumSizeHint().expandedTo(window.minimumSize());
    if (needed.width() > room.width() || needed.height() > room.height())
        scrollContent(window);
    window.resize(window.size().boundedTo(room));
    QRect placed(window.frameGeometry().topLeft(), window.size() + frame);
    if (!area.contains(placed)) {
        placed.moveCenter(area.center());
        placed.moveTopLeft({std::max(placed.left(), area.left()), std::max(placed.top(), area.top())});
        window.move(placed.topLeft());
    }
}

} // namespace corvane
