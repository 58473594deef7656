// Personal accounts with roles, driven through the real screens on SQLite and
// PostgreSQL: the Users window, the login of an account (disabled, or with a
// password to replace), what each role is kept out of (menus and buttons
// disabled, and the stores refusing all the same), the office's
// administrator kept, the wrong tries counted per user id, the history
// naming who did what, and --add-user.

#include "appfixture.h"
#include "backup.h"
#include "changehistory.h"
#include "credentials.h"
#include "datacontrol.h"
#include "historypages.h"
#include "passwordhash.h"
#include "paymentstore.h"
#include "sqlrun.h"
#include "rights.h"
#include "rightscontrols.h"
#include "useraccounts.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// Password that test accounts are created with; the New Password screen refuses it as the chosen
// one.
const QString temporaryPassword = u"Temporary-1"_s;

// A distinct own password per user, e.g. ravi gives "ravi-own-pass", so one user's password never
// logs in another.
QString ownPassword(const QString &userId)
{
    return userId + u"-own-pass"_s;
}

// The refusal the rights layer shows, e.g. Viewer with employeesRefused gives "Your role (Viewer)
// does not allow you to register, change or delete employees.".
QString refusal(const QString &role, const QString &doing)
{
    return u"Your role (%1) does not allow you to %2."_s.arg(role, doing);
}

const QString employeesRefused = u"register, change or delete employees"_s;

// user|record|action|field|old value|new value of the history's rows of accounts.
QStringList accountHistory(const Database &database)
{
    QStringList rows;
    // Walks the whole change history in stored order and keeps only rows of the users table, so
    // the first element is the oldest account change.
    for (DataControl history(database, Schema::changeHistory()); !history.eof(); history.moveNext()) {
        if (history.value(u"table"_s) != Schema::users().name)
            continue;
        QStringList row;
        // Empty fields keep their place, so a row with no field or old value reads "added|||..."
        // as the expected strings show.
        for (const char *field : {"user", "record", "action", "field", "old value", "new value"})
            row << history.value(QString::fromLatin1(field));
        rows << row.join(u'|');
    }
    return rows;
}

int historyRows(const Database &database)
{
    // Counts history rows of every table; tests compare it before and after an action to show that
    // nothing was written.
    return DataControl(database, Schema::changeHistory()).recordCount();
}

// User Id|Role|Active of each line of the Users window.
QStringList usersListed(const Screen *users)
{
    QStringList lines;
    // The line count comes from column 0; columns 0 to 2 are read for each line.
    for (int line = 0; line < gridColumn(users, u"userstable"_s, 0).size(); ++line) {
        QStringList cells;
        for (int column = 0; column < 3; ++column)
            cells << gridColumn(users, u"userstable"_s, column).at(line);
        lines << cells.join(u'|');
    }
    return lines;
}

void pick(const Screen *users, const QString &userId)
{
    auto *table = control<QTableView>(users, u"userstable"_s);
    // indexOf gives -1 for an id not listed; QVERIFY then returns from pick, failing the test
    // before the table is touched.
    const int line = int(gridColumn(users, u"userstable"_s, 0).indexOf(userId));
    QVERIFY(line >= 0);
    // Making column 0 of that line current selects the account that the Users window's buttons
    // then act on.
    table->setCurrentIndex(table->model()->index(line, 0));
}

// Each control, a menu entry or a button, is disabled, its tooltip saying why.
void checkKeptOut(const Screen *screen, const QStringList &controls, const QString &why)
{
    for (const QString &name : controls) {
        // enabled and toolTip are read as Qt properties, so the same check serves menu entries and
        // buttons.
        const QObject *found = control<QObject>(screen, name);
        // The control's name goes into the failure message to tell which one was left enabled.
        QVERIFY2(!found->property("enabled").toBool(), qPrintable(name));
        QCOMPARE(found->property("toolTip").toString(), why);
    }
}

void checkLetIn(const Screen *screen, const QStringList &controls)
{
    for (const QString &name : controls)
        QVERIFY2(control<QObject>(screen, name)->property("enabled").toBool(), qPrintable(name));
}

QString statusOf(const Screen *main)
{
    // lblsession tells who is logged in, e.g. "Logged in as office (Administrator)" or "Not logged
    // in".
    return control<QLabel>(main, u"lblsession"_s)->text();
}

} // namespace

// Every test runs once on each database engine, with a new fixture and login screen set up by
// init.
class TestAccounts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void administratorManagesAUser();
    void addUserRefuses_data();
    void addUserRefuses();
    void disabledUsersLoginIsRefused();
    void mustChangeUserIsForcedThroughNewPassword();
    void viewersUpdateIsRefused();
    void recordsClerkIsKeptOutOfThePayRun();
    void payrollIsKeptOutOfDelete();
    void lastAdministratorIsProtected();
    void historyNamesTheRightUser();
    void wrongTriesCountPerUserId();
    void addUserFromTheCommandLine();
    void sessionEndsEverywhereAtLogout();
    void changedAccountEndsItsSession_data();
    void changedAccountEndsItsSession();
    void backupsAreNotForViewersOrRecords();
    void paymentHistoryWithoutAmounts();
    void restoreFreesTheAdministratorsId();

private:
    void addAccount(const QString &userId, Role role);
    Screen *logIn(const QString &userId, const QString &password);
    // Logs in with a new account of the role.
    Screen *logInAs(const QString &userId, Role role);
    void logOut();
    Screen *openUsers();
    void seedEmployee();

    // Made in init and dropped in cleanup, so each test starts from its own database and screens.
    std::unique_ptr<AppFixture> mApp;
    // The login screen shown in init; every login in these tests goes through it.
    Screen *mLogin = nullptr;
};

void TestAccounts::initTestCase()
{
    // Test mode sends QStandardPaths locations to test folders, so no settings or data of a real
    // installation are read or written.
    QStandardPaths::setTestModeEnabled(true);
}

