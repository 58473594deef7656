#include "screen.h"

#include "datacontrol.h"
#include "failure.h"
#include "screenregistry.h"

#include <QCloseEvent>
#include <QMenuBar>

namespace corvane {

bool trap(Messages &messages, const TrapMessage &failure, const std::function<void()> &steps)
{
    try {
        steps();
        return true;
    } catch (const std::exception &error) {
        // A cause the operator can act on goes under the handler's message.
        const auto *known = dynamic_cast<const Failure *>(&error);
        const QString text = known && !known->explanation().isEmpty()
                                 ? failure.text + u'\n' + known->explanation()
                                 : failure.text;
        messages.show(text, failure.title, failure.style);
        if (failure.then)
            failure.then();
        if (failure.focus)
            failure.focus->setFocus();
        return false;
    }
}

void untrapped(Messages &messages, const std::function<void()> &steps)
{
    try {
        steps();
    } catch (const std::exception &failure) {
        messages.show(QString::fromUtf8(failure.what()), {}, MessageStyle::Warning);
    }
}

Screen::Screen(AppContext &context, const QString &name, const QString &title)
    : mContext(context), mName(name)
{
    setObjectName(name);
    setWindowTitle(title);
}

bool Screen::trap(const TrapMessage &failure, const std::function<void()> &steps)
{
    return corvane::trap(*mContext.messages, failure, steps);
}

void Screen::untrapped(const std::function<void()> &steps)
{
    corvane::untrapped(*mContext.messages, steps);
}

QAction *Screen::addMenuEntry(const QString &name, const QString &caption)
{
    QAction *entry = menuBar()->addAction(caption);
    entry->setObjectName(name);
    return entry;
}

void Screen::showReplacedData()
{
    for (DataControl *control : findChildren<DataControl *>()) {
        const bool newRow = control->isNewRow();
        const bool beforeFirst = !control->hasCurrentRow() && control->bof();
        const bool onLast = control->hasCurrentRow() && !newRow
                            && control->currentIndex() == control->recordCount() - 1;
        control->refresh();
        if (newRow)
            control->addNew();
        else if (beforeFirst)
            control->moveBeforeFirst();
        else if (onLast && control->recordCount() > 0)
            control->moveLast();
    }
}

void Screen::replaceWith(const QString &screen)
{
    mContext.screens->hide(mName);
    mContext.screens->show(screen);
}

// Closing the last window the operator can see ends the program, as "Exit"
// does: a process without a window would keep the database open for nobody.
void Screen::closeEvent(QCloseEvent *event)
{
    ScreenRegistry &screens = *mContext.screens;
    const bool lastVisible = screens.visibleNames() == QStringList{mName};
    if (!(lastVisible ? screens.mayCloseAll() : mayClose())) {
        event->ignore();
        return;
    }
    event->accept();
    screens.unload(mName);
}

} // namespace corvane
