// Logging in, changing the credentials behind the security questions, the
// first set-up and Exit, driven through the real screens.

#include "appfixture.h"
#include "changehistory.h"
#include "credentials.h"
#include "datacontrol.h"
#include "focusorder.h"
#include "passwordhash.h"
#include "schema.h"
#include "securityanswers.h"

#include <QDateEdit>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// The answers that init stores for office and that the tests type on the change screen. The set-up
// screen and the command line accept them as "1-2-1950" and "03-04-1955" text, so dates typed
// there are read day-month-year.
const SecurityAnswers officeAnswers{QDate(1950, 2, 1), QDate(1955, 4, 3)};

// A stand-in for a viewer screen that Exit leaves open.
class StandInPage : public Screen
{
public:
    // Adds nothing to Screen beyond a name and a title. exitLeavesTheHelpPageOpen registers its
    // factory under the same "helppage" name passed here.
    explicit StandInPage(AppContext &context)
        : Screen(context, u"helppage"_s, u"Corvane / Help"_s) {}
};

// Builds one "uid|password" string per credentials row, in the order DataControl yields them.
// Tests take section 0 as the user id and section 1 as the stored hash, and treat the last entry
// as the newest row.
QStringList credentialRows(const Database &database)
{
    DataControl rows(database, Schema::credentials());
    QStringList result;
    for (; !rows.eof(); rows.moveNext())
        result << rows.value(u"uid"_s) + u"|"_s + rows.value(u"password"_s);
    return result;
}

// table|record|user of every history row.
QStringList historyUsers(const Database &database)
{
    // Callers look only at .last(), so they rely on DataControl yielding the most recent change
    // last.
    DataControl rows(database, Schema::changeHistory());
    QStringList result;
    for (; !rows.eof(); rows.moveNext())
        result << QStringList{rows.value(u"table"_s), rows.value(u"record"_s),
                              rows.value(u"user"_s)}.join(u'|');
    return result;
}

} // namespace

// Every test starts from init's state: a fresh fixture holding office/Secret1 and officeAnswers,
// with the login screen shown and active. cleanup destroys the fixture, so nothing leaks from one
// data row to the next.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void successOpensTheMainScreenWithEmptyBoxes();
    void credentialsCountAtOnceWhereverChanged();
    void historyNamesWhoChangedTheCredentials();
    void wrongAnswersGiveOneMessage_data();
    void wrongAnswersGiveOneMessage();
    void saveRefusesEmptyValues_data();
    void saveRefusesEmptyValues();
    void theLogHoldsNoSecret_data();
    void theLogHoldsNoSecret();
    void firstStartSetsUpTheCredentials();
    void setCredentialsFromTheCommandLine();
    void exitLeavesTheHelpPageOpen();
    void passwordBoxesShowStars_data();
    void passwordBoxesShowStars();
    void tabFollowsReadingOrder_data();
    void tabFollowsReadingOrder();

private:
    Screen *showScreen(const QString &screen, bool answered);
    void logIn(const QString &userId, const QString &password);
    Screen *changeCredentials(const QString &userId, const QString &password);

    // Built by init and released by cleanup. theLogHoldsNoSecret replaces it with a fixture bound
    // to one chosen backend.
    std::unique_ptr<AppFixture> mApp;
    // Points at a screen owned by mApp, so it is valid only while mApp lives and must be
    // re-pointed whenever mApp is rebuilt.
    Screen *mLogin = nullptr;
};

void TestLogin::initTestCase()
{
    // Test mode redirects QStandardPaths to test locations, so settings and data written by
    // fixtures stay out of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestLogin::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    addCredentials(*mApp->database, u"office"_s, u"Secret1"_s);
    setSecurityAnswers(*mApp->database, officeAnswers);
    // Waiting for activation lets the later hasFocus checks work, since keyboard focus follows the
    // active window.
    mLogin = mApp->show(u"loginscreen"_s);
    QVERIFY(QTest::qWaitForWindowActive(mLogin));
}