void TestAccounts::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    // office with Secret1 is the office's administrator that any test can log in as.
    addCredentials(*mApp->database, u"office"_s, u"Secret1"_s);
    mLogin = mApp->show(u"loginscreen"_s);
}

void TestAccounts::cleanup()
{
    mApp.reset();
}

// An account that has chosen its own password already.
void TestAccounts::addAccount(const QString &userId, Role role)
{
    // add alone leaves the account bound to change its password; choosePassword clears that, so a
    // login afterwards goes straight to the main screen.
    UserAccounts::add(*mApp->database, userId, temporaryPassword, role, mApp->clock.now());
    UserAccounts::choosePassword(*mApp->database, userId, ownPassword(userId));
}

Screen *TestAccounts::logIn(const QString &userId, const QString &password)
{
    // Cleared first, so messages.last() and messages.shown speak of this login alone.
    mApp->messages.clear();
    typeInto(mLogin, u"txtuid"_s, userId);
    typeInto(mLogin, u"txtpass"_s, password);
    click(mLogin, u"btnlogin"_s);
    return mApp->loaded(u"mainscreen"_s);
}

Screen *TestAccounts::logInAs(const QString &userId, Role role)
{
    addAccount(userId, role);
    return logIn(userId, ownPassword(userId));
}

void TestAccounts::logOut()
{
    // Logout is a menu choice on the main screen; the login screen showing again confirms it
    // happened.
    choose(mApp->loaded(u"mainscreen"_s), u"logout"_s);
    QVERIFY(mLogin->isVisible());
}

Screen *TestAccounts::openUsers()
{
    choose(mApp->loaded(u"mainscreen"_s), u"users"_s);
    Screen *users = mApp->loaded(u"users"_s);
    // QVERIFY returns without a value, which a function returning a pointer cannot do, so a
    // missing window aborts the run instead.
    if (!users || !users->isVisible())
        qFatal("the Users window did not open");
    return users;
}

void TestAccounts::seedEmployee()
{
    // Employee id 1, Asha Rao, is what a search for "1" finds in the tests that use it.
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha Rao"_s}, {u"Designation"_s, u"Clerk"_s},
              {u"Salary (Basic Pay)"_s, u"20000"_s}, {u"Grade Pay"_s, u"1000"_s}}});
}

// The office's administrator adds a user, changes its role, resets its
// password, disables and enables it; each change is a history row under the
// administrator, with no password or hash in it.
void TestAccounts::administratorManagesAUser()
{
    Screen *main = logIn(u"office"_s, u"Secret1"_s);
    QCOMPARE(statusOf(main), u"Logged in as office (Administrator)"_s);
    Screen *users = openUsers();
    QCOMPARE(users->windowTitle(), u"Corvane / Users"_s);
    // The roles table lists the role names in Rights::roleNames order, its second column
    // describing each.
    QCOMPARE(gridColumn(users, u"rolestable"_s, 0), Rights::roleNames());
    QVERIFY(gridColumn(users, u"rolestable"_s, 1).at(3).contains(u"makes no backup"_s));
    QCOMPARE(usersListed(users), QStringList{u"office|Administrator|Yes"_s});
    // Column 3 is the last login; office's equals the fixture clock's now because of the login
    // just made.
    QCOMPARE(gridColumn(users, u"userstable"_s, 3),
             QStringList{mApp->clock.now().toString(u"yyyy-MM-dd HH:mm"_s)});

    typeInto(users, u"txtuserid"_s, u"asha"_s);
    typeInto(users, u"txttemporarypassword"_s, temporaryPassword);
    control<QComboBox>(users, u"cmbrole"_s)->setCurrentText(u"Records"_s);
    click(users, u"btnadduser"_s);
    QCOMPARE(mApp->messages.last().text,
             u"asha is added as Records, and chooses a new password at the first login."_s);
    QCOMPARE(usersListed(users), (QStringList{u"office|Administrator|Yes"_s, u"asha|Records|Yes"_s}));
    QCOMPARE(gridColumn(users, u"userstable"_s, 3).last(), u"never"_s);
    // The temporary password box is emptied after a successful add.
    QCOMPARE(textOf(users, u"txttemporarypassword"_s), QString());

    pick(users, u"asha"_s);
    control<QComboBox>(users, u"cmbrole"_s)->setCurrentText(u"Payroll"_s);
    click(users, u"btnchangerole"_s);
    typeInto(users, u"txttemporarypassword"_s, u"Reset-pass2"_s);
    click(users, u"btnresetpassword"_s);
    QCOMPARE(mApp->messages.last().text,
             u"asha logs in next with the temporary password, and then chooses a new one."_s);
    click(users, u"btndisable"_s);
    QCOMPARE(usersListed(users).last(), u"asha|Payroll|No"_s);
    click(users, u"btnenable"_s);
    QCOMPARE(usersListed(users).last(), u"asha|Payroll|Yes"_s);
    // Only the add and the reset show a message; the role change, disable and enable are silent.
    QCOMPARE(mApp->messages.shown.size(), 2);

    const QStringList history = accountHistory(*mApp->database);
    // Five rows: added, role, password, active off and active on, in that order.
    QCOMPARE(history.size(), 5);
    // The added row's new value is the account as JSON with the password left empty; startsWith
    // leaves the rest of the JSON unchecked.
    QVERIFY2(history.at(0).startsWith(u"office|asha|added|||{\"uid\": \"asha\", \"password\": \"\", "
                                      "\"role\": \"Records\", \"active\": \"1\", \"mustchange\": \"1\""_s),
             qPrintable(history.at(0)));
    // A password change is recorded with its old and new values left empty.
    QCOMPARE(history.mid(1), (QStringList{u"office|asha|changed|role|Records|Payroll"_s,
                                          u"office|asha|changed|password||"_s,
                                          u"office|asha|changed|active|1|0"_s,
                                          u"office|asha|changed|active|0|1"_s}));
    // No row may hold either password or the prefix that encoded Argon2 hashes begin with.
    for (const QString &row : history)
        for (const QString &secret : {temporaryPassword, u"Reset-pass2"_s, u"$argon2"_s})
            QVERIFY2(!row.contains(secret), qPrintable(row));

    // The reset password lets asha in, as Payroll now, once she chose her own.
    logOut();
    // The reset left the account bound to change its password, so this login lands on the New
    // Password screen, not on main.
    logIn(u"asha"_s, u"Reset-pass2"_s);
    Screen *newPassword = mApp->loaded(u"newpassword"_s);
    typeInto(newPassword, u"txtnewpassword"_s, ownPassword(u"asha"_s));
    typeInto(newPassword, u"txtrepeatpassword"_s, ownPassword(u"asha"_s));
    click(newPassword, u"btnsavenewpassword"_s);
    // main is the same screen object as before the logout, now showing asha's session.
    QCOMPARE(statusOf(main), u"Logged in as asha (Payroll)"_s);
}

