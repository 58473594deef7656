#pragma once

#include <memory>

#include "screen.h"

#include <QUrl>

class QTextBrowser;

namespace corvane {

// A window that shows one of the pages that ship with the program (the help
// page, the about page), loaded afresh each time the window is loaded.
class PageViewer : public Screen
{
    Q_OBJECT

public:
    PageViewer(AppContext &context, const QString &name, const QString &browserName, const QUrl &page);

    static std::unique_ptr<PageViewer> helpPage(AppContext &context);
    static std::unique_ptr<PageViewer> aboutPage(AppContext &context);

    void load() override;

private:
    QTextBrowser *mBrowser;
    QUrl mPage;
};

} // namespace corvane
