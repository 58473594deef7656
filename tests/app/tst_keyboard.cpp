// A clerk keeps the hands on the keyboard: the menus answer their Alt keys,
// the common actions the platform's keys, Escape leaves every window, and
// an employee is registered, found, paid and given a payslip by keys alone.

#include "appfixture.h"
#include "pdftext.h"
#include "rightscontrols.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// The control the keys go to; a window left without one fails the test here.
QWidget *focused()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        qFatal("no control has the focus (active window: %s)",
               QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->objectName())
                                            : "none");
    return focus;
}

// As the operator presses them, on whatever has the focus now.
void press(QKeySequence::StandardKey key)
{
    const QKeyCombination combination = QKeySequence(key)[0];
    QTest::keyClick(focused(), combination.key(), combination.keyboardModifiers());
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(), key, modifiers);
}

void type(const QString &text)
{
    QTest::keyClicks(focused(), text);
}

// Tab until the control has the focus, as the operator would; a control Tab
// never reaches fails the test.
bool tabTo(const QString &control)
{
    for (int presses = 0; presses < 80; ++presses) {
        if (QApplication::focusWidget() && QApplication::focusWidget()->objectName() == control)
            return true;
        press(Qt::Key_Tab);
    }
    return false;
}

bool activeIs(QWidget *window)
{
    return QTest::qWaitForWindowActive(window) && QApplication::activeWindow() == window;
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void menuEntriesHaveTheirOwnAltKeys_data();
    void menuEntriesHaveTheirOwnAltKeys();
    void officeBarReachesTheOfficeWindows_data();
    void officeBarReachesTheOfficeWindows();
    void escapeLeavesAWindowForTheMainScreen_data();
    void escapeLeavesAWindowForTheMainScreen();
    void registrationSearchPaymentAndPayslipByKeysAlone();
};

void TestKeyboard::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
}

void TestKeyboard::menuEntriesHaveTheirOwnAltKeys_data()
{
    QTest::addColumn<QString>("screen");
    for (const char *screen : {"mainscreen", "loginscreen", "salarycalculation", "markattendance1",
                               "paymenthistory", "payrun"})
        QTest::newRow(screen) << QString::fromLatin1(screen);
}

// Each entry of a menu has one Alt key of its own; the caption and the name
// a screen reader speaks are the entry's words, without the marker.
void TestKeyboard::menuEntriesHaveTheirOwnAltKeys()
{
    QFETCH(QString, screen);
    AppFixture app;
    Screen *shown = app.show(screen);
    QList<QWidget *> menus{shown->menuBar()};
    for (QMenu *menu : shown->menuBar()->findChildren<QMenu *>())
        menus << menu;
    for (QWidget *menu : std::as_const(menus)) {
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(spoken);
        QStringList spokenNames;
        for (int child = 0; child < spoken->childCount(); ++child)
            spokenNames << spoken->child(child)->text(QAccessible::Name);
        QList<QKeySequence> taken;
        for (QAction *entry : menu->actions()) {
            if (entry->isSeparator())
                continue;
            const QKeySequence alt = QKeySequence::mnemonic(entry->text());
            QVERIFY2(!alt.isEmpty(), qPrintable(entry->objectName()));
            QVERIFY2(!taken.contains(alt), qPrintable(entry->objectName()));
            taken << alt;
            // "&&" is an ampersand the caption shows.
            const QString words = QString(entry->text()).replace(u"&&"_s, u"\x1"_s).remove(u'&')
                                      .replace(u'\x1', u'&');
            const bool found = spokenNames.contains(words);
            QVERIFY2(found, qPrintable(words + u" among "_s + spokenNames.join(u", "_s)));
        }
    }
}

void TestKeyboard::officeBarReachesTheOfficeWindows_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("letter");
    // Whether a Records clerk may use it.
    QTest::addColumn<bool>("records");
    QTest::newRow("Pay Run") << u"payrun"_s << int(Qt::Key_Y) << false;
    QTest::newRow("Payments") << u"payments"_s << int(Qt::Key_T) << false;
    QTest::newRow("Pay Rules") << u"payrules"_s << int(Qt::Key_E) << false;
    QTest::newRow("History") << u"history"_s << int(Qt::Key_I) << true;
    QTest::newRow("Users") << u"users"_s << int(Qt::Key_G) << false;
    QTest::newRow("Import") << u"importcsv"_s << int(Qt::Key_F) << true;
    QTest::newRow("Back Up") << u"backupdatabase"_s << int(Qt::Key_W) << false;
    QTest::newRow("Restore") << u"restorebackup"_s << int(Qt::Key_K) << false;
}