void TestAccounts::addUserRefuses_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("why");
    // Each row gives the user id, the temporary password and the reason shown after "The user was
    // not added."; an empty reason marks a row expected to succeed.
    QTest::newRow("no user id") << QString() << temporaryPassword << u"Please enter a user id."_s;
    QTest::newRow("a space before") << u" ravi"_s << temporaryPassword
                                    << u"A user id does not begin or end with a space."_s;
    // The id holds an ESC control character, which the reason names by its code point.
    QTest::newRow("an escape") << u"ravi\x1b[2J"_s << temporaryPassword
                               << u"A user id cannot hold hidden characters: it holds the character "
                                  "U+001B (a control character, an escape sequence or a bidi "
                                  "override), which no text may hold."_s;
    QTest::newRow("7 characters") << u"ravi"_s << u"Short-1"_s
                                  << u"A password has at least 8 characters."_s;
    QTest::newRow("the user id") << u"ravi.kumar"_s << u"ravi.kumar"_s
                                 << u"A password is never the user id."_s;
    QTest::newRow("the administrator's") << u"office"_s << temporaryPassword
                                         << u"The user id office is taken; choose another."_s;
    QTest::newRow("an account's") << u"meera"_s << temporaryPassword
                                  << u"The user id meera is taken; choose another."_s;
    // User ids compare case-sensitively, so Meera is added beside meera and this row expects
    // success.
    QTest::newRow("another case") << u"Meera"_s << temporaryPassword << QString();
}

void TestAccounts::addUserRefuses()
{
    QFETCH(QString, userId);
    QFETCH(QString, password);
    QFETCH(QString, why);
    // meera exists before every row, for the taken-id case and the case-sensitivity case.
    addAccount(u"meera"_s, Role::Viewer);
    logIn(u"office"_s, u"Secret1"_s);
    Screen *users = openUsers();
    // Pasted, as a text with an escape in it would come.
    control<QLineEdit>(users, u"txtuserid"_s)->setText(userId);
    typeInto(users, u"txttemporarypassword"_s, password);
    click(users, u"btnadduser"_s);
    const bool added = why.isEmpty();
    // No role is picked, so the expected text shows the add as Administrator, the role combo's
    // starting choice.
    QCOMPARE(mApp->messages.last().text,
             added ? u"Meera is added as Administrator, and chooses a new password at the first "
                     "login."_s
                   : u"The user was not added.\n"_s + why);
    // office and meera are listed before the add; a success makes it three.
    QCOMPARE(usersListed(users).size(), added ? 3 : 2);
    // After a refusal the typed id stays for correcting; after a success the box is emptied.
    QCOMPARE(textOf(users, u"txtuserid"_s), added ? QString() : userId);
}

void TestAccounts::disabledUsersLoginIsRefused()
{
    addAccount(u"ravi"_s, Role::Records);
    // The account is disabled in the store directly, not through the Users window.
    UserAccounts::setActive(*mApp->database, u"ravi"_s, false);
    logIn(u"ravi"_s, ownPassword(u"ravi"_s));
    // One message only: the disabled notice, titled login failed.
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text,
             u"The account ravi is disabled. Ask the office's administrator to enable it."_s);
    QCOMPARE(mApp->messages.last().title, u"login failed"_s);
    QVERIFY(mLogin->isVisible());
    QVERIFY(!mApp->screens->isLoaded(u"mainscreen"_s));
    // The password box is emptied after the refusal.
    QCOMPARE(textOf(mLogin, u"txtpass"_s), QString());
    // A refused login begins no session.
    QCOMPARE(Rights::sessionRole(), std::nullopt);
    // A wrong password says only that, as for anyone.
    logIn(u"ravi"_s, u"wrong-password"_s);
    // A disabled account with a wrong password gets the same text as any account, so the disabled
    // state is told only to someone who typed the right password.
    QCOMPARE(mApp->messages.last().text, u"Incorrect Password"_s);

    UserAccounts::setActive(*mApp->database, u"ravi"_s, true);
    Screen *main = logIn(u"ravi"_s, ownPassword(u"ravi"_s));
    // logIn cleared the messages, so an empty list means the enabled login said nothing.
    QVERIFY(mApp->messages.shown.isEmpty());
    QVERIFY(main->isVisible());
    QCOMPARE(statusOf(main), u"Logged in as ravi (Records)"_s);
}

