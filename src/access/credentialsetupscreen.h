#pragma once

#include "screen.h"

class QLineEdit;
class QPushButton;

namespace corvane {

// Shown on the first start instead of the login when no credentials exist
// yet: asks for the first user id and password, stores them and opens the
// login screen.
class CredentialSetupScreen : public Screen
{
    Q_OBJECT

public:
    explicit CredentialSetupScreen(AppContext &context);

private:
    void store();

    QLineEdit *mUserId;
    QLineEdit *mPassword;
    QLineEdit *mRepeat;
    QPushButton *mStore;
};

} // namespace corvane
