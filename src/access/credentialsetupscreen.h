#pragma once

#include "credentials.h"
#include "screen.h"

class QLineEdit;
class QPushButton;

namespace corvane {

// Shown on the first start instead of the login when no credentials exist
// yet: asks for the first user id and password and the answers to the
// security questions, stores them and opens the login screen.
class CredentialSetupScreen : public Screen
{
    Q_OBJECT

public:
    explicit CredentialSetupScreen(AppContext &context);

private:
    void store();
    QLineEdit *boxAtFault(SetupProblem::Field field, const SecurityAnswers &answers) const;

    QLineEdit *mUserId;
    QLineEdit *mPassword;
    QLineEdit *mRepeat;
    QLineEdit *mFatherAnswer;
    QLineEdit *mMotherAnswer;
    QPushButton *mStore;
};

} // namespace corvane