void TestAccounts::mustChangeUserIsForcedThroughNewPassword()
{
    const QString meera = u"meera.rao"_s;
    // add without choosePassword leaves mustChange set, which forces the New Password screen.
    UserAccounts::add(*mApp->database, meera, temporaryPassword, Role::Viewer, mApp->clock.now());
    logIn(meera, temporaryPassword);
    Screen *newPassword = mApp->loaded(u"newpassword"_s);
    QVERIFY(newPassword && newPassword->isVisible());
    QCOMPARE(newPassword->windowTitle(), u"Corvane / New Password"_s);
    QVERIFY(!mLogin->isVisible());
    QVERIFY(!mApp->screens->isLoaded(u"mainscreen"_s));
    // The session begins only once a new password is stored, so no role is in force on the New
    // Password screen.
    QCOMPARE(Rights::sessionRole(), std::nullopt);
    QCOMPARE(control<QLineEdit>(newPassword, u"txtnewpassword"_s)->echoMode(), QLineEdit::Password);

    struct Refused { QString password, repeat, text; };
    // Four refusals in turn: two passwords that differ (told without the "not stored" line), too
    // short, equal to the user id, and equal to the temporary password; each leaves the screen
    // open and main not loaded.
    for (const Refused &refused :
         {Refused{u"Chosen-pass1"_s, u"Chosen-pass2"_s,
                  u"The two passwords differ. Please type the password twice alike."_s},
          Refused{u"Short-1"_s, u"Short-1"_s,
                  u"The new password was not stored.\nA password has at least 8 characters."_s},
          Refused{meera, meera, u"The new password was not stored.\nA password is never the user id."_s},
          Refused{temporaryPassword, temporaryPassword,
                  u"The new password was not stored.\nChoose a password other than the "
                  "temporary one."_s}}) {
        mApp->messages.clear();
        typeInto(newPassword, u"txtnewpassword"_s, refused.password);
        typeInto(newPassword, u"txtrepeatpassword"_s, refused.repeat);
        click(newPassword, u"btnsavenewpassword"_s);
        QCOMPARE(mApp->messages.last().text, refused.text);
        QVERIFY(newPassword->isVisible());
        QVERIFY(!mApp->screens->isLoaded(u"mainscreen"_s));
    }
    // Leaving goes back to the login, and the password stays temporary.
    QVERIFY(QTest::qWaitForWindowActive(newPassword));
    // Escape in the password box leaves the screen without storing anything and goes back to the
    // login, not to the main screen.
    QTest::keyClick(control<QLineEdit>(newPassword, u"txtnewpassword"_s), Qt::Key_Escape);
    QVERIFY(mLogin->isVisible());
    QVERIFY(!newPassword->isVisible());
    QVERIFY(UserAccounts::find(*mApp->database, meera)->mustChange);

    logIn(meera, temporaryPassword);
    QVERIFY(newPassword->isVisible());
    // The New Password screen opens again with its boxes emptied.
    QCOMPARE(textOf(newPassword, u"txtnewpassword"_s), QString());
    typeInto(newPassword, u"txtnewpassword"_s, u"Chosen-pass1"_s);
    typeInto(newPassword, u"txtrepeatpassword"_s, u"Chosen-pass1"_s);
    click(newPassword, u"btnsavenewpassword"_s);
    Screen *main = mApp->loaded(u"mainscreen"_s);
    QVERIFY(main && main->isVisible());
    QVERIFY(!newPassword->isVisible());
    QCOMPARE(statusOf(main), u"Logged in as meera.rao (Viewer)"_s);
    // mid(1) skips the added row; the other two are written under meera.rao herself, the password
    // change and then mustchange going from 1 to 0.
    QCOMPARE(accountHistory(*mApp->database).mid(1),
             (QStringList{u"meera.rao|meera.rao|changed|password||"_s,
                          u"meera.rao|meera.rao|changed|mustchange|1|0"_s}));

    // From now on only the chosen password lets her in, straight to the main screen.
    logOut();
    // Once a password was chosen, the temporary one is refused as an ordinary wrong password.
    logIn(meera, temporaryPassword);
    QCOMPARE(mApp->messages.last().text, u"Incorrect Password"_s);
    logIn(meera, u"Chosen-pass1"_s);
    QVERIFY(mApp->messages.shown.isEmpty());
    QVERIFY(main->isVisible());
}

void TestAccounts::viewersUpdateIsRefused()
{
    seedEmployee();
    Screen *main = logInAs(u"vik"_s, Role::Viewer);
    QCOMPARE(statusOf(main), u"Logged in as vik (Viewer)"_s);
    const QString refused = refusal(u"Viewer"_s, employeesRefused);
    // Every menu entry and button that changes employees is disabled with the same tooltip.
    checkKeptOut(main, {u"newregistration"_s, u"Updatetrecord"_s, u"deleterecord"_s, u"btnsave"_s,
                        u"btnupdate"_s, u"btndelete"_s, u"btnphotoupload"_s},
                 refused);
    // A Viewer reads everything: the search, the payments, the history.
    checkLetIn(main, {u"searchemployee"_s, u"showalldata"_s, u"calculatesalary"_s, u"payments"_s,
                      u"history"_s});
    choose(main, u"searchemployee"_s);
    typeInto(main, u"txtsearch"_s, u"1"_s);
    click(main, u"btnsearch"_s);
    QCOMPARE(textOf(main, u"txtname"_s), u"Asha Rao"_s);
    // Choosing the disabled entry all the same leaves the update button hidden.
    choose(main, u"Updatetrecord"_s);
    QVERIFY(!control<QPushButton>(main, u"btnupdate"_s)->isVisible());

    // Were a change to reach the store all the same, it refuses, saying why.
    mApp->messages.clear();
    control<QLineEdit>(main, u"txtname"_s)->setText(u"Asha Changed"_s);
    // Emitting clicked goes past the hidden, disabled button, so the refusal must come from the
    // store.
    emit control<QPushButton>(main, u"btnupdate"_s)->clicked();
    QCOMPARE(mApp->messages.last().text, u"Failed to Update\n"_s + refused);
    QCOMPARE(stored(*mApp->database, u"1"_s, u"Full Name"_s), u"Asha Rao"_s);
}