// On a 1024-pixel-wide main screen each office window is one button away,
// by its own Alt letter and by its Office entry's shortcut, and a role that
// lacks the right finds the button disabled, as the entry is.
void TestKeyboard::officeBarReachesTheOfficeWindows()
{
    QFETCH(QString, entry);
    QFETCH(int, letter);
    QFETCH(bool, records);
    AppFixture app;
    Screen *main = app.show(u"mainscreen"_s);
    main->resize(1024, 700);
    QVERIFY(activeIs(main));
    auto *button = main->findChild<QToolButton *>(u"bar"_s + entry);
    QVERIFY(button && button->isVisible());
    QVERIFY(main->rect().contains(QRect(button->mapTo(main, QPoint(0, 0)), button->size())));
    auto *action = main->findChild<QAction *>(entry);
    QSignalSpy triggered(action, &QAction::triggered);
    auto backToMain = [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != main && window->isVisible())
                window->hide();
        main->activateWindow();
        return activeIs(main);
    };
    // A button's Alt letter clicks it a moment later, as it shows the press.
    QTest::keyClick(main, Qt::Key(letter), Qt::AltModifier);
    QTRY_COMPARE(triggered.count(), 1);
    QVERIFY(backToMain());
    QTest::keyClick(main, Qt::Key(letter), Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(triggered.count(), 2);
    QVERIFY(backToMain());

    Session::begin(u"clerk"_s, Role::Records);
    QCOMPARE(button->isEnabled(), records);
    QCOMPARE(action->isEnabled(), records);
    QCOMPARE(button->toolTip().contains(u"Records"_s), !records);
}

void TestKeyboard::escapeLeavesAWindowForTheMainScreen_data()
{
    QTest::addColumn<QString>("opened");
    for (const char *screen : {"salarycalculation", "markattendance1", "payrun", "paymenthistory",
                               "history", "DataReport1", "helppage", "Aboutpage"})
        QTest::newRow(screen) << QString::fromLatin1(screen);
}

// Whether it opened over the main screen or took its place, the window goes
// and the main screen is the one the keys reach next.
void TestKeyboard::escapeLeavesAWindowForTheMainScreen()
{
    QFETCH(QString, opened);
    AppFixture app;
    Screen *main = app.show(u"mainscreen"_s);
    if (opened == u"salarycalculation" || opened == u"markattendance1")
        main->hide();
    Screen *window = app.show(opened);
    QVERIFY(activeIs(window));
    press(Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(main->isVisible());
    QVERIFY(activeIs(main));
    QCOMPARE(app.messages.shown.size(), 0);
}

void TestKeyboard::registrationSearchPaymentAndPayslipByKeysAlone()
{
    QTemporaryDir files;
    AppFixture app;
    app.printer.path = files.filePath(u"payslip.pdf"_s);
    app.clock.set(QDateTime(QDate(2026, 12, 11), QTime(16, 45, 30)));
    Screen *main = app.show(u"mainscreen"_s);
    QVERIFY(activeIs(main));

    press(QKeySequence::New);
    QCOMPARE(app.messages.last().title, u"New Admission"_s);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"txtid"_s);
    type(u"7"_s);
    QVERIFY(tabTo(u"txtname"_s));
    type(u"Asha Rao"_s);
    QVERIFY(tabTo(u"Combo1"_s));
    type(u"Clerk"_s);
    QVERIFY(tabTo(u"btnpbcalculate"_s));
    press(Qt::Key_Space);
    QVERIFY(tabTo(u"txtsalery"_s));
    type(u"20000"_s);
    app.messages.clear();
    press(QKeySequence::Save); // a button's key presses it, shown, a moment later
    QTRY_COMPARE(app.messages.last().text, u"Saved Sucessfully"_s);
    QCOMPARE(stored(*app.database, u"7"_s, u"Full Name"_s), u"Asha Rao"_s);
    QCOMPARE(stored(*app.database, u"7"_s, u"Grade Pay"_s), u"1000"_s);

    press(QKeySequence::Find);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"txtsearch"_s);
    type(u"7"_s);
    press(Qt::Key_Return);
    QCOMPARE(textOf(main, u"txtname"_s), u"Asha Rao"_s);

    press(Qt::Key_C, Qt::AltModifier); // Calculate Salary
    Screen *calculator = app.loaded(u"salarycalculation"_s);
    QVERIFY(calculator && activeIs(calculator));
    QVERIFY(!main->isVisible());
    QVERIFY(tabTo(u"txteid"_s));
    type(u"7"_s);
    press(Qt::Key_Return);
    QCOMPARE(textOf(calculator, u"txtfullname1"_s), u"Asha Rao"_s);
    for (const QString &button : {u"btncalculateda"_s, u"btncalculatehra"_s, u"btncalculateta"_s,
                                 u"btncalculatepf"_s, u"btncalculatesalary"_s}) {
        QVERIFY2(tabTo(button), qPrintable(button));
        press(Qt::Key_Space);
    }
    press(QKeySequence::Print); // Print Payslip: the payment is stored
    QTRY_VERIFY(app.loaded(u"Printslip"_s));
    const QStringList payments = storedRows(*app.database, Schema::payments());
    QCOMPARE(payments.size(), 1);
    QVERIFY2(payments.first().startsWith(u"7|Asha Rao|Clerk|20000|1000|"_s), qPrintable(payments.first()));

    Screen *payslip = app.loaded(u"Printslip"_s);
    QVERIFY(payslip && activeIs(payslip));
    QCOMPARE(control<QLabel>(payslip, u"lblname"_s)->text(), u"Asha Rao"_s);
    press(QKeySequence::Print);
    QTRY_COMPARE(app.printer.printed, 1);
    QVERIFY(pdfPages(app.printer.path).value(0).contains(u"Asha Rao"_s));
    QVERIFY(!payslip->isVisible());

    QVERIFY(activeIs(calculator));
    press(Qt::Key_Escape);
    QVERIFY(!calculator->isVisible());
    QVERIFY(main->isVisible() && activeIs(main));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestKeyboard)
#include "tst_keyboard.moc"
