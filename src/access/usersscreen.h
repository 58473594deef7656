#pragma once

#include "screen.h"

class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace corvane {

// The Users window, for Administrators: lists the office's administrator and
// every personal account (user id, role, whether active, last login), adds
// an account with a temporary password and a role, changes an account's
// role (in force from its next login), gives it a new temporary password,
// and disables or enables it. Accounts are never deleted.
class UsersScreen : public Screen
{
    Q_OBJECT

public:
    explicit UsersScreen(AppContext &context);

private:
    QWidget *buildForm(QWidget *parent);
    QWidget *buildRolesTable(QWidget *parent);
    QWidget *buildButtons(QWidget *parent);
    void showAccounts(const QString &picked = {});
    QString pickedUserId() const;
    void showPickedRole();
    // Runs a change of the picked account and shows the list again.
    void changePicked(const QString &failure, const std::function<void(const QString &)> &change);
    void addUser();

    QStandardItemModel *mModel;
    QTableView *mTable;
    QLineEdit *mUserId = nullptr;
    QLineEdit *mPassword = nullptr;
    QComboBox *mRole = nullptr;
};

} // namespace corvane
