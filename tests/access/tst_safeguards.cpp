// What keeps the login from being guessed or read: no stored credential is
// reachable through the windows before login, the security answers are kept
// only as a hash (and the old settings carried over once), and wrong tries
// are slowed down across restarts. On SQLite and on PostgreSQL.

#include "accessguard.h"
#include "appfixture.h"
#include "credentials.h"
#include "securityanswers.h"
#include "startup.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// The answers the tests store and expect to match. Written day first they read 01-02-1950 and
// 03-04-1955, the same strings the carry-over rows put in the settings. Their years and day-month
// pairs are what answersAreKeptOnlyAsAHash searches the stored rows for.
const SecurityAnswers officeAnswers{QDate(1950, 2, 1), QDate(1955, 4, 3)};
// Answers that are never accepted: setSecurityAnswers throws on them, the carry-over leaves them
// behind, and on the change screen they serve as the wrong answer.
const SecurityAnswers oldDefaults{QDate(1946, 11, 17), QDate(1971, 6, 28)};

// The per-user INI settings under the organisation and application name Corvane; with
// XDG_CONFIG_HOME set in initTestCase they live in mConfig. Each call makes a new QSettings
// object, so the writes of one scope reach the file when that object is destroyed.
QSettings userSettings()
{
    return {QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s};
}

// Every text of a table, read straight from the database.
QStringList rawTexts(const Database &database, const TableSchema &table)
{
    // Every column of every row is read with SELECT *, the table name quoted by the backend's
    // dialect. A failed query ends the whole test program through qFatal rather than failing one
    // case.
    QSqlQuery query(database.connection());
    if (!query.exec(u"SELECT * FROM "_s + database.dialect().quoted(database.connection(), table.name)))
        qFatal("cannot read %s", qPrintable(table.name));
    QStringList texts;
    // Texts come out row by row, column by column, each value converted to a string: a table of 2
    // rows and 3 columns gives 6 texts.
    while (query.next())
        for (int column = 0; column < query.record().count(); ++column)
            texts << query.value(column).toString();
    return texts;
}

// Walks a model depth first. Each cell gives its display, edit, tooltip and accessible texts, then
// its own children are walked with the cell as parent, and the level ends with its horizontal
// header titles. A flat table of 2 rows and 3 columns gives 2 × 3 × 4 = 24 cell texts and 3 header
// texts.
void addModelTexts(const QAbstractItemModel *model, const QModelIndex &parent, QStringList &texts)
{
    for (int row = 0; row < model->rowCount(parent); ++row)
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            for (int role : {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole, Qt::AccessibleTextRole})
                texts << model->data(index, role).toString();
            addModelTexts(model, index, texts);
        }
    for (int column = 0; column < model->columnCount(parent); ++column)
        texts << model->headerData(column, Qt::Horizontal).toString();
}

// What any object of a window gives away: its properties, and the data of
// the models it is or shows.
void addObjectTexts(QObject *object, QStringList &texts)
{
    // Every property the meta-object knows, inherited ones included, is read both as a string and
    // as a string list, so a list-valued property adds each of its items. Values that convert to
    // neither add empty strings, which hold no stored text.
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(object);
        texts << value.toString() << value.toStringList();
    }
    // Properties set at run time are not in the meta-object and are read by name.
    for (const QByteArray &name : object->dynamicPropertyNames())
        texts << object->property(name).toString();
    // An object that is a model is walked itself; a view is walked through its model, so a model
    // owned elsewhere is still read. A model reached both ways is read twice, which changes
    // nothing, as callers only ask whether some text contains a value.
    if (auto *model = qobject_cast<QAbstractItemModel *>(object))
        addModelTexts(model, {}, texts);
    if (auto *view = qobject_cast<QAbstractItemView *>(object); view && view->model())
        addModelTexts(view->model(), {}, texts);
}

// What a screen reader is told, down the whole accessibility tree.
void addAccessibleTexts(QAccessibleInterface *node, QStringList &texts, int depth = 0)
{
    // A missing or invalid interface adds nothing, and the limit of 40 levels ends the descent in
    // a tree deeper than that, or one that leads back into itself.
    if (!node || !node->isValid() || depth > 40)
        return;
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                   QAccessible::Help})
        texts << node->text(kind);
    // An editable text gives its full content through the text interface, from character 0 up to
    // its count, beside whatever its name and value say.
    if (QAccessibleTextInterface *text = node->textInterface())
        texts << text->text(0, text->characterCount());
    // A control that holds a current value adds it as text too.
    if (QAccessibleValueInterface *value = node->valueInterface())
        texts << value->currentValue().toString();
    for (int i = 0; i < node->childCount(); ++i)
        addAccessibleTexts(node->child(i), texts, depth + 1);
}

