#include "credentialsetupscreen.h"

#include "credentials.h"
#include "passwordbox.h"
#include "screennames.h"
#include "screenregistry.h"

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
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(24, 16, 24, 24);
    auto *intro = new QLabel(u"No user id is set up yet. Choose the user id and password "
                             "with which the operator will log in."_s,
                             central);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *form = new QFormLayout;
    auto addBox = [&](const QString &objectName, const QString &caption) {
        auto *box = new QLineEdit(central);
        box->setObjectName(objectName);
        box->setAccessibleName(caption);
        form->addRow(caption + u" :"_s, box);
        return box;
    };
    mUserId = addBox(u"txtsetupuid"_s, u"User Id"_s);
    mPassword = addBox(u"txtsetuppass"_s, u"Password"_s);
    mRepeat = addBox(u"txtsetuprepeat"_s, u"Password again"_s);
    maskAsPassword(mPassword);
    maskAsPassword(mRepeat);
    layout->addLayout(form);

    mStore = new QPushButton(u"Save"_s, central);
    mStore->setObjectName(u"btnsetupsave"_s);
    mStore->setDefault(true);
    layout->addWidget(mStore, 0, Qt::AlignRight);
    layout->addStretch();
    setCentralWidget(central);
    mUserId->setFocus();
    connect(mStore, &QPushButton::clicked, this, &CredentialSetupScreen::store);
    connect(mRepeat, &QLineEdit::returnPressed, mStore, &QPushButton::click);
    resize(420, 240);
}

void CredentialSetupScreen::store()
{
    if (mUserId->text().isEmpty()) {
        mContext.messages->show(u"Please enter a user id."_s, u"Set User id & Password"_s);
        mUserId->setFocus();
        return;
    }
    if (mPassword->text().isEmpty()) {
        mContext.messages->show(u"Please enter a password."_s, u"Set User id & Password"_s);
        mPassword->setFocus();
        return;
    }
    if (mPassword->text() != mRepeat->text()) {
        mContext.messages->show(u"The two passwords differ. Please type the password twice alike."_s,
                                u"Set User id & Password"_s);
        mRepeat->clear();
        mRepeat->setFocus();
        return;
    }
    trap({u"The user id and password could not be stored. Please try again."_s,
          u"Set User id & Password"_s},
         [this] {
             addCredentials(*mContext.database, mUserId->text(), mPassword->text());
             mContext.screens->unload(name());
             mContext.screens->show(QString::fromUtf16(ScreenName::login));
         });
}

} // namespace corvane
