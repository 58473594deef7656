#pragma once

#include "appcontext.h"
#include "diagnosticlog.h"
#include "messages.h"
#include "rights.h"

#include <QKeySequence>
#include <QMainWindow>

#include <functional>
#include <optional>

class QAbstractButton;
class QAbstractItemModel;
class QLabel;
class QPushButton;
class QTableView;

namespace corvane {

// What a handler shows when one of its steps fails, and where the focus goes.
struct TrapMessage
{
    QString text;
    QString title;
    MessageStyle style = MessageStyle::Information;
    QWidget *focus = nullptr;
    // Runs after the message, before the focus moves (to empty a box, say).
    std::function<void()> then = {};
};

// Runs a handler's steps; on the first failure the rest are skipped, the
// failure goes into the diagnostic log with its reason, the handler's one
// message is shown (with the failure's explanation for the operator on a
// second line, when it has one) and the focus moves as it says. Nothing is
// undone. Returns whether every step ran.
bool trap(Messages &messages, const TrapMessage &failure, const std::function<void()> &steps);

// Runs a handler that has no failure message of its own (a load step, a
// timer tick): a failure is logged and shown with its own reason instead of
// ending the program.
void untrapped(Messages &messages, const std::function<void()> &steps);

// Gives a button the platform's key for its action, and names the key in
// its tooltip; a hidden or disabled button's key does nothing.
void giveStandardKey(QAbstractButton *button, QKeySequence::StandardKey key);

// A push button under its name, which a screen reader calls by its caption
// without the '&' that marks its Alt key, or by the name given for it.
QPushButton *namedButton(QWidget *parent, const QString &name, const QString &caption,
                         const QString &accessibleName = {});

// A label under its name.
QLabel *namedLabel(QWidget *parent, const QString &name, const QString &text = {});

// A read-only table of a few short columns, each as wide as its caption or
// its widest value, whose lines are picked one at a time.
QTableView *pickingTable(QWidget *parent, QAbstractItemModel *model, const QString &name,
                         const QString &accessibleName);

// Base of every screen: one window, created on its first showing, whose load
// step runs once per loading. Closing the window unloads the screen.
class Screen : public QMainWindow
{
    Q_OBJECT

public:
    Screen(AppContext &context, const QString &name, const QString &title);

    const QString &name() const { return mName; }

    // The load step; the registry runs it once after creating the screen.
    virtual void load() {}
    // Asked before the screen goes away with the operator's work (its window
    // closed, the program ending): false keeps it.
    virtual bool mayClose() { return true; }
    // After the data was replaced underneath (a restore): every row store
    // of the screen reads its table again; one that stood before its first
    // row, on its last row or on a new row stands there again.
    virtual void showReplacedData();
    // Narrows the screen to one subject (an employee's id), for a screen
    // reached by its name from another; the others show everything.
    virtual void showFor(const QString &subject) { Q_UNUSED(subject); }
    // Whether the session in force lets this screen show and act (see
    // showOnlyInSession).
    bool admitted() const;
    // Throws the refusal when it does not.
    void requireAdmitted() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    // What Escape does: the window closes. A screen that took the main
    // screen's place goes back to it instead, so that leaving it by the
    // keyboard never leaves the program without a window.
    virtual void leave() { close(); }
    // Adds an entry to the screen's menu bar; menu entries bear their role as
    // name. The caption marks its Alt key with '&', which the operator and a
    // screen reader never see; the keys also trigger it from anywhere in the window.
    QAction *addMenuEntry(const QString &name, const QString &caption,
                          const QList<QKeySequence> &keys = {});
    // Hides this screen and shows the other one (loading it if need be).
    void replaceWith(const QString &screen);
    // As the free functions, logged under this screen's name and the
    // control whose signal runs the handler.
    bool trap(const TrapMessage &failure, const std::function<void()> &steps);
    void untrapped(const std::function<void()> &steps);
    // A screen that shows what a session may see (the office's records, or
    // what a right guards) shows only while the session in force admits
    // it: it closes at Logout, and at a login whose role lacks the right;
    // every handler under trap checks it again at the moment it runs.
    void showOnlyInSession(std::optional<Right> right = std::nullopt);
    // For a screen where passwords or security answers are typed.
    void withholdReasonsFromTheLog() { mLoggedReasons = DiagnosticLog::Reason::Withheld; }

    AppContext &mContext;

private:
    QString handlerPlace() const;

    QString mName;
    bool mNeedsSession = false;
    std::optional<Right> mRight;
    DiagnosticLog::Reason mLoggedReasons = DiagnosticLog::Reason::Kept;
};

} // namespace corvane