// Gathers, from every top-level window, its own properties, every descendant object (models and
// other non-widgets included) and its whole accessibility tree. Duplicates are kept.
QStringList everythingTheWindowsShow()
{
    QStringList texts;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        addObjectTexts(window, texts);
        for (QObject *object : window->findChildren<QObject *>())
            addObjectTexts(object, texts);
        addAccessibleTexts(QAccessible::queryAccessibleInterface(window), texts);
    }
    return texts;
}

// Closes the program and starts it again on the same database.
void restart(AppFixture &app, const QString &backend)
{
    // The screens go first, so no screen is left using the database being replaced. Assigning the
    // reopened database destroys the old one, so context.database must point at the new one before
    // the registry, built from the context, is made. registerScreens runs last, on the finished
    // registry.
    app.screens.reset();
    app.database = app.databases.reopen(backend);
    app.context.database = app.database.get();
    app.screens = std::make_unique<ScreenRegistry>(app.context);
    app.context.screens = app.screens.get();
    registerScreens(*app.screens);
}

// Builds the text shown during a wait. One second takes the singular: waitMessage(1) ends "wait 1
// second before trying again.", and waitMessage(2) ends "wait 2 seconds before trying again."
QString waitMessage(int seconds)
{
    return u"Too many wrong tries in a row. Please wait %1 before trying again."_s.arg(
        seconds == 1 ? u"1 second"_s : u"%1 seconds"_s.arg(seconds));
}

} // namespace

// Qt Test runs each private slot as a case. A slot ending in _data supplies the rows that its
// namesake runs once each, and init runs before every case and every row.
class TestSafeguards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void nothingStoredIsReachableBeforeLogin();
    void answersAreKeptOnlyAsAHash_data();
    void answersAreKeptOnlyAsAHash();
    void settingsAnswersAreCarriedOverOnce_data();
    void settingsAnswersAreCarriedOverOnce();
    void unsetAnswersCannotBeAnswered();
    void waitsGrowAndStop_data();
    void waitsGrowAndStop();
    void wrongTriesAreSlowedDown_data();
    void wrongTriesAreSlowedDown();

private:
    // Holds the settings file for the whole run; the directory and everything in it are removed
    // when the test object is destroyed.
    QTemporaryDir mConfig;
};

