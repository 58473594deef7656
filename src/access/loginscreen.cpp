/*
 * Builds the login window with a key picture, a clock, user id and password boxes, Login and Exit
 * buttons and a menu for the credential change and a refresh. A login reads the account through
 * LoginTry and checks it in a fixed order: the wait set by earlier failures, then the user id,
 * then the password, then whether the account is active. Each failed check ends the handler. A
 * passing try clears the boxes and either sends an account marked mustChange to the new-password
 * screen or begins a Session and replaces this screen with the main one. Each handler wraps its
 * work in trap together with a failure message.
 */
#include "loginscreen.h"

#include "accessguard.h"
#include "earlytry.h"
#include "clock.h"
#include "credentials.h"
#include "datacontrol.h"
#include "failure.h"
#include "keypicture.h"
#include "passwordbox.h"
#include "rightscontrols.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"
#include "useraccounts.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace corvane {

LoginScreen::LoginScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::login), u"Corvane / Login"_s)
{
    withholdReasonsFromTheLog();
    // Only unloadSixScreens uses this store, refreshing it before the screens are unloaded.
    mEmployees = new DataControl(*context.database, Schema::employees(), this);
    mEmployees->setObjectName(u"Adodc1"_s);
    buildForm();
    buildMenu();
    resize(520, 300);
}

void LoginScreen::buildForm()
{
    auto *central = new QWidget(this);
    auto *columns = new QHBoxLayout(central);
    columns->setContentsMargins(24, 16, 24, 24);

    auto *keys = new QLabel(central);
    keys->setObjectName(u"imgkeys"_s);
    // Asked for 120 pixels, keyPicture scales its 96-unit design by 120 / 96 = 1.25.
    keys->setPixmap(keyPicture(120));
    keys->setAccessibleName(u"Keys"_s);
    columns->addWidget(keys, 0, Qt::AlignTop);

    auto *right = new QVBoxLayout;
    // The clock is only created and named here; load starts it ticking.
    const ClockWidgets clock = createClockWidgets(central, u"frmclock"_s, u"lbltime"_s,
                                                  u"lblclock"_s, u"Timer0"_s);
    mClock = clock.label;
    mClockTimer = clock.timer;
    auto *clockRow = new QHBoxLayout;
    clockRow->addStretch();
    clockRow->addWidget(clock.caption);
    clockRow->addWidget(clock.frame);
    right->addLayout(clockRow);

    auto *form = new QFormLayout;
    // The accessible name drops the caption's last two characters, so "User Id :" becomes "User
    // Id". The box is returned so the caller can keep it.
    auto addField = [&](const QString &labelName, const QString &caption, const QString &boxName) {
        auto *label = new QLabel(caption, central);
        label->setObjectName(labelName);
        auto *box = new QLineEdit(central);
        box->setObjectName(boxName);
        box->setAccessibleName(caption.chopped(2));
        label->setBuddy(box);
        form->addRow(label, box);
        return box;
    };
    mUserId = addField(u"lbluid"_s, u"User Id :"_s, u"txtuid"_s);
    mPassword = addField(u"lblpass"_s, u"Password :"_s, u"txtpass"_s);
    maskAsPassword(mPassword);
    right->addSpacing(12);
    right->addLayout(form);

    auto *buttons = new QHBoxLayout;
    mLogin = namedButton(central, u"btnlogin"_s, u"Login"_s);
    mLogin->setDefault(true);
    mExit = namedButton(central, u"btnexit"_s, u"Exit"_s);
    buttons->addStretch();
    buttons->addWidget(mLogin);
    buttons->addWidget(mExit);
    right->addLayout(buttons);
    right->addStretch();
    columns->addLayout(right, 1);

    setCentralWidget(central);
    setTabOrder(mUserId, mPassword);
    setTabOrder(mPassword, mLogin);
    setTabOrder(mLogin, mExit);
    mUserId->setFocus();

    connect(mLogin, &QPushButton::clicked, this, &LoginScreen::login);
    connect(mExit, &QPushButton::clicked, this, &LoginScreen::exitApplication);
    // Return in either box clicks Login, so Enter from any field runs the same checks as the
    // button.
    connect(mUserId, &QLineEdit::returnPressed, mLogin, &QPushButton::click);
    connect(mPassword, &QLineEdit::returnPressed, mLogin, &QPushButton::click);
}

void LoginScreen::buildMenu()
{
    // In a Qt caption "&&" shows one ampersand, while the single "&" before C marks the shortcut
    // letter.
    connect(addMenuEntry(u"changeuidnpass"_s, u"&Change User id && Password"_s), &QAction::triggered,
            this, &LoginScreen::openCredentialChange);
    connect(addMenuEntry(u"refresh"_s, u"&Refresh"_s,
                                 QKeySequence::keyBindings(QKeySequence::Refresh)), &QAction::triggered, this,
            &LoginScreen::refreshCredentials);
}

