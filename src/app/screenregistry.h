#pragma once

#include "appcontext.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

namespace corvane {

class Screen;

// The one instance of each screen, reached by its name. A screen is created
// and loaded on its first showing, stays loaded while hidden and is gone
// after unload. When no screen is shown any more after an unload, the
// hidden ones are unloaded too, allUnloaded() is emitted and the application
// ends.
class ScreenRegistry : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<Screen>(AppContext &)>;
    // Work of the whole office (a backup) that a screen offers in its menu
    // and runs by name, without knowing who does it.
    using Command = std::function<void(AppContext &, QWidget *parent)>;

    explicit ScreenRegistry(AppContext &context, QObject *parent = nullptr);
    ~ScreenRegistry() override;

    void add(const QString &name, Factory factory);
    void addCommand(const QString &name, Command command);
    void run(const QString &command, QWidget *parent);

    // Loads the screen if needed, then shows it and brings it to the front.
    // A failure while loading leaves the screen unloaded and is thrown on.
    Screen *show(const QString &name);
    void hide(const QString &name);
    void unload(const QString &name);
    // Ends the program: every screen goes, hidden ones too.
    void unloadAll();
    // Whether every loaded screen may go (each asks about unstored work).
    bool mayCloseAll() const;
    // Every loaded screen shows the data as the database now holds it.
    void showReplacedData();

    bool isLoaded(const QString &name) const;
    Screen *loaded(const QString &name) const;
    QStringList loadedNames() const;
    QStringList visibleNames() const;

    template<typename T>
    T *loaded(const QString &name) const { return qobject_cast<T *>(loaded(name)); }

signals:
    void screenLoaded(const QString &name);
    void screenShown(const QString &name);
    void screenUnloaded(const QString &name);
    void allUnloaded();

private:
    Screen *load(const QString &name);
    void closeUnadmitted();
    void showLogin();
    void endIfNothingShown();
    void activateLastShown();

    AppContext &mContext;
    QHash<QString, Factory> mFactories;
    QHash<QString, Command> mCommands;
    // The screens loaded, which the registry owns; one unloaded goes once
    // its own handler has returned.
    std::map<QString, std::unique_ptr<Screen>> mLoaded;
    // The screens in the order they were last shown, the latest last.
    QStringList mShownOrder;
};

} // namespace corvane