// A settings file of this program's own: other test programs may be
// changing theirs at the same time.
void TestSafeguards::initTestCase()
{
    // XDG_CONFIG_HOME is set before any case makes a QSettings, so the settings the carry-over
    // reads and the ones checked here are the same file inside mConfig.
    QVERIFY(mConfig.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
}

void TestSafeguards::init()
{
    // Every case and every data row starts from an empty settings file, so the keys written for
    // one carry-over row are never seen by the next.
    userSettings().clear();
}

void TestSafeguards::nothingStoredIsReachableBeforeLogin()
{
    // Two credentials and the office answers are stored before any screen exists, so the windows
    // could give away anything there is.
    AppFixture app;
    addCredentials(*app.database, u"first-uid-Qx7"_s, u"first secret"_s);
    addCredentials(*app.database, u"office-uid-Zk4"_s, u"Secret1"_s);
    setSecurityAnswers(*app.database, officeAnswers);
    // Every text of the credentials table and the guard table, as stored, is something the windows
    // must not show.
    QStringList stored = rawTexts(*app.database, Schema::credentials())
                         + rawTexts(*app.database, Schema::accessGuard());
    // Texts under 8 characters are dropped, as short values could turn up in window text by
    // chance. Exactly 5 longer ones must remain, so the list searched for is known and cannot
    // shrink unnoticed.
    stored.removeIf([](const QString &text) { return text.size() < 8; });
    QCOMPARE(stored.size(), 5);

    // The login screen, and the credential change it opens.
    Screen *login = app.show(u"loginscreen"_s);
    // Opening the credential change from the login puts both windows on screen, so the search also
    // covers the fields of the change screen.
    choose(login, u"changeuidnpass"_s);
    QVERIFY(app.loaded(u"chnageuidnpass"_s)->isVisible());
    const QStringList shown = everythingTheWindowsShow();
    // More than 100 texts shows that the scan reached the windows; an empty scan would pass the
    // search below without checking anything.
    QVERIFY(shown.size() > 100);
    for (const QString &text : shown) {
        // No text may hold the $argon2 prefix of a stored hash, and none may contain any of the
        // stored values.
        QVERIFY2(!text.contains(u"$argon2"_s), qPrintable(text));
        for (const QString &secret : std::as_const(stored))
            QVERIFY2(!text.contains(secret), qPrintable(text));
    }

    // What is kept out of sight still lets the operator in.
    typeInto(login, u"txtuid"_s, u"office-uid-Zk4"_s);
    typeInto(login, u"txtpass"_s, u"Secret1"_s);
    click(login, u"btnlogin"_s);
    QVERIFY(app.messages.shown.isEmpty());
    QVERIFY(app.loaded(u"mainscreen"_s)->isVisible());
}

void TestSafeguards::answersAreKeptOnlyAsAHash_data()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : TestDatabases::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestSafeguards::answersAreKeptOnlyAsAHash()
{
    QFETCH(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    TestDatabases databases;
    auto database = databases.openFresh(backend);
    // A fresh database holds no answers, and nothing matches them, not even the old defaults.
    QVERIFY(!securityAnswersSet(*database));
    QVERIFY(!securityAnswersMatch(*database, oldDefaults));
    // Storing the old defaults, or a pair whose second date is invalid, throws Failure.
    QVERIFY_THROWS_EXCEPTION(Failure, setSecurityAnswers(*database, oldDefaults));
    QVERIFY_THROWS_EXCEPTION(Failure, setSecurityAnswers(*database, {QDate(1950, 2, 1), QDate()}));
    setSecurityAnswers(*database, officeAnswers);

    // Every workstation reads them from the database.
    auto workstation = databases.reopen(backend);
    QVERIFY(securityAnswersMatch(*workstation, officeAnswers));
    // Each near miss fails: the old defaults, the two dates swapped, and the second date one day
    // late.
    for (const SecurityAnswers &wrong : {oldDefaults, SecurityAnswers{QDate(1955, 4, 3), QDate(1950, 2, 1)},
                                         SecurityAnswers{QDate(1950, 2, 1), QDate(1955, 4, 4)}})
        QVERIFY(!securityAnswersMatch(*workstation, wrong));

    // Among the stored texts is an Argon2id hash. Any other text must not hold a year of the
    // answers or a day-month pair written either way round; the hash itself may hold such digits
    // by chance.
    const QStringList raw = rawTexts(*workstation, Schema::accessGuard());
    QVERIFY(raw.join(u'|').contains(u"$argon2id$"_s));
    for (const QString &text : raw)
        for (const char *clear : {"1950", "1955", "02-01", "01-02", "04-03", "03-04"})
            QVERIFY2(!text.contains(QLatin1StringView(clear)) || text.startsWith(u"$argon2id$"_s),
                     qPrintable(text));
}

void TestSafeguards::settingsAnswersAreCarriedOverOnce_data()
{
    QTest::addColumn<QString>("father");
    QTest::addColumn<QString>("mother");
    QTest::addColumn<bool>("alreadySet");
    QTest::addColumn<bool>("carried");
    // carried is true only in this row: both dates are valid, neither is an old default, and no
    // answers are stored yet. alreadySet first stores other answers, which the carry-over must
    // keep.
    QTest::newRow("both set") << u"01-02-1950"_s << u"03-04-1955"_s << false << true;
    QTest::newRow("answers already stored") << u"01-02-1950"_s << u"03-04-1955"_s << true << false;
    QTest::newRow("the old defaults") << u"17-11-1946"_s << u"28-06-1971"_s << false << false;
    QTest::newRow("only one") << u"01-02-1950"_s << QString() << false << false;
    QTest::newRow("not a date") << u"01-02-1950"_s << u"mother"_s << false << false;
}

void TestSafeguards::settingsAnswersAreCarriedOverOnce()
{
    QFETCH(QString, father);
    QFETCH(QString, mother);
    QFETCH(bool, alreadySet);
    QFETCH(bool, carried);
    TestDatabases databases;
    // Runs on SQLite only, whatever backends are configured.
    auto database = databases.openFresh(u"sqlite"_s);
    // These answers differ from the ones in the settings, so a carry-over written over them would
    // show.
    const SecurityAnswers stored{QDate(1960, 1, 1), QDate(1962, 2, 2)};
    if (alreadySet)
        setSecurityAnswers(*database, stored);
    {
        // The inner scope destroys this QSettings before the carry-over runs, which writes the
        // keys to the file it reads.
        QSettings settings = userSettings();
        settings.setValue(u"security/fathersBirthDate"_s, father);
        // A null mother leaves the key out entirely (the "only one" row); the text "mother" is the
        // row that is not a date.
        if (!mother.isNull())
            settings.setValue(u"security/mothersBirthDate"_s, mother);
        // An unrelated key, which must outlive the carry-over.
        settings.setValue(u"payslip/companyName"_s, u"Office"_s);
    }

    carryOverSettingsAnswers(*database);
    // The office answers match only when they were carried. The answers count as set when carried
    // or stored before, and answers stored before stay matchable.
    QCOMPARE(securityAnswersMatch(*database, officeAnswers), carried);
    QCOMPARE(securityAnswersSet(*database), carried || alreadySet);
    if (alreadySet)
        QVERIFY(securityAnswersMatch(*database, stored));
    // In every row, carried or not, both security keys leave the settings and only the unrelated
    // key stays, so a later start has nothing to carry over again.
    QCOMPARE(userSettings().allKeys(), QStringList{u"payslip/companyName"_s});
    // The year is never written into the guard table in clear.
    QVERIFY(!rawTexts(*database, Schema::accessGuard()).join(u'|').contains(u"1950"_s));
}

void TestSafeguards::unsetAnswersCannotBeAnswered()
{
    // Credentials are stored but no answers, so the change screen has nothing to check a try
    // against.
    AppFixture app;
    addCredentials(*app.database, u"office"_s, u"Secret1"_s);
    Screen *login = app.show(u"loginscreen"_s);
    choose(login, u"changeuidnpass"_s);
    Screen *change = app.loaded(u"chnageuidnpass"_s);
    auto *notice = control<QLabel>(change, u"lblanswersnotset"_s);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), answersNotSetNotice());

    // Neither the old defaults nor anything else opens the change, and no
    // number of tries counts as guessing.
    for (int attempt = 0; attempt < 7; ++attempt) {
        // Seven tries, two more than the five failures that go free, and each is answered by the
        // notice under the title Mirelo. Had they counted, waitAfterFailures(7) would ask for 8
        // seconds.
        control<QDateEdit>(change, u"DTPicker1"_s)->setDate(oldDefaults.fathersBirthDate);
        control<QDateEdit>(change, u"DTPicker2"_s)->setDate(oldDefaults.mothersBirthDate);
        click(change, u"btnsubmit"_s);
        QCOMPARE(app.messages.last().text, answersNotSetNotice());
        QCOMPARE(app.messages.last().title, u"Mirelo"_s);
    }
    // Exactly one message per try. The fields for new credentials stay hidden, the submit button
    // stays, and the wait is still zero.
    QCOMPARE(app.messages.shown.size(), 7);
    QVERIFY(!control<QLineEdit>(change, u"txtuidchange"_s)->isVisible());
    QVERIFY(control<QPushButton>(change, u"btnsubmit"_s)->isVisible());
    QCOMPARE(secondsToWait(*app.database, app.clock.now()), 0);
}