void TestAccounts::recordsClerkIsKeptOutOfThePayRun()
{
    seedEmployee();
    addAccount(u"paul"_s, Role::Payroll);
    addAccount(u"rita"_s, Role::Records);
    // A Pay Run window that a Payroll clerk left open before logging out.
    Screen *main = logIn(u"paul"_s, ownPassword(u"paul"_s));
    choose(main, u"payrun"_s);
    Screen *payRun = mApp->loaded(u"payrun"_s);
    QVERIFY(payRun && payRun->isVisible());
    // As Payroll the window can store payments.
    QVERIFY(control<QPushButton>(payRun, u"btnstorepayments"_s)->isEnabled());
    logOut();
    // The window left open goes with the session.
    QVERIFY(!mApp->screens->isLoaded(u"payrun"_s));
    // main stays loaded across the logout and shows that no session is in force.
    QCOMPARE(statusOf(main), u"Not logged in"_s);

    logIn(u"rita"_s, ownPassword(u"rita"_s));
    checkKeptOut(main, {u"payrun"_s, u"payments"_s, u"calculatesalary"_s},
                 refusal(u"Records"_s, u"work with salaries and payments"_s));
    // Choosing the disabled entry opens no Pay Run.
    choose(main, u"payrun"_s);
    QVERIFY(!mApp->screens->isLoaded(u"payrun"_s));
    // Records keep the register and the attendance.
    checkLetIn(main, {u"newregistration"_s, u"Updatetrecord"_s, u"deleterecord"_s,
                      u"markattendance"_s});

    // The window asked for all the same is refused, saying why.
    try {
        // show throws Failure when the role forbids the screen, its explanation carrying the same
        // text as the tooltip.
        mApp->show(u"payrun"_s);
        QFAIL("the Pay Run opened for Records");
    } catch (const Failure &refused) {
        QCOMPARE(refused.explanation(),
                 refusal(u"Records"_s, u"work with salaries and payments"_s));
    }
    QVERIFY(!mApp->screens->isLoaded(u"payrun"_s));
    // No payment was stored by any of this.
    QCOMPARE(storedRows(*mApp->database, Schema::payments()), QStringList());
}

void TestAccounts::payrollIsKeptOutOfDelete()
{
    seedEmployee();
    Screen *main = logInAs(u"paul"_s, Role::Payroll);
    QCOMPARE(statusOf(main), u"Logged in as paul (Payroll)"_s);
    const QString refused = refusal(u"Payroll"_s, employeesRefused);
    checkKeptOut(main, {u"deleterecord"_s, u"btndelete"_s}, refused);
    checkLetIn(main, {u"calculatesalary"_s, u"payrun"_s, u"payments"_s, u"payrules"_s});
    // Payroll may back up but not restore a backup.
    checkKeptOut(main, {u"restorebackup"_s}, refusal(u"Payroll"_s, u"restore a backup"_s));

    choose(main, u"deleterecord"_s);
    // Choosing the disabled delete entry shows no message at all.
    QCOMPARE(mApp->messages.shown.size(), 0);
    choose(main, u"searchemployee"_s);
    typeInto(main, u"txtsearch"_s, u"1"_s);
    click(main, u"btnsearch"_s);
    // Were the delete to be asked for all the same, it is refused, saying why.
    mApp->messages.answers.enqueue(Answer::Yes);
    emit control<QPushButton>(main, u"btndelete"_s)->clicked();
    // The store's reason follows the screen's usual delete-failure text.
    QCOMPARE(mApp->messages.last().text, u"Not able to delete row might be empty\n"_s + refused);
    QCOMPARE(stored(*mApp->database, u"1"_s, u"Full Name"_s), u"Asha Rao"_s);
    // The one seeded employee is still stored.
    QCOMPARE(DataControl(*mApp->database, Schema::employees()).recordCount(), 1);
}

// The office's administrator is always an active Administrator: it is never
// disabled, demoted or given a temporary password from the Users window. An
// Administrator account does not disable or demote itself either.
void TestAccounts::lastAdministratorIsProtected()
{
    logInAs(u"boss"_s, Role::Administrator);
    Screen *users = openUsers();
    const QString office = u"office is the office's administrator, always an active "
                           "Administrator. Its user id and password change behind the security "
                           "questions of the login screen."_s;
    const QString own = u"You are logged in as boss and cannot %1 your own account; another "
                        "Administrator can."_s;
    pick(users, u"office"_s);
    control<QComboBox>(users, u"cmbrole"_s)->setCurrentText(u"Viewer"_s);
    // Role and temporary password are filled in first, so each attempt below is refused because of
    // office itself and not for missing input.
    typeInto(users, u"txttemporarypassword"_s, temporaryPassword);
    const std::pair<const char *, QString> attempts[] = {
        {"btndisable", u"The account was not disabled.\n"_s + office},
        {"btnchangerole", u"The role was not changed.\n"_s + office},
        {"btnresetpassword", u"The password was not reset.\n"_s + office},
    };
    // Each button is refused on office with its own first line and the same reason.
    for (const auto &[button, text] : attempts) {
        click(users, QString::fromLatin1(button));
        QCOMPARE(mApp->messages.last().text, text);
    }
    pick(users, u"boss"_s);
    control<QComboBox>(users, u"cmbrole"_s)->setCurrentText(u"Viewer"_s);
    click(users, u"btnchangerole"_s);
    QCOMPARE(mApp->messages.last().text, u"The role was not changed.\n"_s + own.arg(u"change the role of"_s));
    click(users, u"btndisable"_s);
    QCOMPARE(mApp->messages.last().text, u"The account was not disabled.\n"_s + own.arg(u"disable"_s));
    QCOMPARE(usersListed(users), (QStringList{u"office|Administrator|Yes"_s,
                                              u"boss|Administrator|Yes"_s}));
    // 3 rows: added by UserAccounts::add, then the password and mustchange rows of choosePassword,
    // all from boss's setup; none of the refused attempts wrote one.
    QCOMPARE(accountHistory(*mApp->database).size(), 3);

    // The office's administrator may; boss is a Viewer from the next login on.
    logOut();
    logIn(u"office"_s, u"Secret1"_s);
    users = openUsers();
    pick(users, u"boss"_s);
    control<QComboBox>(users, u"cmbrole"_s)->setCurrentText(u"Viewer"_s);
    // office may demote boss; the new role applies from boss's next login.
    click(users, u"btnchangerole"_s);
    QCOMPARE(usersListed(users).last(), u"boss|Viewer|Yes"_s);
    // The Users window is for Administrators only: it closes at the Logout.
    logOut();
    QVERIFY(!mApp->screens->isLoaded(u"users"_s));
    Screen *main = logIn(u"boss"_s, ownPassword(u"boss"_s));
    checkKeptOut(main, {u"users"_s}, refusal(u"Viewer"_s, u"manage the users"_s));
    // show and UserAccounts::add both throw Failure for a Viewer, so the rights hold outside the
    // Users window too.
    QVERIFY_THROWS_EXCEPTION(Failure, mApp->show(u"users"_s));
    QVERIFY_THROWS_EXCEPTION(Failure, UserAccounts::add(*mApp->database, u"sneak"_s,
                                                        temporaryPassword, Role::Administrator,
                                                        mApp->clock.now()));
}

