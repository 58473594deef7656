// Logging in, changing the credentials behind the security questions, the
// first set-up and Exit, driven through the real screens.

#include "appfixture.h"
#include "credentials.h"
#include "datacontrol.h"
#include "focusorder.h"
#include "passwordhash.h"
#include "schema.h"

#include <QDateEdit>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// A stand-in for a viewer screen that Exit leaves open.
class StandInPage : public Screen
{
public:
    explicit StandInPage(AppContext &context)
        : Screen(context, u"helppage"_s, u"Corvane / Help"_s) {}
};

QStringList credentialRows(const Database &database)
{
    DataControl rows(database, Schema::credentials());
    QStringList result;
    for (; !rows.eof(); rows.moveNext())
        result << rows.value(u"uid"_s) + u"|"_s + rows.value(u"password"_s);
    return result;
}

} // namespace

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
    void newCredentialsTakeEffectOnRefresh();
    void wrongAnswersGiveOneMessage_data();
    void wrongAnswersGiveOneMessage();
    void saveRefusesEmptyValues_data();
    void saveRefusesEmptyValues();
    void answersComeFromTheSettings();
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

    std::unique_ptr<AppFixture> mApp;
    Screen *mLogin = nullptr;
};

void TestLogin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestLogin::init()
{
    QSettings(QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s).clear();
    mApp = std::make_unique<AppFixture>();
    addCredentials(*mApp->database, u"office"_s, u"Secret1"_s);
    mLogin = mApp->show(u"loginscreen"_s);
    QVERIFY(QTest::qWaitForWindowActive(mLogin));
}

void TestLogin::cleanup()
{
    mApp.reset();
}

void TestLogin::logIn(const QString &userId, const QString &password)
{
    typeInto(mLogin, u"txtuid"_s, userId);
    typeInto(mLogin, u"txtpass"_s, password);
    click(mLogin, u"btnlogin"_s);
}

Screen *TestLogin::changeCredentials(const QString &userId, const QString &password)
{
    choose(mLogin, u"changeuidnpass"_s);
    Screen *change = mApp->loaded(u"chnageuidnpass"_s);
    control<QDateEdit>(change, u"DTPicker1"_s)->setDate(QDate(1946, 11, 17));
    control<QDateEdit>(change, u"DTPicker2"_s)->setDate(QDate(1971, 6, 28));
    click(change, u"btnsubmit"_s);
    typeInto(change, u"txtuidchange"_s, userId);
    typeInto(change, u"txtpasschange"_s, password);
    click(change, u"btnsaveuidnpass"_s);
    return change;
}

void TestLogin::refusals_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("userIdAfter");
    QTest::addColumn<QString>("passwordAfter");
    QTest::addColumn<QString>("focus");
    QTest::newRow("wrong case") << u"Office"_s << u"Secret1"_s << u"Incorrect user id"_s
                                << u"login failed"_s << u""_s << u"Secret1"_s << u"txtuid"_s;
    QTest::newRow("trailing blank") << u"office "_s << u"Secret1"_s << u"Incorrect user id"_s
                                    << u"login failed"_s << u""_s << u"Secret1"_s << u"txtuid"_s;
    QTest::newRow("empty user id") << u""_s << u"Secret1"_s << u"Insert User id"_s << u"Massage"_s
                                   << u""_s << u"Secret1"_s << u"txtuid"_s;
    QTest::newRow("wrong password") << u"office"_s << u"secret1"_s << u"Incorrect Password"_s
                                    << u"login failed"_s << u"office"_s << u""_s << u"txtpass"_s;
    QTest::newRow("password blank") << u"office"_s << u"Secret1 "_s << u"Incorrect Password"_s
                                    << u"login failed"_s << u"office"_s << u""_s << u"txtpass"_s;
    QTest::newRow("empty password") << u"office"_s << u""_s << u"Insert Password"_s << u"Massage"_s
                                    << u"office"_s << u""_s << u"txtpass"_s;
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
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text, text);
    QCOMPARE(mApp->messages.last().title, title);
    QCOMPARE(mApp->messages.last().style, MessageStyle::Information);
    QCOMPARE(textOf(mLogin, u"txtuid"_s), userIdAfter);
    QCOMPARE(textOf(mLogin, u"txtpass"_s), passwordAfter);
    QTRY_VERIFY(control<QLineEdit>(mLogin, focus)->hasFocus());
    QVERIFY(mLogin->isVisible());
    QVERIFY(!mApp->screens->isLoaded(u"mainscreen"_s));
}

void TestLogin::successOpensTheMainScreenWithEmptyBoxes()
{
    QVERIFY(textOf(mLogin, u"txtmainpass"_s).startsWith(u"$argon2id$"_s));
    QVERIFY(!control<QLineEdit>(mLogin, u"txtmainpass"_s)->isVisible());
    QCOMPARE(control<QLineEdit>(mLogin, u"txtpass"_s)->echoMode(), QLineEdit::Password);
    logIn(u"office"_s, u"Secret1"_s);
    QVERIFY(mApp->messages.shown.isEmpty());
    QVERIFY(!mLogin->isVisible());
    QVERIFY(mApp->loaded(u"mainscreen"_s)->isVisible());

    // Logging out shows the same login screen again, emptied, ready to type.
    mApp->screens->hide(u"mainscreen"_s);
    QCOMPARE(mApp->show(u"loginscreen"_s), mLogin);
    QCOMPARE(textOf(mLogin, u"txtuid"_s), QString());
    QCOMPARE(textOf(mLogin, u"txtpass"_s), QString());
    QTRY_VERIFY(control<QLineEdit>(mLogin, u"txtuid"_s)->hasFocus());
}

