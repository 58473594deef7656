/*
 * Connects the data layer's session in Rights to the windows. Session is one process-wide QObject:
 * begin and end start or stop the session in Rights and then emit changed, and ended follows at
 * logout or when a store ends the session. admits and require answer for screens, and statusText
 * for a status line. Each requireRight overload hooks a widget or an action to changed, so its
 * enabled state and tooltip are worked out again on every change. The widget's helper also catches
 * the screen re-enabling it while the right is lacking.
 */
#include "rightscontrols.h"

#include "failure.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace corvane {

Session &Session::notices()
{
    // A function-local static, built on the first call and shared by every caller, so every
    // connection goes to this one object.
    static Session session;
    return session;
}

void Session::begin(const QString &userId, Role role, const QByteArray &accountState)
{
    Rights::beginSession(userId, role, accountState);
    // A store that finds the account changed has ended the session in the
    // data layer; the windows follow once its handler has returned.
    Rights::onSessionEndedByStore([] {
        // Queued on the Session object, so both signals come from the event loop after the store's
        // handler has finished rather than from inside it.
        QMetaObject::invokeMethod(
            &notices(),
            [] {
                emit notices().changed();
                emit notices().ended();
            },
            Qt::QueuedConnection);
    });
    emit notices().changed();
}

void Session::end()
{
    // Rights ends first, so listeners on changed, such as the screen registry closing unadmitted
    // screens, already see no session; ended then brings back the login.
    Rights::endSession();
    emit notices().changed();
    emit notices().ended();
}

bool Session::admits(std::optional<Right> right)
{
    if (right)
        return Rights::allowed(*right);
    return !Rights::loggedOut();
}

void Session::require(std::optional<Right> right)
{
    if (right) {
        Rights::require(*right);
        return;
    }
    // right is empty here, so this is only the logged-out test that admits makes.
    if (!admits(right))
        throw Failure(u"refused: nobody is logged in"_s, Failure::Kind::NotAllowed,
                      u"Nobody is logged in: log in first."_s);
}

QString Session::statusText()
{
    const std::optional<Role> role = Rights::sessionRole();
    if (!role)
        return u"Not logged in"_s;
    return u"Logged in as %1 (%2)"_s.arg(Rights::sessionUser(), Rights::roleName(*role));
}

namespace {

// Keeps a widget disabled while the right is lacking. What the screen sets
// meanwhile (a layout enabling its buttons) is remembered, and is what the
// widget shows once the right is there.
class WidgetRight : public QObject
{
public:
    WidgetRight(QWidget *control, Right right)
        : QObject(control), mControl(control), mRight(right), mToolTip(control->toolTip()),
          mWanted(!control->testAttribute(Qt::WA_ForceDisabled))
    {
        control->installEventFilter(this);
        connect(&Session::notices(), &Session::changed, this, &WidgetRight::apply);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // mApplying skips the EnabledChange that apply's own setEnabled causes, which would
        // otherwise overwrite mWanted with false.
        if (watched == mControl && event->type() == QEvent::EnabledChange && !mApplying) {
            mWanted = !mControl->testAttribute(Qt::WA_ForceDisabled);
            if (mWanted && !Rights::allowed(mRight))
                apply();
        }
        // Returns false, so the widget still receives every event.
        return false;
    }

private:
    void apply()
    {
        mApplying = true;
        const bool allowed = Rights::allowed(mRight);
        mControl->setEnabled(allowed && mWanted);
        mControl->setToolTip(allowed ? mToolTip : Rights::refusal(mRight));
        mApplying = false;
    }

    QWidget *mControl;
    Right mRight;
    QString mToolTip;
    bool mWanted;
    bool mApplying = false;
};

} // namespace

void requireRight(QWidget *control, Right right)
{
    // Parented to the control, so the helper and its connection end with it.
    new WidgetRight(control, right);
}

void requireRight(QAction *entry, Right right)
{
    const QString toolTip = entry->toolTip();
    auto apply = [entry, right, toolTip] {
        const bool allowed = Rights::allowed(right);
        entry->setEnabled(allowed);
        entry->setToolTip(allowed ? toolTip : Rights::refusal(right));
        entry->setStatusTip(allowed ? QString() : Rights::refusal(right));
    };
    // entry is the connection's context, so the lambda stops running once the action is destroyed.
    QObject::connect(&Session::notices(), &Session::changed, entry, apply);
    apply();
}

} // namespace corvane