// Every history row names the user logged in when it was written.
void TestAccounts::historyNamesTheRightUser()
{
    seedEmployee();
    addAccount(u"rita"_s, Role::Records);
    addAccount(u"paul"_s, Role::Payroll);
    // Rows from seeding and from adding the two accounts come first; only rows from this position
    // on are checked.
    const int before = historyRows(*mApp->database);
    Screen *main = logIn(u"rita"_s, ownPassword(u"rita"_s));
    choose(main, u"Updatetrecord"_s);
    typeInto(main, u"txtsearch"_s, u"1"_s);
    click(main, u"btnsearch"_s);
    typeInto(main, u"txtcontactnumber"_s, u"98200 00000"_s);
    click(main, u"btnupdate"_s);
    QCOMPARE(mApp->messages.last().text, u"updated Sucessfully"_s);
    logOut();

    main = logIn(u"paul"_s, ownPassword(u"paul"_s));
    choose(main, u"payrules"_s);
    Screen *rules = mApp->loaded(u"payrules"_s);
    for (const auto &[box, rate] : {std::pair{u"txtdarate"_s, u"17"_s}, {u"txthrarate"_s, u"15"_s},
                                    {u"txtpfrate"_s, u"12"_s}})
        typeInto(rules, box, rate);
    click(rules, u"btnaddrates"_s);
    logOut();

    QStringList written;
    DataControl history(*mApp->database, Schema::changeHistory());
    for (history.moveTo(before); !history.eof(); history.moveNext())
        written << history.value(u"user"_s) + u'|' + history.value(u"table"_s) + u'|'
                       + history.value(u"field"_s);
    // Each row names the user whose session wrote it: rita for the contact number, paul for the
    // rates, a row with no field.
    QCOMPARE(written, (QStringList{u"rita|employeedetails|Contact Number"_s,
                                   u"paul|pay_rates|"_s}));
}

// One person's typing mistakes slow down only that user id; user ids that
// nobody has count together, apart from everyone's. Logins add no history.
void TestAccounts::wrongTriesCountPerUserId()
{
    addAccount(u"asha"_s, Role::Records);
    addAccount(u"ravi"_s, Role::Viewer);
    const int before = historyRows(*mApp->database);
    // After five wrong tries in a row the next try, even with the right password, must wait 2
    // seconds.
    const QString wait = u"Too many wrong tries in a row. Please wait 2 seconds before trying again."_s;
    for (int failure = 1; failure <= 5; ++failure) {
        logIn(u"asha"_s, u"wrong-password"_s);
        QCOMPARE(mApp->messages.last().text, u"Incorrect Password"_s);
    }
    // The right password is refused here, being the sixth try within the wait.
    logIn(u"asha"_s, ownPassword(u"asha"_s));
    QCOMPARE(mApp->messages.last().text, wait);
    // ravi's tries are counted apart from asha's, so ravi gets in at once, and so does office
    // after.
    QVERIFY(logIn(u"ravi"_s, ownPassword(u"ravi"_s)) && mApp->messages.shown.isEmpty());
    logOut();
    QVERIFY(logIn(u"office"_s, u"Secret1"_s) && mApp->messages.shown.isEmpty());
    logOut();

    // Five different unknown ids share one count, so the sixth unknown id is made to wait.
    for (int failure = 1; failure <= 5; ++failure) {
        logIn(u"nobody-%1"_s.arg(failure), u"guess-password"_s);
        QCOMPARE(mApp->messages.last().text, u"Incorrect user id"_s);
    }
    logIn(u"nobody-6"_s, u"guess-password"_s);
    QCOMPARE(mApp->messages.last().text, wait);
    // The shared count of unknown ids does not slow a known id.
    logIn(u"ravi"_s, ownPassword(u"ravi"_s));
    QVERIFY(mApp->messages.shown.isEmpty());
    logOut();

    // The fixture clock moves 2 seconds on, ending asha's wait.
    mApp->clock.advance(2);
    logIn(u"asha"_s, ownPassword(u"asha"_s));
    QVERIFY(mApp->messages.shown.isEmpty());
    // lastLogin is stored as the login time in UTC, in ISO text.
    QCOMPARE(UserAccounts::find(*mApp->database, u"asha"_s)->lastLogin,
             mApp->clock.now().toUTC().toString(Qt::ISODate));
    // Neither the wrong tries nor the logins wrote any history.
    QCOMPARE(historyRows(*mApp->database), before);
}

