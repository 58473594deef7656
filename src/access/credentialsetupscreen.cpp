/*
 * Collects a first user id, the password typed twice and two answers typed as text, and checks
 * them with setupProblem. When all pass, it sets up access and opens the login screen. store
 * decides which problem to report and where the focus goes, and boxAtFault maps a faulty field to
 * its box.
 */
#include "credentialsetupscreen.h"

#include "credentials.h"
#include "passwordbox.h"
#include "screennames.h"
#include "screenregistry.h"
#include "securityanswers.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

CredentialSetupScreen::CredentialSetupScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::credentialSetup),
             u"Corvane / Set User id & Password"_s)
{
    withholdReasonsFromTheLog();
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(24, 16, 24, 24);
    auto *intro = new QLabel(u"No user id is set up yet. Choose the user id and password "
                             "with which the operator will log in, and answer the two security "
                             "questions (day-month-year): the answers let the operator set a new "
                             "user id and password later."_s,
                             central);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *form = new QFormLayout;
    auto addBox = [&](const QString &objectName, const QString &caption,
                      const QString &accessibleName) {
        auto *box = new QLineEdit(central);
        box->setObjectName(objectName);
        box->setAccessibleName(accessibleName);
        form->addRow(caption, box);
        return box;
    };
    mUserId = addBox(u"txtsetupuid"_s, u"User Id :"_s, u"User Id"_s);
    mPassword = addBox(u"txtsetuppass"_s, u"Password :"_s, u"Password"_s);
    mRepeat = addBox(u"txtsetuprepeat"_s, u"Password again :"_s, u"Password again"_s);
    mFatherAnswer = addBox(u"txtsetupfather"_s, u"What is your fathers birth date ?"_s,
                           u"Father's birth date"_s);
    mMotherAnswer = addBox(u"txtsetupmother"_s, u"What is your mothers birth date?"_s,
                           u"Mother's birth date"_s);
    // The answers are plain text boxes here, parsed by SecurityAnswers::parseDate when Save is
    // pressed.
    for (QLineEdit *answer : {mFatherAnswer, mMotherAnswer})
        answer->setPlaceholderText(u"dd-mm-yyyy"_s);
    maskAsPassword(mPassword);
    maskAsPassword(mRepeat);
    layout->addLayout(form);

    mStore = namedButton(central, u"btnsetupsave"_s, u"Save"_s);
    mStore->setDefault(true);
    layout->addWidget(mStore, 0, Qt::AlignRight);
    layout->addStretch();
    setCentralWidget(central);
    mUserId->setFocus();
    connect(mStore, &QPushButton::clicked, this, &CredentialSetupScreen::store);
    // Pressing Return in the last box presses Save.
    connect(mMotherAnswer, &QLineEdit::returnPressed, mStore, &QPushButton::click);
    resize(480, 320);
}

void CredentialSetupScreen::store()
{
    const QString title = u"Set User id & Password"_s;
    const SecurityAnswers answers{SecurityAnswers::parseDate(mFatherAnswer->text()),
                                  SecurityAnswers::parseDate(mMotherAnswer->text())};
    // Problems are ranked: a fault in the user id or password comes first, then a password
    // mismatch, then any other field. A bad answer with two different passwords reports the
    // mismatch, but an empty user id with two different passwords reports the user id.
    const SetupProblem problem = setupProblem(mUserId->text(), mPassword->text(), answers);
    using Field = SetupProblem::Field;
    const bool credentialsAtFault = problem.field == Field::UserId || problem.field == Field::Password;
    if (!credentialsAtFault && mPassword->text() != mRepeat->text()) {
        mContext.messages->show(u"The two passwords differ. Please type the password twice alike."_s,
                                title);
        // Only the repeat box is cleared, so the first password stays as typed.
        mRepeat->clear();
        mRepeat->setFocus();
        return;
    }
    if (problem.field != Field::None) {
        mContext.messages->show(problem.text, title);
        // boxAtFault takes the parsed answers to tell which answer box failed.
        boxAtFault(problem.field, answers)->setFocus();
        return;
    }
    trap({u"The user id and password could not be stored. Please try again."_s, title}, [&] {
        // If setUpAccess throws, the lambda stops there, so the screen is swapped for the login
        // only after access is set up.
        setUpAccess(*mContext.database, mUserId->text(), mPassword->text(), answers);
        mContext.screens->unload(name());
        mContext.screens->show(QString::fromUtf16(ScreenName::login));
    });
}

QLineEdit *CredentialSetupScreen::boxAtFault(SetupProblem::Field field,
                                             const SecurityAnswers &answers) const
{
    switch (field) {
    case SetupProblem::Field::UserId:
        return mUserId;
    case SetupProblem::Field::Password:
        return mPassword;
    default:
        // For any other field, the mother box gets the focus only when the father's answer parsed
        // and the mother's did not. Otherwise the father box, the first answer, gets it.
        return answers.fathersBirthDate.isValid() && !answers.mothersBirthDate.isValid()
                   ? mMotherAnswer
                   : mFatherAnswer;
    }
}

} // namespace corvane
