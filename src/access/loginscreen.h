#pragma once

#include "screen.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

class DataControl;
class LoginTry;

// The login screen: lets the office's administrator in with the credentials
// in force (the last credentials row, as stored at the moment of the try),
// and each active personal account with its own password and role
// (useraccounts.h); one whose password an administrator set chooses a new
// one first. It leads to the credential change and holds the application's
// "Exit". Wrong tries are slowed down per user id (accessguard.h).
class LoginScreen : public Screen
{
    Q_OBJECT

public:
    explicit LoginScreen(AppContext &context);

    void load() override;

private:
    void buildForm();
    void buildMenu();
    void login();
    void refuse(const LoginTry &attempt, QLineEdit *box, const QString &typed,
                const QString &incorrect, const QString &missing);
    void refreshCredentials();
    void openCredentialChange();
    void exitApplication();
    void unloadSixScreens();

    QLineEdit *mUserId;
    QLineEdit *mPassword;
    QPushButton *mLogin;
    QPushButton *mExit;
    QLabel *mClock;
    QTimer *mClockTimer;
    DataControl *mEmployees;
};

} // namespace corvane
