// The help and about pages opened from the main screen's menu.

#include "appfixture.h"

#include <QScrollBar>
#include <QTextBrowser>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

// Checks the help and about pages opened from the main screen's menu. Choosing Help while the page
// is shown reuses the same screen, and after it is closed the page opens afresh with its scroll
// back at the top. Help and about can be shown side by side.
class TestPages : public QObject
{
    Q_OBJECT

private slots:
    void helpOpensOnceAndAfreshAfterClosing();
    void helpAndAboutOpenTogether();
};

void TestPages::helpOpensOnceAndAfreshAfterClosing()
{
    AppFixture app;
    Screen *main = app.show(u"mainscreen"_s);
    choose(main, u"Help"_s);
    Screen *help = app.loaded(u"helppage"_s);
    QVERIFY(help && help->isVisible());
    QVERIFY(main->isVisible());
    auto *browser = control<QTextBrowser>(help, u"WebBrowser1"_s);
    QVERIFY(browser->toPlainText().contains(u"How a month's pay is worked out"_s));
    // Shrunk so that the text overflows; otherwise the scroll bar's maximum could be 0 and the
    // later check for a reset would prove nothing.
    browser->resize(300, 200);
    browser->verticalScrollBar()->setValue(browser->verticalScrollBar()->maximum());
    QVERIFY(browser->verticalScrollBar()->value() > 0);

    choose(main, u"Help"_s);
    QCOMPARE(app.loaded(u"helppage"_s), help);
    // One loaded name shows the second choice reused the page rather than loading another.
    QCOMPARE(app.screens->loadedNames().count(u"helppage"_s), 1);

    help->close();
    choose(main, u"Help"_s);
    Screen *again = app.loaded(u"helppage"_s);
    QVERIFY(again);
    // Reopened after closing, the page starts at the top, not where the closed one was scrolled
    // to.
    QCOMPARE(control<QTextBrowser>(again, u"WebBrowser1"_s)->verticalScrollBar()->value(), 0);
    QVERIFY(app.messages.shown.isEmpty());
}

void TestPages::helpAndAboutOpenTogether()
{
    AppFixture app;
    Screen *main = app.show(u"mainscreen"_s);
    choose(main, u"Help"_s);
    choose(main, u"about"_s);
    Screen *help = app.loaded(u"helppage"_s);
    Screen *about = app.loaded(u"Aboutpage"_s);
    QVERIFY(help->isVisible() && about->isVisible());
    QCOMPARE(help->windowTitle(), u"Corvane / Help"_s);
    QCOMPARE(about->windowTitle(), u"Corvane / Help"_s);
    const QString text = control<QTextBrowser>(about, u"WebBrowser2"_s)->toPlainText();
    // The version macro is joined to the literal at compile time, so it must expand to a string
    // literal.
    QVERIFY(text.contains(u"Version " CORVANE_VERSION_TEXT));
}

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
