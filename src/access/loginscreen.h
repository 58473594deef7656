#pragma once

#include "screen.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

class DataControl;

// The login screen: lets the operator in with the credentials in force (the
// last credentials row, as stored at the moment of the try), leads to
// the credential change and holds the application's "Exit". Wrong tries are
// slowed down (accessguard.h).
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
    void refuse(QLineEdit *box, const QString &typed, const QString &incorrect,
                const QString &missing);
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
