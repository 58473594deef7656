#include "screenregistry.h"

#include "failure.h"
#include "rightscontrols.h"
#include "screen.h"
#include "screennames.h"
#include "screenfit.h"
#include "textfont.h"

using namespace Qt::StringLiterals;

namespace corvane {

ScreenRegistry::ScreenRegistry(AppContext &context, QObject *parent)
    : QObject(parent), mContext(context)
{
    connect(&Session::notices(), &Session::changed, this, &ScreenRegistry::closeUnadmitted);
    connect(&Session::notices(), &Session::ended, this, &ScreenRegistry::showLogin);
}

// A window left open shows nothing of a session that has ended, nor what
// the role now logged in may not see.
void ScreenRegistry::closeUnadmitted()
{
    for (const QString &name : loadedNames())
        if (!loaded(name)->admitted())
            unload(name);
}

// A session ended under the windows (its account changed) goes back to the
// login, as the Logout does.
void ScreenRegistry::showLogin()
{
    const QString login = QString::fromUtf16(ScreenName::login);
    if (!mFactories.contains(login) || (isLoaded(login) && loaded(login)->isVisible()))
        return;
    hide(QString::fromUtf16(ScreenName::main));
    show(login);
}

ScreenRegistry::~ScreenRegistry() = default;

void ScreenRegistry::add(const QString &name, Factory factory)
{
    mFactories.insert(name, std::move(factory));
}

Screen *ScreenRegistry::load(const QString &name)
{
    const auto factory = mFactories.constFind(name);
    if (factory == mFactories.constEnd())
        throw Failure(u"no screen is called %1"_s.arg(name));
    std::unique_ptr<Screen> created = (*factory)(mContext);
    Screen *screen = created.get();
    mLoaded[name] = std::move(created);
    screen->load();
    emit screenLoaded(name);
    return screen;
}

void ScreenRegistry::addCommand(const QString &name, Command command)
{
    mCommands.insert(name, std::move(command));
}

void ScreenRegistry::run(const QString &command, QWidget *parent)
{
    const auto found = mCommands.constFind(command);
    if (found == mCommands.cend())
        throw Failure(u"no command %1"_s.arg(command));
    (*found)(mContext, parent);
}

Screen *ScreenRegistry::show(const QString &name)
{
    Screen *screen = loaded(name);
    if (!screen) {
        try {
            screen = load(name);
        } catch (...) {
            unload(name);
            throw;
        }
    }
    if (!screen->admitted()) {
        // Gone once the handler returns; the refusal says why.
        unload(name);
        screen->requireAdmitted();
    }
    drawTextsInTheirFonts(*screen);
    fitOnScreen(*screen);
    screen->show();
    // Again, now that the window system has put its frame around it.
    fitOnScreen(*screen);
    screen->raise();
    screen->activateWindow();
    mShownOrder.removeAll(name);
    mShownOrder.append(name);
    emit screenShown(name);
    return screen;
}

void ScreenRegistry::hide(const QString &name)
{
    if (Screen *screen = loaded(name)) {
        const bool hadTheKeys = screen->isActiveWindow();
        screen->hide();
        if (hadTheKeys)
            activateLastShown();
    }
}

void ScreenRegistry::unload(const QString &name)
{
    const auto found = mLoaded.find(name);
    if (found == mLoaded.end())
        return;
    std::unique_ptr<Screen> screen = std::move(found->second);
    mLoaded.erase(found);
    mShownOrder.removeAll(name);
    const bool hadTheKeys = screen->isActiveWindow();
    screen->hide();
    if (hadTheKeys)
        activateLastShown();
    // The screen may be unloading itself from one of its own handlers.
    screen.release()->deleteLater();
    emit screenUnloaded(name);
    // A handler may unload one screen and show the next (the launch screen
    // does): the program ends only if nothing is shown once it has finished.
    QMetaObject::invokeMethod(this, &ScreenRegistry::endIfNothingShown, Qt::QueuedConnection);
}

void ScreenRegistry::unloadAll()
{
    for (const QString &name : loadedNames())
        unload(name);
}

bool ScreenRegistry::mayCloseAll() const
{
    for (const auto &[name, screen] : mLoaded)
        if (!screen->mayClose())
            return false;
    return true;
}

void ScreenRegistry::showReplacedData()
{
    for (const auto &[name, screen] : mLoaded)
        screen->showReplacedData();
}

// Screens left hidden with no window shown (a payslip after printing, the
// main screen after logging out) would keep the program and the database
// open for nobody: they go too.
void ScreenRegistry::endIfNothingShown()
{
    if (loadedNames().isEmpty())
        emit allUnloaded();
    else if (visibleNames().isEmpty())
        unloadAll();
}

// When the window that had the keys goes, they go to the screen shown before
// it, as a window manager would do, but not every one does: a clerk who left
// a window by Escape types on in the screen below it without the mouse.
void ScreenRegistry::activateLastShown()
{
    for (auto name = mShownOrder.crbegin(); name != mShownOrder.crend(); ++name) {
        Screen *screen = loaded(*name);
        if (screen && screen->isVisible()) {
            screen->raise();
            screen->activateWindow();
            return;
        }
    }
}

bool ScreenRegistry::isLoaded(const QString &name) const
{
    return loaded(name) != nullptr;
}

Screen *ScreenRegistry::loaded(const QString &name) const
{
    const auto found = mLoaded.find(name);
    return found == mLoaded.end() ? nullptr : found->second.get();
}

QStringList ScreenRegistry::loadedNames() const
{
    QStringList names;
    for (const auto &[name, screen] : mLoaded)
        names << name;
    return names;
}

QStringList ScreenRegistry::visibleNames() const
{
    QStringList names;
    for (const auto &[name, screen] : mLoaded)
        if (screen->isVisible())
            names << name;
    return names;
}

} // namespace corvane
