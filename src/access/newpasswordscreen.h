#pragma once

#include "screen.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

// Between the login and the main screen for a user whose password an
// administrator set (a new account, a reset): the temporary password is
// replaced by one the user chooses, typed twice, before anything else.
// Leaving it goes back to the login screen, and the password stays
// temporary.
class NewPasswordScreen : public Screen
{
    Q_OBJECT

public:
    explicit NewPasswordScreen(AppContext &context);

    // The user who logged in with a temporary password.
    void showFor(const QString &userId) override;

protected:
    void leave() override;

private:
    void save();

    QLabel *mIntro;
    QLineEdit *mPassword;
    QLineEdit *mRepeat;
    QPushButton *mSave;
    QString mUserId;
};

} // namespace corvane