void TestAccounts::addUserFromTheCommandLine()
{
    if (currentTestBackend() != u"sqlite")
        QSKIP("the command line is the same on both engines");
    QTemporaryDir folder;
    const QString database = folder.filePath(u"office.sqlite"_s);
    // The command adds to a database that exists; it makes none.
    Database::open(DatabaseLocation::parse(database));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Config and data folders point into the temporary folder, so the child process uses no real
    // settings or data.
    environment.insert(u"XDG_CONFIG_HOME"_s, folder.path());
    environment.insert(u"XDG_DATA_HOME"_s, folder.path());
    struct Run { int exitCode; QString out, err; };
    auto run = [&](const QStringList &arguments, const QByteArray &input) {
        QProcess corvane;
        corvane.setProcessEnvironment(environment);
        corvane.start(QStringLiteral(CORVANE_BINARY),
                      QStringList{u"--database"_s, database, u"--add-user"_s} + arguments);
        // The temporary password comes on standard input; closing it lets an empty input end at
        // once.
        corvane.write(input);
        corvane.closeWriteChannel();
        corvane.waitForFinished(30000);
        return Run{corvane.exitCode(), QString::fromUtf8(corvane.readAllStandardOutput()),
                   QString::fromUtf8(corvane.readAllStandardError())};
    };
    Run added = run({u"kiran"_s, u"payroll"_s}, "Kiran-temp1\n");
    QCOMPARE(added.exitCode, 0);
    QCOMPARE(added.out, u"kiran is added as Payroll, and chooses a new password at the first login.\n"_s);
    QCOMPARE(added.err, QString());

    const Run taken = run({u"kiran"_s, u"Viewer"_s}, "Kiran-temp2\n");
    // Exit code 1 for a taken id; 2 for an unknown role, a too short password or no password at
    // all; a missing role only has to fail.
    QCOMPARE(taken.exitCode, 1);
    QVERIFY2(taken.err.contains(u"The user id kiran is taken"_s), qPrintable(taken.err));
    QCOMPARE(run({u"lata"_s, u"Boss"_s}, "Lata-temp1\n").exitCode, 2);
    QCOMPARE(run({u"lata"_s, u"Viewer"_s}, "short\n").exitCode, 2);
    QCOMPARE(run({u"lata"_s, u"Viewer"_s}, "").exitCode, 2);
    QVERIFY(run({u"lata"_s}, "Lata-temp1\n").exitCode != 0);

    auto reopened = Database::open(DatabaseLocation::parse(database));
    const std::optional<UserAccount> kiran = UserAccounts::find(*reopened, u"kiran"_s);
    // The role was given as "payroll" and is read as Payroll; the new account must change its
    // password and is active.
    QVERIFY(kiran && kiran->role == Role::Payroll && kiran->mustChange && kiran->active);
    QVERIFY(!UserAccounts::find(*reopened, u"lata"_s));
    // History written by the command names "(command line)" as its user.
    QVERIFY(accountHistory(*reopened).last().startsWith(u"(command line)|kiran|added|"_s));
}

// Logout closes every window of the session, and a login with a lesser role
// what that role may not see; a window that acts all the same checks the
// session in force as it acts.
void TestAccounts::sessionEndsEverywhereAtLogout()
{
    seedEmployee();
    addAccount(u"paul"_s, Role::Payroll);
    // Every window that shows the office's records, and what Records keep.
    const QStringList windows{u"paymenthistory"_s, u"payrun"_s,      u"arrears"_s,
                              u"statutoryreturns"_s, u"payrules"_s,  u"users"_s,
                              u"importcsv"_s,      u"history"_s,     u"DataReport1"_s,
                              u"attendancesheet"_s, u"markattendance1"_s};
    // The last five windows, from importcsv on, are the ones a Records session keeps open.
    const QStringList records = windows.mid(6);
    auto loaded = [&] {
        QStringList open;
        for (const QString &window : windows)
            if (mApp->screens->isLoaded(window))
                open << window;
        return open;
    };
    logIn(u"office"_s, u"Secret1"_s);
    for (const QString &window : windows)
        mApp->show(window);
    // As office every window opens.
    QCOMPARE(loaded(), windows);
    logOut();
    QCOMPARE(loaded(), QStringList());
    Screen *main = logIn(u"office"_s, u"Secret1"_s);
    for (const QString &window : windows)
        mApp->show(window);
    // Beginning a Records session directly closes the windows that role may not see.
    Session::begin(u"rita"_s, Role::Records);
    QCOMPARE(loaded(), records);
    // Ending the session closes the rest.
    Session::end();
    QCOMPARE(loaded(), QStringList());

    // A window whose session ended under it exports nothing.
    logIn(u"paul"_s, ownPassword(u"paul"_s));
    choose(main, u"payments"_s);
    Screen *payments = mApp->loaded(u"paymenthistory"_s);
    QTemporaryDir folder;
    const QString file = folder.filePath(u"payments.csv"_s);
    // A file is queued for the save dialog; it is still queued afterwards, showing the export
    // stopped before asking for a file.
    mApp->files.answers.enqueue(file);
    // The session ends under the open window, so the export's own check is what refuses.
    Rights::endSession();
    mApp->messages.clear();
    click(payments, u"btnexport"_s);
    QCOMPARE(mApp->messages.last().text,
             u"The payments could not be exported.\n"_s
                 + u"Nobody is logged in: log in to work with salaries and payments."_s);
    QCOMPARE(mApp->files.answers.size(), 1);
    QVERIFY(!QFileInfo::exists(file));

}

void TestAccounts::changedAccountEndsItsSession_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("disabled") << u"active"_s << u"0"_s;
    QTest::newRow("demoted") << u"role"_s << u"Viewer"_s;
    // The reset case writes a real hash, as the users table holds hashes, not passwords.
    QTest::newRow("password reset") << u"password"_s << hashPassword(u"Reset-pass2"_s);
}

