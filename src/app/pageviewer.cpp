/*
 * A main window holding a text browser that shows a page from the program's resources; helpPage
 * and aboutPage build the two instances, and load() sets the browser's source, so the page is read
 * again each time.
 */
#include "pageviewer.h"

#include "screennames.h"

#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace corvane {

PageViewer::PageViewer(AppContext &context, const QString &name, const QString &browserName,
                       const QUrl &page)
    : Screen(context, name, u"Corvane / Help"_s), mPage(page)
{
    mBrowser = new QTextBrowser(this);
    mBrowser->setObjectName(browserName);
    // The accessible name follows the screen's name: the help screen says "Help", any other
    // "About".
    mBrowser->setAccessibleName(name == QString::fromUtf16(ScreenName::help) ? u"Help"_s : u"About"_s);
    mBrowser->setOpenExternalLinks(true);
    setCentralWidget(mBrowser);
    resize(720, 640);
}

std::unique_ptr<PageViewer> PageViewer::helpPage(AppContext &context)
{
    return std::make_unique<PageViewer>(context, QString::fromUtf16(ScreenName::help), u"WebBrowser1"_s,
                          QUrl(u"qrc:/pages/help.html"_s));
}

std::unique_ptr<PageViewer> PageViewer::aboutPage(AppContext &context)
{
    return std::make_unique<PageViewer>(context, QString::fromUtf16(ScreenName::about), u"WebBrowser2"_s,
                          QUrl(u"qrc:/pages/about.html"_s));
}

void PageViewer::load()
{
    mBrowser->setSource(mPage);
}

} // namespace corvane