void LoginScreen::load()
{
    // The timer was only created in buildForm; this call shows the time at once and starts the
    // one-second ticks.
    runClockLabel(mClock, mClockTimer, *mContext.clock);
}

void LoginScreen::login()
{
    trap({u"Something went wrong close application & restart"_s, {}}, [this] {
        const QString userId = mUserId->text();
        const QString password = mPassword->text();
        // Read at every try: a change made elsewhere counts at once.
        const LoginTry attempt(*mContext.database, userId, mContext.clock->now());
        // A try that comes before the wait has run out ends here, before the user id or password
        // is looked at, and this handler records no failure for it.
        if (refuseEarlyTry(mContext, attempt.secondsToWait()))
            return;
        // The user id is checked before the password, so an unknown id is reported without judging
        // the password.
        if (!attempt.knowsUser()) {
            refuse(attempt, mUserId, userId, u"Incorrect user id"_s, u"Insert User id"_s);
            return;
        }
        if (!attempt.passwordMatches(password)) {
            refuse(attempt, mPassword, password, u"Incorrect Password"_s, u"Insert Password"_s);
            return;
        }
        const UserAccount &account = attempt.account();
        // A disabled account with the right password records neither a failure nor a success. Only
        // the password box is emptied.
        if (!account.active) {
            mContext.messages->show(u"The account %1 is disabled. Ask the office's administrator "
                                    "to enable it."_s.arg(userId),
                                    u"login failed"_s);
            mPassword->clear();
            return;
        }
        // A success is recorded only after every check has passed.
        attempt.recordSuccess();
        mUserId->clear();
        mPassword->clear();
        mUserId->setFocus();
        // The login screen is hidden, not replaced. No Session begins here:
        // NewPasswordScreen::save begins it once a new password is stored.
        if (account.mustChange) {
            mContext.screens->hide(name());
            mContext.screens->show(QString::fromUtf16(ScreenName::newPassword))->showFor(userId);
            return;
        }
        // The session carries the account's role and the rights read for this user id at this
        // moment.
        Session::begin(userId, account.role, Rights::accountState(*mContext.database, userId));
        replaceWith(QString::fromUtf16(ScreenName::main));
    });
}

// A typed value that is wrong counts as a failed try of whoever the user id
// names, and is emptied; a missing one is asked for.
void LoginScreen::refuse(const LoginTry &attempt, QLineEdit *box, const QString &typed,
                         const QString &incorrect, const QString &missing)
{
    // Example: an empty user id shows "Insert User id", records nothing and leaves the box as it
    // is. The id "bob" with no such account records a failure for "bob", shows "Incorrect user id"
    // and empties the box. Either way the focus returns to the box.
    if (!typed.isEmpty()) {
        attempt.recordFailure();
        mContext.messages->show(incorrect, u"login failed"_s);
        box->clear();
    } else {
        mContext.messages->show(missing, u"Massage"_s);
    }
    box->setFocus();
}

// Every try reads the credentials anew; "Refresh" still tells when the
// database cannot be read.
void LoginScreen::refreshCredentials()
{
    // The credentials that are read are not kept. The call only shows whether the database can be
    // read, and trap gets the message for a failure.
    trap({u"Failed to refresh"_s, {}}, [this] { credentialsInForce(*mContext.database); });
}

void LoginScreen::openCredentialChange()
{
    trap({u"Window not found"_s, {}}, [this] {
        mContext.screens->show(QString::fromUtf16(ScreenName::changeCredentials));
    });
}

void LoginScreen::unloadSixScreens()
{
    // The employees store is refreshed before the six screens are unloaded.
    mEmployees->refresh();
    namespace N = ScreenName;
    for (const char16_t *screen : {N::launch, N::login, N::main, N::changeCredentials, N::salary,
                                   N::attendance})
        mContext.screens->unload(QString::fromUtf16(screen));
}

// The one handler that repeats its steps: after the message it runs them
// again with no trap, and a second failure ends the program at once.
void LoginScreen::exitApplication()
{
    // Unstored work on a hidden screen is asked about before it is dropped.
    if (Screen *main = mContext.screens->loaded(QString::fromUtf16(ScreenName::main));
        main && !main->mayClose())
        return;
    // A true result from trap ends the handler here. Otherwise the unload runs once more below,
    // outside trap.
    if (trap({u"Closing Application Forcefully"_s, {}}, [this] { unloadSixScreens(); }))
        return;
    try {
        unloadSixScreens();
    } catch (const std::exception &failure) {
        // A second failure is written to standard error, and the event loop is told to end with
        // status 1.
        std::fprintf(stderr, "corvane: %s\n", failure.what());
        QApplication::exit(1);
    }
}

} // namespace corvane
