#pragma once

#include "screen.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

// Sets a new user id and password after two security questions, whose
// answers are checked against their stored hash (securityanswers.h) and
// slowed down when wrong (accessguard.h). The new pair is added as the last
// credentials row; earlier rows stay as history.
class ChangeCredentialsScreen : public Screen
{
    Q_OBJECT

public:
    explicit ChangeCredentialsScreen(AppContext &context);

    void load() override;

private:
    void submit();
    void save();

    QLabel *mAnswersNotSet;
    QList<QWidget *> mQuestionControls;
    QList<QWidget *> mEntryControls;
    QDateEdit *mFatherAnswer;
    QDateEdit *mMotherAnswer;
    QLineEdit *mNewUserId;
    QLineEdit *mNewPassword;
    QPushButton *mSubmit;
    QPushButton *mSave;
    // The user id in force when the answers were given, whom the change
    // history names for the new pair.
    QString mAnsweredFor;
};

} // namespace corvane
