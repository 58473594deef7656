#pragma once

#include "rights.h"

#include <QObject>

class QAction;
class QWidget;

namespace corvane {

// The session as the windows follow it: the login begins it, the logout
// ends it (Rights keeps it for the data layer, which refuses what the role
// lacks), and every control that takes a right follows at once.
class Session : public QObject
{
    Q_OBJECT

public:
    static Session &notices();

    // The account's state as it logs in (Rights::accountState), which every
    // store checks; empty for the office's administrator.
    static void begin(const QString &userId, Role role, const QByteArray &accountState = {});
    static void end();
    // Whether a window that needs the session (and the right, if any) may
    // show and act now: someone is logged in with it, or, as on the command
    // line and before any login, nothing is restricted.
    static bool admits(std::optional<Right> right);
    // Throws the refusal when it does not.
    static void require(std::optional<Right> right);
    // "Logged in as clerk (Records)", or that nobody is.
    static QString statusText();

signals:
    void changed();
    // Logout, or an account changed under its session by an Administrator:
    // the windows of the session close.
    void ended();

private:
    Session() = default;
};

// Disables a control, or a menu entry, while the session's role lacks the
// right, its tooltip saying why; otherwise it is as its screen sets it. Its
// own tooltip comes back when the right does.
void requireRight(QWidget *control, Right right);
void requireRight(QAction *entry, Right right);

} // namespace corvane