void TestLogin::cleanup()
{
    mApp.reset();
}

// Fills both boxes and presses login in one step. Callers then judge the outcome from the
// fixture's recorded messages and from which screens are visible or loaded.
void TestLogin::logIn(const QString &userId, const QString &password)
{
    typeInto(mLogin, u"txtuid"_s, userId);
    typeInto(mLogin, u"txtpass"_s, password);
    click(mLogin, u"btnlogin"_s);
}

// Follows the whole path a user takes from the login screen. It opens the change screen, answers
// with officeAnswers, and submits so the entry boxes appear. Then it types the new pair and saves.
// After a successful save the returned screen is no longer loaded, so only callers expecting a
// refusal go on using it.
Screen *TestLogin::changeCredentials(const QString &userId, const QString &password)
{
    choose(mLogin, u"changeuidnpass"_s);
    Screen *change = mApp->loaded(u"chnageuidnpass"_s);
    control<QDateEdit>(change, u"DTPicker1"_s)->setDate(officeAnswers.fathersBirthDate);
    control<QDateEdit>(change, u"DTPicker2"_s)->setDate(officeAnswers.mothersBirthDate);
    click(change, u"btnsubmit"_s);
    typeInto(change, u"txtuidchange"_s, userId);
    typeInto(change, u"txtpasschange"_s, password);
    click(change, u"btnsaveuidnpass"_s);
    return change;
}

// Each row gives the typed pair, the expected message text and title, what each box holds
// afterwards and which box gets the focus. A bad or empty user id empties the user id box and
// keeps the password. A bad or empty password keeps the user id and empties the password box.
void TestLogin::refusals_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("userIdAfter");
    QTest::addColumn<QString>("passwordAfter");
    QTest::addColumn<QString>("focus");
    // User ids are matched exactly, so "Office" and "office " are both unknown. The password rows
    // below show the same for passwords.
    QTest::newRow("wrong case") << u"Office"_s << u"Secret1"_s << u"Incorrect user id"_s
                                << u"login failed"_s << u""_s << u"Secret1"_s << u"txtuid"_s;
    QTest::newRow("trailing blank") << u"office "_s << u"Secret1"_s << u"Incorrect user id"_s
                                    << u"login failed"_s << u""_s << u"Secret1"_s << u"txtuid"_s;
    // Empty input gets a prompt titled "Massage" rather than a "login failed" refusal.
    QTest::newRow("empty user id") << u""_s << u"Secret1"_s << u"Insert User id"_s << u"Massage"_s
                                   << u""_s << u"Secret1"_s << u"txtuid"_s;
    QTest::newRow("wrong password") << u"office"_s << u"secret1"_s << u"Incorrect Password"_s
                                    << u"login failed"_s << u"office"_s << u""_s << u"txtpass"_s;
    QTest::newRow("password blank") << u"office"_s << u"Secret1 "_s << u"Incorrect Password"_s
                                    << u"login failed"_s << u"office"_s << u""_s << u"txtpass"_s;
    QTest::newRow("empty password") << u"office"_s << u""_s << u"Insert Password"_s << u"Massage"_s
                                    << u"office"_s << u""_s << u"txtpass"_s;
    // Typing the opening of the stored hash format is refused like any other wrong password.
    QTest::newRow("the hash itself") << u"office"_s << u"$argon2id$"_s << u"Incorrect Password"_s
                                     << u"login failed"_s << u"office"_s << u""_s << u"txtpass"_s;
}

void TestLogin::refusals()
{
    QFETCH(QString, userId);
    QFETCH(QString, password);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, userIdAfter);
    QFETCH(QString, passwordAfter);
    QFETCH(QString, focus);
    logIn(userId, password);
    // Exactly one message per refused try; a second dialog for the same click would break this
    // count.
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text, text);
    QCOMPARE(mApp->messages.last().title, title);
    QCOMPARE(mApp->messages.last().style, MessageStyle::Information);
    QCOMPARE(textOf(mLogin, u"txtuid"_s), userIdAfter);
    QCOMPARE(textOf(mLogin, u"txtpass"_s), passwordAfter);
    // Polled, because the focus may move only after the event loop has run.
    QTRY_VERIFY(control<QLineEdit>(mLogin, focus)->hasFocus());
    QVERIFY(mLogin->isVisible());
    // The main screen must not even be loaded, not merely hidden.
    QVERIFY(!mApp->screens->isLoaded(u"mainscreen"_s));
}

