// The screen registry, the error trap, the message box convention, the
// clock label and the busy cursor.

#include "busycursor.h"
#include "busynotice.h"
#include "clock.h"
#include "diagnosticlog.h"
#include "failure.h"
#include "files.h"
#include "manualclock.h"
#include "screen.h"
#include "screenregistry.h"
#include "scriptedmessages.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// A screen with one box, counting how often its load step runs, and a
// button whose store always fails.
class ProbeScreen : public Screen
{
public:
    ProbeScreen(AppContext &context, const QString &name, int &loads)
        : Screen(context, name, u"Probe "_s + name), mLoads(loads)
    {
        box = new QLineEdit(this);
        box->setObjectName(u"box"_s);
        setCentralWidget(box);
        save = new QPushButton(u"Save"_s, this);
        save->setObjectName(u"save"_s);
        connect(save, &QPushButton::clicked, this, [this] {
            trap({u"Failed to save try again"_s, u"failed"_s}, [] {
                throw Failure(u"store refused\nby the disk"_s, Failure::Kind::Full,
                              u"The disk is full."_s);
            });
        });
    }
    void load() override { ++mLoads; }

    QLineEdit *box;
    QPushButton *save;

private:
    int &mLoads;
};

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showLoadsOnceAndHideKeepsValues();
    void unloadedScreenLoadsAfresh();
    void closeBoxUnloads();
    void endsWhenNothingIsLoaded();
    void hiddenScreensGoWhenNothingIsShown();
    void unloadThenShowInOneHandlerDoesNotEnd();
    void failingLoadIsReportedAndLeavesNothingLoaded();
    void trapSkipsTheRestAndShowsItsMessage();
    void failuresAreLoggedWithTheirReasons();
    void messageWithoutTitleCarriesTheApplicationTitle();
    void clockLabelFollowsTheClockAfterMidnight();
    void longDataWorkShowsTheWaitCursor();

private:
    ScriptedMessages mMessages;
    ManualClock mClock;
    AppContext mContext;
    std::unique_ptr<ScreenRegistry> mScreens;
    int mLoadsA = 0;
    int mLoadsB = 0;
};

void TestScreens::init()
{
    mMessages.clear();
    mContext = AppContext{nullptr, &mMessages, &mClock, nullptr};
    mScreens = std::make_unique<ScreenRegistry>(mContext);
    mContext.screens = mScreens.get();
    mLoadsA = mLoadsB = 0;
    mScreens->add(u"a"_s,
                  [this](AppContext &c) { return std::make_unique<ProbeScreen>(c, u"a"_s, mLoadsA); });
    mScreens->add(u"b"_s,
                  [this](AppContext &c) { return std::make_unique<ProbeScreen>(c, u"b"_s, mLoadsB); });
}

void TestScreens::cleanup()
{
    mScreens.reset();
}

void TestScreens::showLoadsOnceAndHideKeepsValues()
{
    auto *first = static_cast<ProbeScreen *>(mScreens->show(u"a"_s));
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowTitle(), u"Probe a"_s);
    first->box->setText(u"typed"_s);
    QCOMPARE(mScreens->show(u"a"_s), first);
    mScreens->hide(u"a"_s);
    QVERIFY(!first->isVisible());
    QVERIFY(mScreens->isLoaded(u"a"_s));
    QCOMPARE(mScreens->show(u"a"_s), first);
    QCOMPARE(first->box->text(), u"typed"_s);
    QCOMPARE(mLoadsA, 1);
}

void TestScreens::unloadedScreenLoadsAfresh()
{
    auto *first = static_cast<ProbeScreen *>(mScreens->show(u"a"_s));
    first->box->setText(u"typed"_s);
    QPointer<Screen> gone = first;
    mScreens->unload(u"a"_s);
    mScreens->unload(u"a"_s); // unloading what is not loaded does nothing
    QVERIFY(!mScreens->isLoaded(u"a"_s));
    QTRY_VERIFY(gone.isNull());
    auto *second = static_cast<ProbeScreen *>(mScreens->show(u"a"_s));
    QCOMPARE(second->box->text(), QString());
    QCOMPARE(mLoadsA, 2);
}

void TestScreens::closeBoxUnloads()
{
    mScreens->show(u"a"_s)->close();
    QVERIFY(!mScreens->isLoaded(u"a"_s));
}

void TestScreens::endsWhenNothingIsLoaded()
{
    QSignalSpy ended(mScreens.get(), &ScreenRegistry::allUnloaded);
    mScreens->show(u"a"_s);
    mScreens->show(u"b"_s);
    mScreens->unload(u"a"_s);
    QTest::qWait(20);
    QCOMPARE(ended.count(), 0);
    mScreens->show(u"b"_s)->close();
    QTRY_COMPARE(ended.count(), 1);
}

// A hidden screen would keep a process with no window running.
void TestScreens::hiddenScreensGoWhenNothingIsShown()
{
    QSignalSpy ended(mScreens.get(), &ScreenRegistry::allUnloaded);
    mScreens->show(u"a"_s);
    mScreens->show(u"b"_s);
    mScreens->hide(u"a"_s);
    mScreens->show(u"b"_s)->close();
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(mScreens->loadedNames(), QStringList());
}

