/*
 * Runs a two-step screen: the security answers are checked first, and only on a match are the
 * question controls hidden and the user id and password boxes shown. submit asks the access guard
 * for the wait, then checks the stored answers. A wrong pair counts as a failed try, and a right
 * one clears the count. save adds the new pair as a credentials row while the change history names
 * the user who answered, then closes the screen.
 */
#include "changecredentialsscreen.h"

#include "accessguard.h"
#include "earlytry.h"
#include "changehistory.h"
#include "clock.h"
#include "credentials.h"
#include "failure.h"
#include "passwordbox.h"
#include "screennames.h"
#include "screenregistry.h"
#include "securityanswers.h"
#include "useraccounts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QDateEdit *answerPicker(const QString &name, const QString &question, QWidget *parent)
{
    // The picker opens on a fixed date, not today. The answer is whatever date it holds when
    // Submit is pressed.
    auto *picker = new QDateEdit(QDate(2017, 12, 26), parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(u"dd-MM-yyyy"_s);
    picker->setCalendarPopup(true);
    picker->setMinimumDate(QDate(1800, 1, 1));
    picker->setAccessibleName(question);
    return picker;
}

} // namespace

ChangeCredentialsScreen::ChangeCredentialsScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::changeCredentials),
             u"Corvane / Change User id & Password"_s)
{
    withholdReasonsFromTheLog();
    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    grid->setContentsMargins(24, 16, 24, 24);
    grid->setVerticalSpacing(10);

    auto *heading = namedLabel(central, u"lblsq"_s, u"Security Question"_s);
    heading->setStyleSheet(u"font-weight: bold;"_s);
    auto *question1 = namedLabel(central, u"lblque1"_s, u"What is your fathers birth date ?"_s);
    mFatherAnswer = answerPicker(u"DTPicker1"_s, u"Father's birth date"_s, central);
    auto *question2 = namedLabel(central, u"lblque2"_s, u"What is your mothers birth date?"_s);
    mMotherAnswer = answerPicker(u"DTPicker2"_s, u"Mother's birth date"_s, central);
    mSubmit = namedButton(central, u"btnsubmit"_s, u"Submit"_s);

    auto *userIdLabel = namedLabel(central, u"lbluidchange"_s, u"Enter User Id"_s);
    mNewUserId = new QLineEdit(central);
    mNewUserId->setObjectName(u"txtuidchange"_s);
    mNewUserId->setAccessibleName(u"User Id"_s);
    userIdLabel->setBuddy(mNewUserId);
    auto *passwordLabel = namedLabel(central, u"lblpasschange"_s, u"Enter Password"_s);
    mNewPassword = new QLineEdit(central);
    mNewPassword->setObjectName(u"txtpasschange"_s);
    maskAsPassword(mNewPassword);
    mNewPassword->setAccessibleName(u"Password"_s);
    passwordLabel->setBuddy(mNewPassword);
    mSave = namedButton(central, u"btnsaveuidnpass"_s, u"Save"_s);

    mAnswersNotSet = namedLabel(central, u"lblanswersnotset"_s, answersNotSetNotice());
    mAnswersNotSet->setWordWrap(true);
    mAnswersNotSet->setStyleSheet(u"color: #8b0000;"_s);
    mAnswersNotSet->hide();

    grid->addWidget(heading, 0, 0, 1, 2);
    grid->addWidget(question1, 1, 0);
    grid->addWidget(mFatherAnswer, 1, 1);
    grid->addWidget(question2, 2, 0);
    grid->addWidget(mMotherAnswer, 2, 1);
    grid->addWidget(mSubmit, 3, 1, Qt::AlignRight);
    grid->addWidget(userIdLabel, 4, 0);
    grid->addWidget(mNewUserId, 4, 1);
    grid->addWidget(passwordLabel, 5, 0);
    grid->addWidget(mNewPassword, 5, 1);
    grid->addWidget(mSave, 6, 1, Qt::AlignRight);
    grid->addWidget(mAnswersNotSet, 7, 0, 1, 2);
    grid->setRowStretch(8, 1);
    setCentralWidget(central);

    // submit swaps these two lists. The entry controls stay hidden until the answers match, so the
    // boxes for a new pair cannot be reached first.
    mQuestionControls = {heading, question1,     question2, mFatherAnswer,
                         mMotherAnswer, mSubmit, mAnswersNotSet};
    mEntryControls = {userIdLabel, passwordLabel, mNewUserId, mNewPassword, mSave};
    for (QWidget *control : std::as_const(mEntryControls))
        control->hide();

    setTabOrder(mFatherAnswer, mMotherAnswer);
    setTabOrder(mMotherAnswer, mSubmit);
    setTabOrder(mNewUserId, mNewPassword);
    setTabOrder(mNewPassword, mSave);
    mFatherAnswer->setFocus();
    connect(mSubmit, &QPushButton::clicked, this, &ChangeCredentialsScreen::submit);
    connect(mSave, &QPushButton::clicked, this, &ChangeCredentialsScreen::save);
    resize(460, 340);
}

// Nothing of the credentials table is read before it is needed: the new
// pair is added on "Save".
void ChangeCredentialsScreen::load()
{
    // Checked on each load, so answers stored since the screen was last shown hide the notice
    // again.
    mAnswersNotSet->setVisible(!securityAnswersSet(*mContext.database));
}

void ChangeCredentialsScreen::submit()
{
    untrapped([this] {
        const Database &database = *mContext.database;
        // The wait is checked before the answers, so a try made during the wait is neither judged
        // nor counted.
        if (refuseEarlyTry(mContext, secondsToWait(database, mContext.clock->now())))
            return;
        // Without stored answers nothing can match, and this is not counted as a failed try.
        if (!securityAnswersSet(database)) {
            mAnswersNotSet->show();
            mContext.messages->show(answersNotSetNotice());
            return;
        }
        if (!securityAnswersMatch(database, {mFatherAnswer->date(), mMotherAnswer->date()})) {
            recordFailedTry(database, mContext.clock->now());
            mContext.messages->show(u"Incorrect Answer"_s, u"failed"_s);
            return;
        }
        recordSuccessfulTry(database);
        // Taken now, before any new pair exists, so save can credit the change to the user in
        // force when the answers were given.
        mAnsweredFor = credentialsInForce(database).userId;
        for (QWidget *control : std::as_const(mQuestionControls))
            control->hide();
        for (QWidget *control : std::as_const(mEntryControls))
            control->show();
        mNewUserId->clear();
        mNewPassword->clear();
        mNewUserId->setFocus();
    });
}

void ChangeCredentialsScreen::save()
{
    trap({u"Please retry"_s, {}}, [this] {
        // Lives to the end of the lambda, so it spans addCredentials and the change history names
        // mAnsweredFor for the new row.
        const ChangeHistory::ActingUser actingUser(mAnsweredFor);
        // An empty value is refused below, as ever.
        const QString password = mNewPassword->text();
        // The password rule is applied only to a non-empty password. An empty one goes on to
        // addCredentials, where storeNewCredentials throws on empty values.
        if (const QString weak = UserAccounts::passwordProblem(mNewUserId->text(), password);
            !password.isEmpty() && !weak.isEmpty())
            throw Failure(u"the new password breaks the rule"_s, Failure::Kind::Other, weak);
        addCredentials(*mContext.database, mNewUserId->text(), mNewPassword->text());
        // Reached only when the add did not throw. The screen unloads itself by its own name.
        mContext.screens->unload(name());
    });
}

} // namespace corvane