void TestLogin::successOpensTheMainScreenWithEmptyBoxes()
{
    // Checked before anything is typed: the password box masks its input from the start.
    QCOMPARE(control<QLineEdit>(mLogin, u"txtpass"_s)->echoMode(), QLineEdit::Password);
    logIn(u"office"_s, u"Secret1"_s);
    QVERIFY(mApp->messages.shown.isEmpty());
    QVERIFY(!mLogin->isVisible());
    QVERIFY(mApp->loaded(u"mainscreen"_s)->isVisible());

    // Logging out shows the same login screen again, emptied, ready to type.
    mApp->screens->hide(u"mainscreen"_s);
    // show returns the very same object, so logging out reuses the login screen rather than
    // rebuilding it, and its boxes must have been emptied.
    QCOMPARE(mApp->show(u"loginscreen"_s), mLogin);
    QCOMPARE(textOf(mLogin, u"txtuid"_s), QString());
    QCOMPARE(textOf(mLogin, u"txtpass"_s), QString());
    QTRY_VERIFY(control<QLineEdit>(mLogin, u"txtuid"_s)->hasFocus());
}

// Every try reads the credentials as stored at that moment: a change made on
// the change screen or on another workstation counts at once, with no
// Refresh, and the old pair is refused.
void TestLogin::credentialsCountAtOnceWhereverChanged()
{
    // Counts unloads, so a successful save must unload exactly one screen, the change screen.
    QSignalSpy unloaded(mApp->screens.get(), &ScreenRegistry::screenUnloaded);
    changeCredentials(u"clerk"_s, u"N3w pass"_s);
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(!mApp->screens->isLoaded(u"chnageuidnpass"_s));
    QVERIFY(mApp->messages.shown.isEmpty());

    // The save adds a row rather than replacing office's. Yet office is refused below as an
    // unknown user id, so login accepts only the newest stored row.
    const QStringList rows = credentialRows(*mApp->database);
    QCOMPARE(rows.size(), 2);
    const QString newHash = rows.last().section(u'|', 1);
    QCOMPARE(rows.last().section(u'|', 0, 0), u"clerk"_s);
    // Only a hash is stored: it never contains the plain password, and verifyPassword accepts it.
    QVERIFY(!newHash.contains(u"N3w pass"_s));
    QVERIFY(verifyPassword(newHash, u"N3w pass"_s));

    logIn(u"office"_s, u"Secret1"_s);
    QCOMPARE(mApp->messages.last().text, u"Incorrect user id"_s);
    logIn(u"clerk"_s, u"N3w pass"_s);
    // Still one message, the refusal just before; the successful login adds none.
    QCOMPARE(mApp->messages.shown.size(), 1);
    QVERIFY(!mLogin->isVisible());

    choose(mApp->loaded(u"mainscreen"_s), u"logout"_s);
    QVERIFY(mLogin->isVisible());
    // A second connection to the same database adds a newer row. This makes clerk an unknown user
    // id at the very next try on this side.
    const std::unique_ptr<Database> otherWorkstation = mApp->databases.reopen(currentTestBackend());
    addCredentials(*otherWorkstation, u"head"_s, u"Another1"_s);
    logIn(u"clerk"_s, u"N3w pass"_s);
    QCOMPARE(mApp->messages.last().text, u"Incorrect user id"_s);
    logIn(u"head"_s, u"Another1"_s);
    // Two messages in all, one per refused try; neither successful login adds any.
    QCOMPARE(mApp->messages.shown.size(), 2);
    QVERIFY(!mLogin->isVisible());
}