void TestLogin::newCredentialsTakeEffectOnRefresh()
{
    QSignalSpy unloaded(mApp->screens.get(), &ScreenRegistry::screenUnloaded);
    changeCredentials(u"clerk"_s, u"N3w pass"_s);
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(!mApp->screens->isLoaded(u"chnageuidnpass"_s));
    QVERIFY(mApp->messages.shown.isEmpty());

    const QStringList rows = credentialRows(*mApp->database);
    QCOMPARE(rows.size(), 2);
    const QString newHash = rows.last().section(u'|', 1);
    QCOMPARE(rows.last().section(u'|', 0, 0), u"clerk"_s);
    QVERIFY(!newHash.contains(u"N3w pass"_s));
    QVERIFY(verifyPassword(newHash, u"N3w pass"_s));

    logIn(u"clerk"_s, u"N3w pass"_s);
    QCOMPARE(mApp->messages.last().text, u"Incorrect user id"_s);
    logIn(u"office"_s, u"Secret1"_s);
    QVERIFY(!mLogin->isVisible());

    mApp->show(u"loginscreen"_s);
    choose(mLogin, u"refresh"_s);
    mApp->messages.clear();
    logIn(u"office"_s, u"Secret1"_s);
    QCOMPARE(mApp->messages.last().text, u"Incorrect user id"_s);
    logIn(u"clerk"_s, u"N3w pass"_s);
    QCOMPARE(mApp->messages.shown.size(), 1);
    QVERIFY(!mLogin->isVisible());
}

void TestLogin::wrongAnswersGiveOneMessage_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("second");
    QTest::newRow("first wrong") << QDate(1946, 11, 18) << QDate(1971, 6, 28);
    QTest::newRow("second wrong") << QDate(1946, 11, 17) << QDate(1971, 7, 28);
    QTest::newRow("as loaded") << QDate(2017, 12, 26) << QDate(2017, 12, 26);
}

void TestLogin::wrongAnswersGiveOneMessage()
{
    QFETCH(QDate, first);
    QFETCH(QDate, second);
    choose(mLogin, u"changeuidnpass"_s);
    Screen *change = mApp->loaded(u"chnageuidnpass"_s);
    QVERIFY(change->isVisible());
    QVERIFY(mLogin->isVisible());
    QCOMPARE(control<QDateEdit>(change, u"DTPicker1"_s)->date(), QDate(2017, 12, 26));
    control<QDateEdit>(change, u"DTPicker1"_s)->setDate(first);
    control<QDateEdit>(change, u"DTPicker2"_s)->setDate(second);
    click(change, u"btnsubmit"_s);
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text, u"Incorrect Answer"_s);
    QCOMPARE(mApp->messages.last().title, u"failed"_s);
    QVERIFY(control<QPushButton>(change, u"btnsubmit"_s)->isVisible());
    QVERIFY(!control<QLineEdit>(change, u"txtuidchange"_s)->isVisible());

    control<QDateEdit>(change, u"DTPicker1"_s)->setDate(QDate(1946, 11, 17));
    control<QDateEdit>(change, u"DTPicker2"_s)->setDate(QDate(1971, 6, 28));
    click(change, u"btnsubmit"_s);
    QCOMPARE(mApp->messages.shown.size(), 1);
    for (const char *gone : {"lblsq", "lblque1", "lblque2", "DTPicker1", "DTPicker2", "btnsubmit"})
        QVERIFY2(!control<QWidget>(change, QString::fromLatin1(gone))->isVisible(), gone);
    for (const char *shown : {"lbluidchange", "lblpasschange", "txtuidchange", "txtpasschange",
                              "btnsaveuidnpass"})
        QVERIFY2(control<QWidget>(change, QString::fromLatin1(shown))->isVisible(), shown);
    QCOMPARE(textOf(change, u"txtuidchange"_s), QString());
    QCOMPARE(control<QLineEdit>(change, u"txtpasschange"_s)->echoMode(), QLineEdit::Password);
}

void TestLogin::saveRefusesEmptyValues_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    QTest::newRow("both empty") << QString() << QString();
    QTest::newRow("empty password") << u"clerk"_s << QString();
    QTest::newRow("empty user id") << QString() << u"pass"_s;
}

