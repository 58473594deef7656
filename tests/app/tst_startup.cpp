// Start-up as the executable runs it: the launch screen fills its progress
// bar and hands over to the login screen exactly once; a database the
// program cannot use is refused with words that say why, and left as it was.

#include "appfixture.h"
#include "backupfolder.h"
#include "credentials.h"
#include "dailybackup.h"
#include "database.h"
#include "files.h"
#include "manualclock.h"
#include "screen.h"
#include "screennames.h"
#include "screenregistry.h"
#include "scriptedmessages.h"
#include "startup.h"
#include "testdatabases.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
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
    void refusesADatabaseItCannotUse_data();
    void refusesADatabaseItCannotUse();
    void dailyBackupIsTakenAndAFailureToldOnce();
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
    // On a busy machine the first step may already have come while the
    // window was being shown.
    const int start = loading->value();
    QVERIFY2(start <= 1, qPrintable(QString::number(start)));
    QSignalSpy progress(loading, &QProgressBar::valueChanged);

    QTRY_VERIFY_WITH_TIMEOUT(screens.isLoaded(u"loginscreen"_s), 15000);
    QCOMPARE(progress.count(), 100 - start);
    QCOMPARE(progress.first().first().toInt(), start + 1);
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

void TestStartup::refusesADatabaseItCannotUse_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("words");
    QTest::newRow("another program's file")
        << u"shop.db"_s
        << u"cannot be used: it is another program's database (it holds \"customers\", which "
           "Corvane does not know), so Corvane leaves it as it is."_s;
    QTest::newRow("in use")
        << u"corvane.sqlite"_s
        << u"cannot be used: the file is in use by another program. Close that program, then "
           "start Corvane again."_s;
    QTest::newRow("malformed address")
        << u"postgresql://clerk:s3cret@db.office:54x2/payroll"_s
        << u"The database address postgresql://clerk@db.office:54x2/payroll is not of the form "
           "postgresql://user@host:port/dbname."_s;
}

// The program itself, as an installation script or the operator starts it.
void TestStartup::refusesADatabaseItCannotUse()
{
    QFETCH(QString, database);
    QFETCH(QString, words);
    QTemporaryDir folder;
    const QString path = database.startsWith(u"postgresql:"_s) ? database : folder.filePath(database);
    if (database == u"shop.db")
        OtherConnection(DatabaseLocation::parse(path)).exec(u"CREATE TABLE customers (name TEXT)"_s);
    else if (database == u"corvane.sqlite")
        Database::open(DatabaseLocation::parse(path));
    auto contents = [&path] { return contentsOf(path); };
    // Read before the lock is taken: closing any descriptor of the file would
    // release this process's locks on it.
    const QByteArray before = contents();
    std::unique_ptr<OtherConnection> other;
    if (database == u"corvane.sqlite") {
        other = std::make_unique<OtherConnection>(DatabaseLocation::parse(path));
        for (const QString &statement : {u"PRAGMA locking_mode=EXCLUSIVE"_s,
                                         u"BEGIN EXCLUSIVE"_s, u"COMMIT"_s})
            other->exec(statement);
    }

    QProcess corvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, folder.path());
    corvane.setProcessEnvironment(environment);
    corvane.start(QStringLiteral(CORVANE_BINARY), {u"--database"_s, path, u"--set-credentials"_s});
    corvane.closeWriteChannel();
    QVERIFY(corvane.waitForFinished(30000));
    QCOMPARE(corvane.exitCode(), 1);
    const QString said = QString::fromUtf8(corvane.readAllStandardError());
    QVERIFY2(said.contains(words), qPrintable(said));
    QVERIFY2(!said.contains(u"s3cret"_s), qPrintable(said));
    QVERIFY(!contentsOf(folder.filePath(u"Corvane/corvane.log"_s)).contains("s3cret"));
    other.reset();
    QCOMPARE(contents(), before);
}

// The copy runs beside the start-up; one that cannot be made is told once
// and stops nothing.
void TestStartup::dailyBackupIsTakenAndAFailureToldOnce()
{
    TestDatabases databases;
    auto database = databases.openFresh(u"sqlite"_s);
    const DatabaseLocation location = database->location();
    const QString folder = BackupFolder::folderFor(location);
    ScriptedMessages messages;
    auto startOn = [&](const QDate &day) {
        DailyBackup daily(location, messages);
        QSignalSpy done(&daily, &DailyBackup::finished);
        daily.start(day);
        QVERIFY(done.wait(30000));
    };
    startOn(QDate(2025, 3, 14));
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(QFile::exists(folder + u"/corvane.sqlite-2025-03-14.sqlite"_s));

    QVERIFY(QDir(folder).removeRecursively());
    QFile blocking(folder);
    QVERIFY(blocking.open(QIODevice::WriteOnly));
    blocking.close();
    startOn(QDate(2025, 3, 15));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.last().style, MessageStyle::Warning);
    QVERIFY2(messages.last().text.startsWith(u"The daily backup of the database could not be "
                                             "made.\nThe folder "_s),
             qPrintable(messages.last().text));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
