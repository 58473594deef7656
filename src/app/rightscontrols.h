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

    static void begin(const QString &userId, Role role);
    static void end();
    // "Logged in as clerk (Records)", or that nobody is.
    static QString statusText();

signals:
    void changed();

private:
    Session() = default;
};

// Disables a control, or a menu entry, while the session's role lacks the
// right, its tooltip saying why; otherwise it is as its screen sets it. Its
// own tooltip comes back when the right does.
void requireRight(QWidget *control, Right right);
void requireRight(QAction *entry, Right right);

} // namespace corvane