// The history names who stored what: nobody once logged out, the user id in
// force whose answers allowed a credential change.
void TestLogin::historyNamesWhoChangedTheCredentials()
{
    // ChangeHistory::user follows the session: the id after login, the "(not logged in)" marker
    // after logout.
    logIn(u"office"_s, u"Secret1"_s);
    QCOMPARE(ChangeHistory::user(), u"office"_s);
    choose(mApp->loaded(u"mainscreen"_s), u"logout"_s);
    QCOMPARE(ChangeHistory::user(), u"(not logged in)"_s);

    changeCredentials(u"clerk"_s, u"N3w pass"_s);
    // The record is the new id clerk, while the user column names office, whose answers were
    // accepted. The session user stays at the logged-out marker afterwards, so attributing the
    // change logs nobody in.
    QCOMPARE(historyUsers(*mApp->database).last(), u"uidpasstable|clerk|office"_s);
    QCOMPARE(ChangeHistory::user(), u"(not logged in)"_s);
}

// Each pair must be refused: one wrong day or month, the right dates swapped, the pickers left at
// their initial 2017-12-26, and one further fixed pair. All of them give the same single message.
void TestLogin::wrongAnswersGiveOneMessage_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("second");
    QTest::newRow("first wrong") << QDate(1950, 2, 2) << QDate(1955, 4, 3);
    QTest::newRow("second wrong") << QDate(1950, 2, 1) << QDate(1955, 5, 3);
    QTest::newRow("swapped") << QDate(1955, 4, 3) << QDate(1950, 2, 1);
    QTest::newRow("as loaded") << QDate(2017, 12, 26) << QDate(2017, 12, 26);
    QTest::newRow("the old defaults") << QDate(1946, 11, 17) << QDate(1971, 6, 28);
}

void TestLogin::wrongAnswersGiveOneMessage()
{
    QFETCH(QDate, first);
    QFETCH(QDate, second);
    choose(mLogin, u"changeuidnpass"_s);
    Screen *change = mApp->loaded(u"chnageuidnpass"_s);
    QVERIFY(change->isVisible());
    QVERIFY(mLogin->isVisible());
    // The first picker opens at 2017-12-26, so submitting untouched pickers is itself a refused
    // answer.
    QCOMPARE(control<QDateEdit>(change, u"DTPicker1"_s)->date(), QDate(2017, 12, 26));
    control<QDateEdit>(change, u"DTPicker1"_s)->setDate(first);
    control<QDateEdit>(change, u"DTPicker2"_s)->setDate(second);
    click(change, u"btnsubmit"_s);
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text, u"Incorrect Answer"_s);
    QCOMPARE(mApp->messages.last().title, u"failed"_s);
    // A refusal keeps the questions in place; neither the entry boxes nor the "answers not set"
    // label appear.
    QVERIFY(control<QPushButton>(change, u"btnsubmit"_s)->isVisible());
    QVERIFY(!control<QLineEdit>(change, u"txtuidchange"_s)->isVisible());
    QVERIFY(!control<QLabel>(change, u"lblanswersnotset"_s)->isVisible());

    control<QDateEdit>(change, u"DTPicker1"_s)->setDate(officeAnswers.fathersBirthDate);
    control<QDateEdit>(change, u"DTPicker2"_s)->setDate(officeAnswers.mothersBirthDate);
    click(change, u"btnsubmit"_s);
    // Still one message: right answers add none and swap every question control for the entry
    // boxes.
    QCOMPARE(mApp->messages.shown.size(), 1);
    for (const char *gone : {"lblsq", "lblque1", "lblque2", "DTPicker1", "DTPicker2", "btnsubmit"})
        QVERIFY2(!control<QWidget>(change, QString::fromLatin1(gone))->isVisible(), gone);
    for (const char *shown : {"lbluidchange", "lblpasschange", "txtuidchange", "txtpasschange",
                              "btnsaveuidnpass"})
        QVERIFY2(control<QWidget>(change, QString::fromLatin1(shown))->isVisible(), shown);
    // The new user id box starts empty and the new password box masks its input.
    QCOMPARE(textOf(change, u"txtuidchange"_s), QString());
    QCOMPARE(control<QLineEdit>(change, u"txtpasschange"_s)->echoMode(), QLineEdit::Password);
}

