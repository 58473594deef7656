/*
 * Builds a form with two masked password boxes and a Save button. showFor must run first: it
 * stores whose password is set, writes the introduction and empties the boxes. save compares the
 * two entries, stores the new password through UserAccounts::choosePassword, begins a Session with
 * the returned account's role and rights and replaces this screen with the main one. leave empties
 * the boxes and returns to the login screen.
 */
#include "newpasswordscreen.h"

#include "failure.h"
#include "passwordbox.h"
#include "rightscontrols.h"
#include "screennames.h"
#include "screenregistry.h"
#include "useraccounts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

const QString title = u"New Password"_s;

} // namespace

NewPasswordScreen::NewPasswordScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::newPassword), u"Corvane / New Password"_s)
{
    withholdReasonsFromTheLog();
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(24, 16, 24, 24);
    mIntro = new QLabel(central);
    mIntro->setObjectName(u"lblnewpasswordintro"_s);
    mIntro->setWordWrap(true);
    layout->addWidget(mIntro);

    auto *form = new QFormLayout;
    auto addBox = [&](const QString &objectName, const QString &caption) {
        auto *box = new QLineEdit(central);
        box->setObjectName(objectName);
        box->setAccessibleName(caption);
        maskAsPassword(box);
        // The label adds " :" to the caption, so "New Password" is labelled "New Password :" while
        // the accessible name stays "New Password".
        auto *label = new QLabel(caption + u" :"_s, central);
        label->setBuddy(box);
        form->addRow(label, box);
        return box;
    };
    mPassword = addBox(u"txtnewpassword"_s, u"New Password"_s);
    mRepeat = addBox(u"txtrepeatpassword"_s, u"Repeat Password"_s);
    layout->addLayout(form);

    mSave = namedButton(central, u"btnsavenewpassword"_s, u"Save"_s);
    mSave->setDefault(true);
    layout->addWidget(mSave, 0, Qt::AlignRight);
    layout->addStretch();
    setCentralWidget(central);
    setTabOrder(mPassword, mRepeat);
    setTabOrder(mRepeat, mSave);
    connect(mSave, &QPushButton::clicked, this, &NewPasswordScreen::save);
    // Only the repeat box submits on Return, so Enter in the first box does not save a half-typed
    // pair.
    connect(mRepeat, &QLineEdit::returnPressed, mSave, &QPushButton::click);
    resize(460, 240);
}

void NewPasswordScreen::showFor(const QString &userId)
{
    mUserId = userId;
    mIntro->setText(u"%1, your password was set by an administrator. Choose a password of your "
                    "own, of at least 8 characters, and type it twice."_s.arg(userId));
    mPassword->clear();
    mRepeat->clear();
    mPassword->setFocus();
}

void NewPasswordScreen::leave()
{
    mPassword->clear();
    mRepeat->clear();
    replaceWith(QString::fromUtf16(ScreenName::login));
}

void NewPasswordScreen::save()
{
    // On a mismatch only the repeat box is emptied, so the first entry can be typed again beside
    // it.
    if (mPassword->text() != mRepeat->text()) {
        mContext.messages->show(u"The two passwords differ. Please type the password twice alike."_s,
                                title);
        mRepeat->clear();
        mRepeat->setFocus();
        return;
    }
    // Besides the message, trap gets Information style, the first password box and a step that
    // empties both boxes.
    trap({u"The new password was not stored."_s, title, MessageStyle::Information, mPassword,
          [this] {
              mPassword->clear();
              mRepeat->clear();
          }},
         [this] {
             const UserAccount account = UserAccounts::choosePassword(*mContext.database, mUserId,
                                                                      mPassword->text());
             // Both boxes are emptied before this screen is replaced, so the typed password does
             // not stay in its widgets.
             mPassword->clear();
             mRepeat->clear();
             Session::begin(account.userId, account.role,
                            Rights::accountState(*mContext.database, account.userId));
             replaceWith(QString::fromUtf16(ScreenName::main));
         });
}

} // namespace corvane