void TestScreens::unloadThenShowInOneHandlerDoesNotEnd()
{
    QSignalSpy ended(mScreens.get(), &ScreenRegistry::allUnloaded);
    mScreens->show(u"a"_s);
    mScreens->unload(u"a"_s);
    mScreens->show(u"b"_s);
    QTest::qWait(20);
    QCOMPARE(ended.count(), 0);
}

void TestScreens::failingLoadIsReportedAndLeavesNothingLoaded()
{
    mScreens->add(u"broken"_s, [](AppContext &) -> std::unique_ptr<Screen> {
        throw Failure(u"the table is gone"_s);
    });
    QVERIFY_THROWS_EXCEPTION(Failure, mScreens->show(u"broken"_s));
    QVERIFY(!mScreens->isLoaded(u"broken"_s));
    // A handler without a trap of its own reports the reason instead of ending.
    untrapped(mMessages, [this] { mScreens->show(u"broken"_s); });
    QCOMPARE(mMessages.last().text, u"the table is gone"_s);
    QCOMPARE(mMessages.last().style, MessageStyle::Warning);
}

void TestScreens::trapSkipsTheRestAndShowsItsMessage()
{
    QWidget window;
    auto *target = new QPushButton(u"Save"_s, &window);
    auto *other = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();

    QStringList ran;
    const bool completed = trap(mMessages, {u"Failed to save try again"_s, u"failed"_s,
                                            MessageStyle::Information, target},
                                [&] {
                                    ran << u"first"_s;
                                    throw Failure(u"store refused"_s);
                                    ran << u"second"_s;
                                });
    QVERIFY(!completed);
    QCOMPARE(ran, QStringList{u"first"_s});
    QCOMPARE(mMessages.shown.size(), 1);
    QCOMPARE(mMessages.last().text, u"Failed to save try again"_s);
    QCOMPARE(mMessages.last().title, u"failed"_s);
    QTRY_VERIFY(target->hasFocus());

    QVERIFY(trap(mMessages, {u"never shown"_s, {}, MessageStyle::Information, nullptr}, [] {}));
    QCOMPARE(mMessages.shown.size(), 1);
}

// Under the screen and the control that ran the handler, or the window in
// use when no screen's own handler ran.
void TestScreens::failuresAreLoggedWithTheirReasons()
{
    QTemporaryDir folder;
    DiagnosticLog::writeInto(folder.path());
    auto *screen = static_cast<ProbeScreen *>(mScreens->show(u"a"_s));
    QVERIFY(QTest::qWaitForWindowActive(screen));
    QTest::mouseClick(screen->save, Qt::LeftButton);
    untrapped(mMessages, [] { throw Failure(u"the table is gone"_s); });
    DiagnosticLog::writeInto({});

    const QStringList lines = QString::fromUtf8(contentsOf(folder.filePath(u"corvane.log"_s)))
                                  .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].endsWith(u" FAILURE a/save: Failed to save try again | reason: store "
                               "refused\\nby the disk | explanation: The disk is full."_s),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].endsWith(
                 u" FAILURE a: shown with its reason | reason: the table is gone"_s),
             qPrintable(lines[1]));
}

void TestScreens::messageWithoutTitleCarriesTheApplicationTitle()
{
    mMessages.answers.enqueue(Answer::Yes);
    QCOMPARE(mMessages.show(u"Are you sure?"_s, {}, MessageStyle::YesNo), Answer::Yes);
    QCOMPARE(mMessages.last().title, u"Mirelo"_s);
    QCOMPARE(mMessages.show(u"Saved"_s, u"Sucessfull"_s, MessageStyle::Plain), Answer::Ok);
    QCOMPARE(mMessages.last().title, u"Sucessfull"_s);
}

void TestScreens::clockLabelFollowsTheClockAfterMidnight()
{
    QWidget screen;
    const ClockWidgets clock = createClockWidgets(&screen, u"frmclock"_s, u"lbltime"_s,
                                                  u"lblclock"_s, u"Timer0"_s);
    QCOMPARE(clock.label->text(), u"00:00:00"_s);
    QCOMPARE(clock.caption->text(), u"Time :"_s);
    mClock.set(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    runClockLabel(clock.label, clock.timer, mClock);
    QCOMPARE(clock.label->text(), u"23:59:59"_s);
    QCOMPARE(clock.timer->interval(), 1000);
    // The screen is hidden: the clock goes on all the same.
    mClock.advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(clock.label->text(), u"00:00:00"_s, 3000);
    mClock.set(QDateTime(QDate(2027, 1, 1), QTime(13, 5, 9)));
    QTRY_COMPARE_WITH_TIMEOUT(clock.label->text(), u"13:05:09"_s, 3000);
}

// While the data layer reads a large table, nested reads included, the
// wait cursor stands over every window; afterwards the cursor is as before.
void TestScreens::longDataWorkShowsTheWaitCursor()
{
    const BusyCursor busyCursor;
    {
        const BusyNotice read;
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            const BusyNotice sort(100000);
            const BusyNotice few(3);
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(QGuiApplication::overrideCursor());
    }
    QVERIFY(!QGuiApplication::overrideCursor());
    const BusyNotice few(3);
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