void TestLogin::saveRefusesEmptyValues()
{
    QFETCH(QString, userId);
    QFETCH(QString, password);
    Screen *change = changeCredentials(userId, password);
    QVERIFY(mApp->screens->isLoaded(u"chnageuidnpass"_s));
    QCOMPARE(mApp->messages.last().text, u"Please retry"_s);
    QCOMPARE(mApp->messages.last().title, u"Mirelo"_s);
    QCOMPARE(textOf(change, u"txtuidchange"_s), userId);
    QCOMPARE(textOf(change, u"txtpasschange"_s), password);
    QCOMPARE(credentialRows(*mApp->database).size(), 1);

    // The pending row stays: completing the values and saving again stores it.
    typeInto(change, u"txtuidchange"_s, u"clerk"_s);
    typeInto(change, u"txtpasschange"_s, u"pass"_s);
    click(change, u"btnsaveuidnpass"_s);
    QCOMPARE(credentialRows(*mApp->database).size(), 2);
    QVERIFY(!mApp->screens->isLoaded(u"chnageuidnpass"_s));
}

void TestLogin::answersComeFromTheSettings()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s);
    settings.setValue(u"security/fathersBirthDate"_s, u"01-02-1950"_s);
    settings.setValue(u"security/mothersBirthDate"_s, u"03-04-1955"_s);
    settings.sync();
    choose(mLogin, u"changeuidnpass"_s);
    Screen *change = mApp->loaded(u"chnageuidnpass"_s);
    control<QDateEdit>(change, u"DTPicker1"_s)->setDate(QDate(1946, 11, 17));
    control<QDateEdit>(change, u"DTPicker2"_s)->setDate(QDate(1971, 6, 28));
    click(change, u"btnsubmit"_s);
    QCOMPARE(mApp->messages.last().text, u"Incorrect Answer"_s);

    mApp->messages.clear();
    control<QDateEdit>(change, u"DTPicker1"_s)->setDate(QDate(1950, 2, 1));
    control<QDateEdit>(change, u"DTPicker2"_s)->setDate(QDate(1955, 4, 3));
    click(change, u"btnsubmit"_s);
    QVERIFY(mApp->messages.shown.isEmpty());
    QVERIFY(control<QLineEdit>(change, u"txtuidchange"_s)->isVisible());
}

void TestLogin::firstStartSetsUpTheCredentials()
{
    AppFixture fresh;
    Screen *setup = fresh.show(u"credentialsetup"_s);
    QCOMPARE(setup->windowTitle(), u"Corvane / Set User id & Password"_s);

    struct Attempt { QString userId, password, repeat; };
    for (const Attempt &refused : {Attempt{{}, u"pass"_s, u"pass"_s},
                                   Attempt{u"clerk"_s, {}, {}},
                                   Attempt{u"clerk"_s, u"pass"_s, u"Pass"_s}}) {
        fresh.messages.clear();
        typeInto(setup, u"txtsetupuid"_s, refused.userId);
        typeInto(setup, u"txtsetuppass"_s, refused.password);
        typeInto(setup, u"txtsetuprepeat"_s, refused.repeat);
        click(setup, u"btnsetupsave"_s);
        QCOMPARE(fresh.messages.shown.size(), 1);
        QVERIFY(credentialRows(*fresh.database).isEmpty());
        QVERIFY(fresh.screens->isLoaded(u"credentialsetup"_s));
    }
    typeInto(setup, u"txtsetuprepeat"_s, u"pass"_s);
    click(setup, u"btnsetupsave"_s);
    QVERIFY(!fresh.screens->isLoaded(u"credentialsetup"_s));
    QVERIFY(fresh.loaded(u"loginscreen"_s)->isVisible());
    const QStringList rows = credentialRows(*fresh.database);
    QCOMPARE(rows.size(), 1);
    QVERIFY(verifyPassword(rows.first().section(u'|', 1), u"pass"_s));
}

void TestLogin::setCredentialsFromTheCommandLine()
{
    QTemporaryDir folder;
    const QString database = folder.filePath(u"office.sqlite"_s);
    auto run = [&](const QByteArray &input) {
        QProcess corvane;
        corvane.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        corvane.start(QStringLiteral(CORVANE_BINARY),
                      {u"--database"_s, database, u"--set-credentials"_s});
        corvane.write(input);
        corvane.closeWriteChannel();
        corvane.waitForFinished(30000);
        return corvane.exitCode();
    };
    QCOMPARE(run("first\nfirst pass\n"), 0);
    QCOMPARE(run("second\nsecond pass"), 0);
    QVERIFY(run("third\n\n") != 0);
    QVERIFY(run("\nfourth pass\n") != 0);

    const QStringList rows = credentialRows(*Database::open(DatabaseLocation::parse(database)));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.last().section(u'|', 0, 0), u"second"_s);
    QVERIFY(verifyPassword(rows.last().section(u'|', 1), u"second pass"_s));
}

void TestLogin::exitLeavesTheHelpPageOpen()
{
    mApp->screens->add(u"helppage"_s, [](AppContext &c) { return new StandInPage(c); });
    logIn(u"office"_s, u"Secret1"_s);
    mApp->show(u"helppage"_s);
    mApp->show(u"loginscreen"_s);
    QSignalSpy ended(mApp->screens.get(), &ScreenRegistry::allUnloaded);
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
    QCOMPARE(readingOrderFault(showScreen(screen, answered)), QString());
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