void TestLogin::saveRefusesEmptyValues_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    QTest::newRow("both empty") << QString() << QString();
    QTest::newRow("empty password") << u"clerk"_s << QString();
    QTest::newRow("empty user id") << QString() << u"Clerk-pass1"_s;
    // The administrator's password follows the accounts' rule.
    QTest::newRow("short password") << u"clerk"_s << u"pass"_s;
    // A password equal to the user id is refused, as on the set-up screen.
    QTest::newRow("password the user id") << u"clerk-pass1"_s << u"clerk-pass1"_s;
}

void TestLogin::saveRefusesEmptyValues()
{
    QFETCH(QString, userId);
    QFETCH(QString, password);
    // changeCredentials answers correctly first, so each refusal here comes from the save step
    // alone.
    Screen *change = changeCredentials(userId, password);
    // A refused save keeps the screen loaded and the typed values in their boxes, and stores
    // nothing.
    QVERIFY(mApp->screens->isLoaded(u"chnageuidnpass"_s));
    QVERIFY2(mApp->messages.last().text.startsWith(u"Please retry"_s),
             qPrintable(mApp->messages.last().text));
    QCOMPARE(mApp->messages.last().title, u"Mirelo"_s);
    QCOMPARE(textOf(change, u"txtuidchange"_s), userId);
    QCOMPARE(textOf(change, u"txtpasschange"_s), password);
    QCOMPARE(credentialRows(*mApp->database).size(), 1);

    // The pending row stays: completing the values and saving again stores it.
    typeInto(change, u"txtuidchange"_s, u"clerk"_s);
    typeInto(change, u"txtpasschange"_s, u"Clerk-pass1"_s);
    click(change, u"btnsaveuidnpass"_s);
    // Saving again from the same screen stores exactly one row and unloads the screen.
    QCOMPARE(credentialRows(*mApp->database).size(), 2);
    QVERIFY(!mApp->screens->isLoaded(u"chnageuidnpass"_s));
}

