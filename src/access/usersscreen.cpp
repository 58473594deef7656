/*
 * Builds the Users window. It holds a table of accounts above a table of roles and what each may
 * do, then a form for user id, temporary password and role, then buttons that each require
 * ManageUsers. showAccounts refills the account table from UserAccounts::list when the registry
 * reports this screen shown, and when the session changes while the window is visible. A session
 * without ManageUsers empties the table instead. Picking a row copies its role into the role box.
 * Each button's change runs inside trap, and a change that succeeds refills the list with the same
 * account picked again.
 */
#include "usersscreen.h"

#include "clock.h"
#include "failure.h"
#include "passwordbox.h"
#include "rightscontrols.h"
#include "screennames.h"
#include "screenregistry.h"
#include "useraccounts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

const QString title = u"Users"_s;

// A string that does not parse as an ISO date and time, an empty one included, shows as "never". A
// valid one is turned to local time and shown to the minute.
QString shownTime(const QString &utc)
{
    const QDateTime time = QDateTime::fromString(utc, Qt::ISODate);
    return time.isValid() ? time.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s) : u"never"_s;
}

QList<QStandardItem *> lineOf(const UserAccount &account)
{
    // The four items follow the header order set in the constructor: user id, role, active, last
    // login.
    QList<QStandardItem *> line{
        new QStandardItem(account.userId),
        new QStandardItem(Rights::roleName(account.role)),
        new QStandardItem(account.active ? u"Yes"_s : u"No"_s),
        new QStandardItem(shownTime(account.lastLogin)),
    };
    // The office tooltip wins over the mustChange one when both could apply.
    if (account.office)
        line.first()->setToolTip(u"The office's administrator, set up first; its user id and "
                                 "password change behind the security questions."_s);
    else if (account.mustChange)
        line.first()->setToolTip(u"Chooses a new password at the next login."_s);
    return line;
}

} // namespace

UsersScreen::UsersScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::users), u"Corvane / Users"_s)
{
    showOnlyInSession(Right::ManageUsers);
    withholdReasonsFromTheLog();
    auto *central = new QWidget(this);
    auto *page = new QVBoxLayout(central);
    // The model starts with no rows and four columns, one for each item that lineOf makes.
    mModel = new QStandardItemModel(0, 4, this);
    mModel->setHorizontalHeaderLabels({u"User Id"_s, u"Role"_s, u"Active"_s, u"Last Login"_s});
    mTable = pickingTable(central, mModel, u"userstable"_s, u"Users"_s);
    // Moving the current row puts that row's role into the role box, ready for Change Role.
    connect(mTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &UsersScreen::showPickedRole);
    page->addWidget(mTable, 1);
    page->addWidget(buildRolesTable(central));
    page->addWidget(buildForm(central));
    page->addWidget(buildButtons(central));
    setCentralWidget(central);
    // Read whenever it comes up: an account may have logged in or been
    // changed elsewhere meanwhile.
    connect(context.screens, &ScreenRegistry::screenShown, this, [this](const QString &shown) {
        // The registry signals for every screen, so only this screen's name triggers a reload,
        // which keeps the current pick.
        if (shown == name())
            untrapped([this] { showAccounts(pickedUserId()); });
    });
    // Left open across a logout, the window lists the accounts again only
    // for a session that may manage them.
    connect(&Session::notices(), &Session::changed, this, [this] {
        // The rows are cleared even while the window is hidden, so a session without the right
        // never sees the old list.
        if (!Session::admits(Right::ManageUsers))
            mModel->setRowCount(0);
        else if (isVisible())
            untrapped([this] { showAccounts(pickedUserId()); });
    });
    resize(640, 480);
}

// Which role may do what, beside the accounts that are given the roles.
QWidget *UsersScreen::buildRolesTable(QWidget *parent)
{
    auto *roles = new QStandardItemModel(0, 2, parent);
    roles->setHorizontalHeaderLabels({u"Role"_s, u"May"_s});
    for (const QString &name : Rights::roleNames())
        roles->appendRow({new QStandardItem(name),
                          new QStandardItem(Rights::roleMay(*Rights::roleNamed(name)))});
    QTableView *table = pickingTable(parent, roles, u"rolestable"_s, u"Roles"_s);
    table->setWordWrap(true);
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    return table;
}

QWidget *UsersScreen::buildForm(QWidget *parent)
{
    auto *form = new QWidget(parent);
    auto *layout = new QFormLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    auto addField = [&](QWidget *field, const QString &name, const QString &caption) {
        field->setObjectName(name);
        // Example: "User &Id:" loses its last character and its "&", giving the accessible name
        // "User Id".
        field->setAccessibleName(caption.chopped(1).remove(u'&'));
        auto *label = new QLabel(caption, form);
        label->setBuddy(field);
        layout->addRow(label, field);
    };
    mUserId = new QLineEdit(form);
    addField(mUserId, u"txtuserid"_s, u"User &Id:"_s);
    mPassword = new QLineEdit(form);
    maskAsPassword(mPassword);
    mPassword->setPlaceholderText(u"at least 8 characters, for Add User and Reset Password"_s);
    addField(mPassword, u"txttemporarypassword"_s, u"&Temporary Password:"_s);
    mRole = new QComboBox(form);
    // The box holds only names from roleNames, so its current text is a name that roleNamed is
    // given later.
    mRole->addItems(Rights::roleNames());
    addField(mRole, u"cmbrole"_s, u"&Role:"_s);
    return form;
}

