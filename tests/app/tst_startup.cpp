// Start-up as the executable runs it: the launch screen fills its progress
// bar and hands over to the login screen exactly once.

#include "credentials.h"
#include "database.h"
#include "appfixture.h"
#include "manualclock.h"
#include "screen.h"
#include "screennames.h"
#include "screenregistry.h"
#include "scriptedmessages.h"
#include "startup.h"
#include "testdatabases.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void launchScreenHandsOverToLogin();
    void firstStartOpensTheSetupInstead();
    void databaseOptionWinsOverTheEnvironment();
};

void TestStartup::launchScreenHandsOverToLogin()
{
    TestDatabases databases;
    auto database = databases.openFresh(u"sqlite"_s);
    addCredentials(*database, u"office"_s, u"Secret1"_s);
    ScriptedMessages messages;
    ManualClock clock;
    AppContext context{database.get(), &messages, &clock, nullptr};
    ScreenRegistry screens(context);
    context.screens = &screens;
    registerScreens(screens);
    QSignalSpy shown(&screens, &ScreenRegistry::screenShown);
    QSignalSpy ended(&screens, &ScreenRegistry::allUnloaded);

    Screen *launch = screens.show(u"launchscreen"_s);
    QVERIFY(launch);
    auto *loading = launch->findChild<QProgressBar *>(u"loading"_s);
    QVERIFY(loading);
    QCOMPARE(loading->value(), 0);
    QSignalSpy progress(loading, &QProgressBar::valueChanged);

    QTRY_VERIFY_WITH_TIMEOUT(screens.isLoaded(u"loginscreen"_s), 15000);
    QCOMPARE(progress.count(), 100);
    QCOMPARE(progress.first().first().toInt(), 1);
    QCOMPARE(progress.last().first().toInt(), 100);
    QVERIFY(!screens.isLoaded(u"launchscreen"_s));
    QTest::qWait(200);
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.last().first().toString(), u"loginscreen"_s);
    QCOMPARE(screens.loaded(u"loginscreen"_s)->windowTitle(), u"Corvane / Login"_s);
    QVERIFY(screens.loaded(u"loginscreen"_s)->isVisible());
    QCOMPARE(ended.count(), 0);
    QVERIFY(messages.shown.isEmpty());
}

void TestStartup::firstStartOpensTheSetupInstead()
{
    AppFixture app;
    app.show(u"launchscreen"_s);
    QTRY_VERIFY_WITH_TIMEOUT(app.screens->isLoaded(u"credentialsetup"_s), 15000);
    QVERIFY(!app.screens->isLoaded(u"loginscreen"_s));
    QVERIFY(!app.screens->isLoaded(u"launchscreen"_s));
}

void TestStartup::databaseOptionWinsOverTheEnvironment()
{
    qputenv("CORVANE_DATABASE", "/tmp/from-environment.sqlite");
    QCOMPARE(parseCommandLine({u"corvane"_s}).database.path, u"/tmp/from-environment.sqlite"_s);
    QCOMPARE(parseCommandLine({u"corvane"_s, u"--database"_s, u"/tmp/chosen.sqlite"_s}).database.path,
             u"/tmp/chosen.sqlite"_s);
    QCOMPARE(parseCommandLine({u"corvane"_s, u"--database=postgresql://clerk@db:5432/office"_s})
                 .database.kind,
             DatabaseLocation::Kind::Postgres);
    qunsetenv("CORVANE_DATABASE");
    QVERIFY(parseCommandLine({u"corvane"_s}).database.path.endsWith(u"/corvane.sqlite"_s));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