void TestLogin::theLogHoldsNoSecret_data()
{
    QTest::addColumn<QString>("backend");
    // One row per backend, since each database words its refusal differently.
    for (const QString &backend : TestDatabases::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

// A store refused by the database is logged, but not the database's reason:
// PostgreSQL's quotes the refused row, password hash and all.
void TestLogin::theLogHoldsNoSecret()
{
    QFETCH(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    // Resetting first means two fixtures never exist at once. mLogin is then re-pointed at the new
    // fixture's login screen.
    mApp.reset();
    mApp = std::make_unique<AppFixture>(backend);
    addCredentials(*mApp->database, u"office"_s, u"Secret1"_s);
    setSecurityAnswers(*mApp->database, officeAnswers);
    mLogin = mApp->show(u"loginscreen"_s);
    // The refusal is installed through a separate connection. SQLite gets a trigger aborting every
    // insert into uidpasstable; other backends get a check constraint rejecting the uid clerk.
    // Either way the save below fails inside the database.
    OtherConnection(mApp->database->location())
        .exec(backend == u"sqlite"
                  ? u"CREATE TRIGGER refused BEFORE INSERT ON uidpasstable "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s
                  : u"ALTER TABLE uidpasstable ADD CONSTRAINT refused CHECK (uid <> 'clerk')"_s);

    // A failed login comes first, so a wrong password has also passed through code that writes to
    // the log.
    logIn(u"office"_s, u"Wrong-pass1"_s);
    changeCredentials(u"clerk"_s, u"N3w-pass2"_s);
    QCOMPARE(mApp->messages.last().text, u"Please retry"_s);
    QCOMPARE(credentialRows(*mApp->database).size(), 1);

    // The log must name the screen, the button and the message, with the database's reason
    // replaced by "(withheld)". It must contain none of the typed or stored passwords, no hash
    // prefix and neither answer's year.
    const QString log = mApp->logLines().join(u'\n');
    QVERIFY2(log.contains(u" FAILURE chnageuidnpass/btnsaveuidnpass: Please retry | reason: "
                          "(withheld)"_s),
             qPrintable(log));
    for (const QString &secret : {u"Wrong-pass1"_s, u"N3w-pass2"_s, u"Secret1"_s, u"$argon2"_s,
                                  u"1950"_s, u"1955"_s})
        QVERIFY2(!log.contains(secret), qPrintable(secret));
}

void TestLogin::firstStartSetsUpTheCredentials()
{
    // A fixture with no credentials and no answers. It lives beside init's mApp, and only this one
    // is checked.
    AppFixture fresh;
    Screen *setup = fresh.show(u"credentialsetup"_s);
    QCOMPARE(setup->windowTitle(), u"Corvane / Set User id & Password"_s);

    // Each refused attempt fills all five boxes and names the box that must receive the focus. The
    // cases are an empty user id, an empty password, a short password, a password equal to the
    // user id, a mismatched repeat, an empty date, the impossible 31 February, and a refused pair
    // of answers.
    struct Attempt { QString userId, password, repeat, father, mother, focus; };
    const QString good = u"01-02-1950"_s;
    for (const Attempt &refused :
         {Attempt{{}, u"Clerk-pass1"_s, u"Clerk-pass1"_s, good, good, u"txtsetupuid"_s},
          Attempt{u"clerk"_s, {}, {}, good, good, u"txtsetuppass"_s},
          // The administrator's password follows the accounts' rule.
          Attempt{u"clerk"_s, u"a"_s, u"a"_s, good, good, u"txtsetuppass"_s},
          Attempt{u"clerk-pass1"_s, u"clerk-pass1"_s, u"clerk-pass1"_s, good, good,
                  u"txtsetuppass"_s},
          Attempt{u"clerk"_s, u"Clerk-pass1"_s, u"clerk-Pass1"_s, good, good, u"txtsetuprepeat"_s},
          Attempt{u"clerk"_s, u"Clerk-pass1"_s, u"Clerk-pass1"_s, {}, good, u"txtsetupfather"_s},
          Attempt{u"clerk"_s, u"Clerk-pass1"_s, u"Clerk-pass1"_s, good, u"31-02-1955"_s, u"txtsetupmother"_s},
          Attempt{u"clerk"_s, u"Clerk-pass1"_s, u"Clerk-pass1"_s, u"17-11-1946"_s, u"28-06-1971"_s,
                  u"txtsetupfather"_s}}) {
        // Cleared per attempt, so each refusal must show exactly one message of its own.
        fresh.messages.clear();
        typeInto(setup, u"txtsetupuid"_s, refused.userId);
        typeInto(setup, u"txtsetuppass"_s, refused.password);
        typeInto(setup, u"txtsetuprepeat"_s, refused.repeat);
        typeInto(setup, u"txtsetupfather"_s, refused.father);
        typeInto(setup, u"txtsetupmother"_s, refused.mother);
        click(setup, u"btnsetupsave"_s);
        QCOMPARE(fresh.messages.shown.size(), 1);
        QTRY_VERIFY2(control<QLineEdit>(setup, refused.focus)->hasFocus(), qPrintable(refused.focus));
        // No refused attempt stores anything: no credentials, no answers, and the set-up screen
        // stays loaded.
        QVERIFY(credentialRows(*fresh.database).isEmpty());
        QVERIFY(!securityAnswersSet(*fresh.database));
        QVERIFY(fresh.screens->isLoaded(u"credentialsetup"_s));
    }
    // Only the date boxes are retyped; the other three keep clerk and Clerk-pass1 from the last
    // attempt. "1-2-1950" without leading zeros is read as the same date as "01-02-1950".
    typeInto(setup, u"txtsetupfather"_s, u"1-2-1950"_s);
    typeInto(setup, u"txtsetupmother"_s, u"03-04-1955"_s);
    click(setup, u"btnsetupsave"_s);
    // Success unloads the set-up screen, shows the login screen and stores exactly one credentials
    // row.
    QVERIFY(!fresh.screens->isLoaded(u"credentialsetup"_s));
    QVERIFY(fresh.loaded(u"loginscreen"_s)->isVisible());
    const QStringList rows = credentialRows(*fresh.database);
    QCOMPARE(rows.size(), 1);
    QVERIFY(verifyPassword(rows.first().section(u'|', 1), u"Clerk-pass1"_s));
    QVERIFY(securityAnswersMatch(*fresh.database, officeAnswers));
}

// Runs the built program with --set-credentials. The user id, password and two answer dates are
// fed on standard input, one per line, and a non-zero exit code marks a refusal.
void TestLogin::setCredentialsFromTheCommandLine()
{
    QTemporaryDir folder;
    const QString database = folder.filePath(u"office.sqlite"_s);
    // The program's own settings file and log, away from the user's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both XDG locations point into the temporary folder, so the program's settings file and log
    // are written there.
    environment.insert(u"XDG_CONFIG_HOME"_s, folder.path());
    environment.insert(u"XDG_DATA_HOME"_s, folder.path());
    // Seeds the program's settings file with a pair of answers, which a successful run must
    // supersede and remove.
    QSettings oldSettings(folder.filePath(u"Corvane/Corvane.ini"_s), QSettings::IniFormat);
    oldSettings.setValue(u"security/fathersBirthDate"_s, u"05-06-1940"_s);
    oldSettings.setValue(u"security/mothersBirthDate"_s, u"07-08-1945"_s);
    oldSettings.sync();
    // Closing the write channel gives the program end of input, so a truncated answer list fails
    // instead of waiting for more lines.
    auto run = [&](const QByteArray &input) {
        QProcess corvane;
        corvane.setProcessEnvironment(environment);
        corvane.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        corvane.start(QStringLiteral(CORVANE_BINARY),
                      {u"--database"_s, database, u"--set-credentials"_s});
        corvane.write(input);
        corvane.closeWriteChannel();
        corvane.waitForFinished(30000);
        return corvane.exitCode();
    };
    // Refused runs: input ends after the password, ends after one answer, gives a refused pair of
    // answers, leaves the password or the user id empty, or uses the short password "five".
    QVERIFY(run("first\nfirst pass\n") != 0);
    QVERIFY(run("first\nfirst pass\n01-02-1950\n") != 0);
    QVERIFY(run("first\nfirst pass\n17-11-1946\n28-06-1971\n") != 0);
    QVERIFY(run("third\n\n01-02-1950\n03-04-1955\n") != 0);
    QVERIFY(run("\nfourth pass\n01-02-1950\n03-04-1955\n") != 0);
    QVERIFY(run("fifth\nfive\n01-02-1950\n03-04-1955\n") != 0);
    // After all the refused runs the seeded key is still there, so a refusal leaves the settings
    // file alone.
    oldSettings.sync();
    QVERIFY(oldSettings.contains(u"security/fathersBirthDate"_s));
    // Both runs succeed, the second one without a final newline. Its answers overwrite the first
    // run's 09-09-1949, which is why officeAnswers match below.
    QCOMPARE(run("first\nfirst pass\n09-09-1949\n03-04-1955\n"), 0);
    QCOMPARE(run("second\nsecond pass\n01-02-1950\n03-04-1955"), 0);

    auto reopened = Database::open(DatabaseLocation::parse(database));
    const QStringList rows = credentialRows(*reopened);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.last().section(u'|', 0, 0), u"second"_s);
    QVERIFY(verifyPassword(rows.last().section(u'|', 1), u"second pass"_s));
    QVERIFY(securityAnswersMatch(*reopened, officeAnswers));
    // Changes made from the command line are recorded under "(command line)" as the user.
    QCOMPARE(historyUsers(*reopened).last(), u"uidpasstable|second|(command line)"_s);
    // The answers of the old settings file are superseded, and gone from it.
    QVERIFY(!securityAnswersMatch(*reopened, {QDate(1940, 6, 5), QDate(1945, 8, 7)}));
    oldSettings.sync();
    // Every key of the old settings file is gone after a successful run.
    QVERIFY(oldSettings.allKeys().isEmpty());
}

void TestLogin::exitLeavesTheHelpPageOpen()
{
    // Registers a factory so show("helppage") can build the screen like any other.
    mApp->screens->add(u"helppage"_s, [](AppContext &c) { return std::make_unique<StandInPage>(c); });
    logIn(u"office"_s, u"Secret1"_s);
    mApp->show(u"helppage"_s);
    mApp->show(u"loginscreen"_s);
    QSignalSpy ended(mApp->screens.get(), &ScreenRegistry::allUnloaded);
    // Exit unloads every screen except the open help page and shows no message. allUnloaded stays
    // silent through a short wait while that page is open, and is emitted once after it closes.
    click(mLogin, u"btnexit"_s);
    QCOMPARE(mApp->screens->loadedNames(), QStringList{u"helppage"_s});
    QTest::qWait(20);
    QCOMPARE(ended.count(), 0);
    mApp->loaded(u"helppage"_s)->close();
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(mApp->messages.shown.isEmpty());
}

// The login screen is shown already; the credential change is shown with
// its questions, or answered and showing the entry boxes.
Screen *TestLogin::showScreen(const QString &screen, bool answered)
{
    // Any screen other than the change screen is simply shown. The change screen is reached
    // through the login screen's menu choice, as a user would reach it.
    if (screen != u"chnageuidnpass")
        return mApp->show(screen);
    choose(mLogin, u"changeuidnpass"_s);
    Screen *change = mApp->loaded(screen);
    if (answered) {
        control<QDateEdit>(change, u"DTPicker1"_s)->setDate(QDate(1946, 11, 17));
        control<QDateEdit>(change, u"DTPicker2"_s)->setDate(QDate(1971, 6, 28));
        click(change, u"btnsubmit"_s);
    }
    return change;
}

void TestLogin::passwordBoxesShowStars_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("box");
    QTest::newRow("login") << u"loginscreen"_s << u"txtpass"_s;
    QTest::newRow("credential change") << u"chnageuidnpass"_s << u"txtpasschange"_s;
    QTest::newRow("set-up") << u"credentialsetup"_s << u"txtsetuppass"_s;
    QTest::newRow("set-up, again") << u"credentialsetup"_s << u"txtsetuprepeat"_s;
}

void TestLogin::passwordBoxesShowStars()
{
    QFETCH(QString, screen);
    QFETCH(QString, box);
    Screen *shown = showScreen(screen, true);
    typeInto(shown, box, u"Secret1"_s);
    // Seven typed characters display as seven stars, while textOf still returns the real text.
    QCOMPARE(control<QLineEdit>(shown, box)->displayText(), u"*******"_s);
    QCOMPARE(textOf(shown, box), u"Secret1"_s);
}

void TestLogin::tabFollowsReadingOrder_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("answered");
    QTest::newRow("login") << u"loginscreen"_s << false;
    QTest::newRow("security questions") << u"chnageuidnpass"_s << false;
    QTest::newRow("new credentials") << u"chnageuidnpass"_s << true;
    QTest::newRow("set-up") << u"credentialsetup"_s << false;
}

void TestLogin::tabFollowsReadingOrder()
{
    QFETCH(QString, screen);
    QFETCH(bool, answered);
    // Passes only when readingOrderFault returns an empty string; otherwise QCOMPARE reports the
    // returned text.
    QCOMPARE(readingOrderFault(showScreen(screen, answered)), QString());
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestLogin)
#include "tst_login.moc"