void TestSafeguards::waitsGrowAndStop_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("seconds");
    // Up to 4 failures ask for no wait.
    for (int free = 0; free < 5; ++free)
        QTest::addRow("%d failures", free) << free << 0;
    // From the fifth failure the wait doubles, as 2 to the power of failures − 4: 5 gives 2, 7
    // gives 8, 12 gives 2^8 = 256. 13 would give 512 and is held at 300, as is a million, which
    // must not overflow.
    QTest::newRow("5 failures") << 5 << 2;
    QTest::newRow("6 failures") << 6 << 4;
    QTest::newRow("7 failures") << 7 << 8;
    QTest::newRow("12 failures") << 12 << 256;
    QTest::newRow("13 failures") << 13 << 300;
    QTest::newRow("a million") << 1000000 << 300;
}

void TestSafeguards::waitsGrowAndStop()
{
    QFETCH(int, failures);
    QFETCH(int, seconds);
    QCOMPARE(waitAfterFailures(failures), seconds);
}

void TestSafeguards::wrongTriesAreSlowedDown_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("screen");
    // Each backend with each of the two screens, so failures are counted on both.
    for (const QString &backend : TestDatabases::backends())
        for (const char *screen : {"loginscreen", "chnageuidnpass"})
            QTest::addRow("%s %s", qPrintable(backend), screen) << backend << QString::fromLatin1(screen);
}