// An Administrator on another workstation changes the account of a clerk
// who is logged in: the clerk's next store is refused in its transaction,
// nothing of it is stored, and the windows go back to the login.
void TestAccounts::changedAccountEndsItsSession()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    seedEmployee();
    Screen *main = logInAs(u"asha"_s, Role::Records);
    const int before = historyRows(*mApp->database);
    // A second connection to the same database acts as the other workstation.
    const auto elsewhere = Database::open(mApp->database->location());
    const QSqlDatabase db = elsewhere->connection();
    // Names are quoted for the engine in use, so the same UPDATE runs on SQLite and PostgreSQL.
    runSql(db, u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(quotedName(db, Schema::users().name),
                                                       quotedName(db, field),
                                                       quotedName(db, u"uid"_s)),
           {value, u"asha"_s});

    choose(main, u"Updatetrecord"_s);
    typeInto(main, u"txtsearch"_s, u"1"_s);
    click(main, u"btnsearch"_s);
    typeInto(main, u"txtcontactnumber"_s, u"98200 00000"_s);
    click(main, u"btnupdate"_s);
    QCOMPARE(mApp->messages.last().text,
             u"Failed to Update\nYour account was changed by an Administrator; log in again."_s);
    // The contact number stays empty and no history row is added: the update was refused as a
    // whole.
    QCOMPARE(stored(*mApp->database, u"1"_s, u"Contact Number"_s), QString());
    QCOMPARE(historyRows(*mApp->database), before);
    // QTRY_VERIFY waits, as the return to the login can come after the message.
    QTRY_VERIFY(mLogin->isVisible());
    QVERIFY(!main->isVisible());
    QCOMPARE(statusOf(main), u"Not logged in"_s);
}

// A backup holds every account's password hash: Administrators and Payroll
// make one, Viewers and Records do not, from the menu or otherwise.
void TestAccounts::backupsAreNotForViewersOrRecords()
{
    const std::pair<Role, QString> kept[] = {{Role::Viewer, u"Viewer"_s}, {Role::Records, u"Records"_s}};
    // Account ids are the role names in lower case, viewer and records.
    for (const auto &[role, name] : kept)
        addAccount(name.toLower(), role);
    addAccount(u"paul"_s, Role::Payroll);
    for (const auto &[role, name] : kept) {
        Screen *main = logIn(name.toLower(), ownPassword(name.toLower()));
        checkKeptOut(main, {u"backupdatabase"_s}, refusal(name, u"back up the database"_s));
        mApp->messages.clear();
        // Running the command directly, past the disabled entry, is refused as well.
        mApp->screens->run(u"backupdatabase"_s, main);
        QCOMPARE(mApp->messages.last().text, u"The database could not be backed up.\n"_s
                                                 + refusal(name, u"back up the database"_s));
        logOut();
    }
    // Payroll's backup entry is enabled.
    checkLetIn(logIn(u"paul"_s, ownPassword(u"paul"_s)), {u"backupdatabase"_s});
}

// Records read that a payment was stored, not what it paid; whoever may
// read payments reads the whole row.
void TestAccounts::paymentHistoryWithoutAmounts()
{
    seedEmployee();
    // A payments row with every field empty but the employee, the month and the final salary.
    QStringList payment(Schema::payments().fields.size(), u""_s);
    payment[Schema::payments().fieldIndex(u"eid"_s)] = u"1"_s;
    payment[Schema::payments().fieldIndex(u"pay month"_s)] = u"2027-04"_s;
    payment[Schema::payments().fieldIndex(u"final salary"_s)] = u"48738.50"_s;
    PaymentStore::store(*mApp->database, u"2027-04"_s, {Payment::fromRow(payment)}, [](int) {});
    auto paymentRows = [this] {
        HistoryPages pages(*mApp->database, HistoryTerms::read(*mApp->database), {});
        QStringList rows;
        for (const HistoryChain::Row &row : pages.next(100))
            if (row.fields.at(3) == Schema::payments().name)
                rows << row.fields.mid(5, 4).join(u'|');
        return rows;
    };
    for (const Role role : {Role::Records, Role::Viewer, Role::Payroll}) {
        // Sessions are begun directly, with no login, for each role in turn.
        Rights::beginSession(u"clerk"_s, role);
        const QStringList rows = paymentRows();
        QCOMPARE(rows.size(), 1);
        if (role == Role::Records)
            QCOMPARE(rows.first(), u"added|||payment added, amounts withheld"_s);
        else
            QVERIFY2(rows.first().contains(u"48738.50"_s), qPrintable(rows.first()));
    }
    Rights::endSession();
    // With no session in force, amounts are withheld as for Records.
    QCOMPARE(paymentRows(), QStringList{u"added|||payment added, amounts withheld"_s});
}

// Credentials brought back by a restore name a user id that an account took
// meanwhile: the account gives it up, said in the history.
void TestAccounts::restoreFreesTheAdministratorsId()
{
    QTemporaryDir folder;
    const QString backup = folder.filePath(u"office.sqlite"_s);
    // The backup holds office's credentials, taken before chief's replace them and an account
    // takes the id office.
    backUpDatabase(mApp->database->location(), backup);
    addCredentials(*mApp->database, u"chief"_s, u"Chief-pass1"_s);
    addAccount(u"office"_s, Role::Viewer);
    restoreBackup(mApp->database->location(), backup);

    QCOMPARE(credentialsInForce(*mApp->database).userId, u"office"_s);
    QStringList listed;
    for (const UserAccount &account : UserAccounts::list(*mApp->database))
        listed << account.userId + u'|' + Rights::roleName(account.role);
    // The restored credentials take back office; the account keeps its role under the id with "
    // (renamed)" appended.
    QCOMPARE(listed, (QStringList{u"office|Administrator"_s, u"office (renamed)|Viewer"_s}));
    QCOMPARE(accountHistory(*mApp->database).last(),
             u"(not logged in)|office (renamed)|changed|uid|office|office (renamed)"_s);
    // The renamed account keeps the password chosen under the id office.
    QVERIFY(logIn(u"office (renamed)"_s, ownPassword(u"office"_s)));
    QVERIFY(mApp->messages.shown.isEmpty());
}

// Runs the whole test class once on SQLite and once on PostgreSQL.
CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestAccounts)
#include "tst_accounts.moc"