QWidget *UsersScreen::buildButtons(QWidget *parent)
{
    auto *buttons = new QWidget(parent);
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    // The role is read from the box at the moment of the click, not when the buttons are built.
    const auto role = [this] { return *Rights::roleNamed(mRole->currentText()); };
    // Each entry holds an object name, a caption with its shortcut letter and the handler run on a
    // click.
    const std::tuple<const char16_t *, const char16_t *, std::function<void()>> all[] = {
        {u"btnadduser", u"&Add User", [this] { addUser(); }},
        {u"btnchangerole", u"&Change Role", [this, role] {
             changePicked(u"The role was not changed."_s, [this, role](const QString &userId) {
                 UserAccounts::changeRole(*mContext.database, userId, role());
             });
         }},
        {u"btnresetpassword", u"Reset &Password", [this] {
             changePicked(u"The password was not reset."_s, [this](const QString &userId) {
                 UserAccounts::resetPassword(*mContext.database, userId, mPassword->text());
                 // The typed password is emptied only after resetPassword returns, so after a
                 // failure it stays for another try.
                 mPassword->clear();
                 mContext.messages->show(u"%1 logs in next with the temporary password, and then "
                                         "chooses a new one."_s.arg(userId),
                                         title);
             });
         }},
        {u"btndisable", u"&Disable", [this] {
             changePicked(u"The account was not disabled."_s, [this](const QString &userId) {
                 UserAccounts::setActive(*mContext.database, userId, false);
             });
         }},
        {u"btnenable", u"&Enable", [this] {
             changePicked(u"The account was not enabled."_s, [this](const QString &userId) {
                 UserAccounts::setActive(*mContext.database, userId, true);
             });
         }},
    };
    for (const auto &[name, caption, handler] : all) {
        QPushButton *button = namedButton(buttons, QString::fromUtf16(name),
                                          QString::fromUtf16(caption));
        // The std::function is copied into the connection, so each button keeps its own handler
        // after the array is gone.
        connect(button, &QPushButton::clicked, this, handler);
        requireRight(button, Right::ManageUsers);
        layout->addWidget(button);
    }
    layout->addStretch();
    return buttons;
}

// The list as stored now, the picked user picked again.
void UsersScreen::showAccounts(const QString &picked)
{
    // Clearing the rows also drops the current index, so a pick that is no longer listed leaves
    // nothing picked.
    mModel->setRowCount(0);
    for (const UserAccount &account : UserAccounts::list(*mContext.database)) {
        mModel->appendRow(lineOf(account));
        // The row just appended is the last one, rowCount() - 1. Making it current also brings its
        // role into the role box.
        if (account.userId == picked)
            mTable->setCurrentIndex(mModel->index(mModel->rowCount() - 1, 0));
    }
}

QString UsersScreen::pickedUserId() const
{
    const QModelIndex picked = mTable->currentIndex();
    // With nothing picked the result is an empty string, which changePicked refuses.
    return picked.isValid() ? mModel->item(picked.row(), 0)->text() : QString();
}

void UsersScreen::showPickedRole()
{
    const QModelIndex picked = mTable->currentIndex();
    if (picked.isValid())
        mRole->setCurrentText(mModel->item(picked.row(), 1)->text());
}

void UsersScreen::changePicked(const QString &failure,
                               const std::function<void(const QString &)> &change)
{
    // The capture by reference holds because trap runs the work before changePicked returns.
    trap({failure, title}, [&] {
        const QString userId = pickedUserId();
        // With nothing picked the request to pick a user is thrown as a Failure, so it reaches the
        // user through the same trap as a failed change.
        if (userId.isEmpty()) {
            const QString pick = u"Pick a user in the list first."_s;
            throw Failure(pick, Failure::Kind::Other, pick);
        }
        change(userId);
        // The change is shown at once, with the changed account still picked.
        showAccounts(userId);
    });
}

void UsersScreen::addUser()
{
    trap({u"The user was not added."_s, title, MessageStyle::Information, mUserId}, [this] {
        const QString userId = mUserId->text();
        const Role role = *Rights::roleNamed(mRole->currentText());
        const QString added = UserAccounts::add(*mContext.database, userId, mPassword->text(),
                                                role, mContext.clock->now());
        // The form is emptied only after add returns, so after a failure the typed id and password
        // stay for correcting.
        mUserId->clear();
        mPassword->clear();
        showAccounts(userId);
        // The text returned by add is shown as the confirmation.
        mContext.messages->show(added, title);
    });
}

} // namespace corvane