// Wrong passwords and wrong answers count alike: five go free, then each
// further try waits, and the count outlives the program.
void TestSafeguards::wrongTriesAreSlowedDown()
{
    QFETCH(QString, backend);
    QFETCH(QString, screen);
    CORVANE_REQUIRE_BACKEND(backend);
    // Both credentials and answers are set, so a right try can succeed on either screen.
    AppFixture app(backend);
    addCredentials(*app.database, u"office"_s, u"Secret1"_s);
    setSecurityAnswers(*app.database, officeAnswers);
    // The screen not under test, where the first failure is made.
    const QString other = screen == u"loginscreen" ? u"chnageuidnpass"_s : u"loginscreen"_s;
    auto attemptOn = [&](const QString &where, bool right) {
        // Each try starts from a cleared message list and a shown login screen.
        app.messages.clear();
        Screen *login = app.show(u"loginscreen"_s);
        if (where == u"loginscreen") {
            typeInto(login, u"txtuid"_s, u"office"_s);
            typeInto(login, u"txtpass"_s, right ? u"Secret1"_s : u"guess"_s);
            click(login, u"btnlogin"_s);
        } else {
            choose(login, u"changeuidnpass"_s);
            Screen *change = app.loaded(u"chnageuidnpass"_s);
            const SecurityAnswers answers = right ? officeAnswers : oldDefaults;
            control<QDateEdit>(change, u"DTPicker1"_s)->setDate(answers.fathersBirthDate);
            control<QDateEdit>(change, u"DTPicker2"_s)->setDate(answers.mothersBirthDate);
            click(change, u"btnsubmit"_s);
            // Right answers reveal the fields for new credentials; unloading the screen then makes
            // the next try open it afresh.
            if (control<QLineEdit>(change, u"txtuidchange"_s)->isVisible())
                app.screens->unload(u"chnageuidnpass"_s);
        }
        // The result is "text / title" of the one message shown; two or more messages give
        // "several", which matches no expected value. A success shows nothing, and as the right
        // try further down expects, yields " / ".
        const Message shown = app.messages.last();
        return app.messages.shown.size() <= 1 ? shown.text + u" / "_s + shown.title : u"several"_s;
    };
    auto attempt = [&](bool right) { return attemptOn(screen, right); };
    auto wrongOn = [](const QString &where) {
        return where == u"loginscreen" ? u"Incorrect Password / login failed"_s
                                       : u"Incorrect Answer / failed"_s;
    };
    const QString wrong = wrongOn(screen);
    auto waitFor = [](int seconds) { return waitMessage(seconds) + u" / Mirelo"_s; };

    // A wrong password and a wrong answer are failures of one count.
    QCOMPARE(attemptOn(other, false), wrongOn(other));
    for (int failure = 2; failure <= 5; ++failure)
        QCOMPARE(attempt(false), wrong);
    // The sixth try meets a 2-second wait for 5 failures. This try and the right one after it are
    // refused unchecked and are not counted, as the 1-second and 4-second waits that follow show.
    QCOMPARE(attempt(false), waitFor(2));
    QCOMPARE(attempt(true), waitFor(2));
    // One second later 1 second is left. After another second the wait is over, so the try is
    // checked and fails as failure 6, which asks for 4 seconds.
    app.clock.advance(1);
    QCOMPARE(attempt(false), waitFor(1));
    app.clock.advance(1);
    QCOMPARE(attempt(false), wrong);
    QCOMPARE(attempt(false), waitFor(4));

    // The wait outlives the restart and is still 4 seconds, so it is kept in the database, not in
    // the running program.
    restart(app, backend);
    QCOMPARE(attempt(false), waitFor(4));
    // Once the 4 seconds have passed, failure 7 is checked and asks for 8.
    app.clock.advance(4);
    QCOMPARE(attempt(false), wrong);
    QCOMPARE(attempt(false), waitFor(8));
    // A clock set back makes no wait longer than its step.
    app.clock.advance(-3600);
    QCOMPARE(attempt(false), waitFor(8));

    // A success clears the count: five go free again.
    app.clock.advance(3600 + 8);
    // A right try shows no message; after it, five failures go free again and the sixth try waits
    // 2 seconds.
    QCOMPARE(attempt(true), u" / "_s);
    for (int failure = 1; failure <= 5; ++failure)
        QCOMPARE(attempt(false), wrong);
    QCOMPARE(attempt(false), waitFor(2));
}

QTEST_MAIN(TestSafeguards)
#include "tst_safeguards.moc"
