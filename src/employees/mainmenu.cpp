// The main screen's menu: the twelve entries of the main menu, the Office
// menu with the office's windows, the bar of buttons under it, and what the
// logged-in role lacks disabled in both.

#include "mainscreen.h"

#include "allrecords.h"
#include "navigation.h"
#include "registration.h"
#include "rightscontrols.h"
#include "screennames.h"
#include "screenregistry.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace corvane {

void MainScreen::buildMenu()
{
    using Entry = std::tuple<const char16_t *, const char16_t *, QList<QKeySequence>,
                             std::function<void()>>;
    auto showScreen = [this](const char16_t *screen) {
        return [this, screen] { untrapped([&] { mContext.screens->show(QString::fromUtf16(screen)); }); };
    };
    auto runCommand = [this](const QString &command) {
        return [this, command] { untrapped([&] { mContext.screens->run(command, this); }); };
    };
    auto standard = [](QKeySequence::StandardKey key) { return QKeySequence::keyBindings(key); };
    // Logging out has no standard key; Shift keeps it away from the boxes'
    // own Ctrl keys, and from the clerk's hands by mistake.
    const QList<QKeySequence> logoutKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)};
    const Entry entries[] = {
        {u"newregistration", u"&New Registration", standard(QKeySequence::New),
         [this] { mRegistration->beginNewRecord(); }},
        {u"searchemployee", u"&Search Employee", standard(QKeySequence::Find),
         [this] { mNavigation->setSearchLayout(); }},
        {u"Updatetrecord", u"&Update Record", {}, [this] { mRegistration->setUpdateLayout(); }},
        {u"deleterecord", u"&Delete Record", {}, [this] { mNavigation->askAndSetDeleteLayout(); }},
        {u"showalldata", u"Show &All Data", {}, [this] { mAllRecords->showGrid(); }},
        {u"printemployeedetail", u"&Print Employee Detail", {}, [this] { mAllRecords->showReport(); }},
        {u"calculatesalary", u"&Calculate Salary", {}, [this] { openSalaryCalculator(); }},
        {u"markattendance", u"&Mark Attendance", {}, showScreen(ScreenName::attendance)},
        {u"refresh", u"&Refresh", standard(QKeySequence::Refresh), [this] { refreshRows(); }},
        {u"logout", u"&Logout", logoutKeys, [this] { logOut(); }},
        {u"Help", u"&Help", {}, [this] {
             trap({u"Error detected please try again"_s, u"Error"_s},
                  [this] { mContext.screens->show(QString::fromUtf16(ScreenName::help)); });
         }},
        {u"about", u"A&bout", {}, showScreen(ScreenName::about)},
    };
    for (const auto &[name, text, keys, handler] : entries)
        connect(addMenuEntry(QString::fromUtf16(name), QString::fromUtf16(text), keys),
                &QAction::triggered, this, handler);

    // The office's additions stand in one menu after the twelve entries of
    // the design, which would not fit the bar beside them; a gap between groups.
    auto keys = [](Qt::Key key) { return QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | key)}; };
    const Entry additions[] = {
        {u"payrun", u"&Pay Run", keys(Qt::Key_Y), showScreen(ScreenName::payRun)},
        {u"payments", u"Pa&yments", keys(Qt::Key_T), showScreen(ScreenName::payments)},
        {u"payrules", u"Pay R&ules…", keys(Qt::Key_E), showScreen(ScreenName::payRules)},
        {u"statutoryreturns", u"S&tatutory Returns…", {}, showScreen(ScreenName::statutoryReturns)},
        {u"yearend", u"Year E&nd…", {}, showScreen(ScreenName::yearEnd)},
        {u"banktransfer", u"Ban&k Transfer…", {}, showScreen(ScreenName::bankTransfer)},
        {nullptr, nullptr, {}, {}},
        {u"history", u"&History", keys(Qt::Key_I), [this] { mAllRecords->showHistory(); }},
        {u"employeehistory", u"History of this &employee", {}, [this] { mAllRecords->showEmployeeHistory(); }},
        {u"statutorydetails", u"Statutory &Details…", {}, [this] { mAllRecords->showStatutoryDetails(); }},
        {nullptr, nullptr, {}, {}},
        {u"backupdatabase", u"&Back Up Database…", keys(Qt::Key_W), runCommand(u"backupdatabase"_s)},
        {u"restorebackup", u"Re&store From Backup…", keys(Qt::Key_K), runCommand(u"restorebackup"_s)},
        {u"importcsv", u"&Import…", keys(Qt::Key_F), showScreen(ScreenName::importCsv)},
        {nullptr, nullptr, {}, {}},
        {u"users", u"Use&rs…", keys(Qt::Key_G), showScreen(ScreenName::users)},
    };
    QMenu *office = menuBar()->addMenu(u"&Office"_s);
    office->setObjectName(u"officemenu"_s);
    // An entry the role lacks says why in its tooltip.
    office->setToolTipsVisible(true);
    office->menuAction()->setObjectName(u"office"_s);
    for (const auto &[name, text, keys, handler] : additions) {
        if (!name) {
            office->addSeparator();
            continue;
        }
        QAction *entry = office->addAction(QString::fromUtf16(text));
        entry->setObjectName(QString::fromUtf16(name));
        entry->setShortcuts(keys);
        connect(entry, &QAction::triggered, this, handler);
    }
    buildOfficeBar();
    requireRights();
}

// On a 1024-pixel screen the menu bar keeps the Office menu behind its "»":
// the office's windows stand in a bar of their own under it as well, each a
// button with an Alt letter the menu bar leaves free, and the shortcut of
// its Office entry, which it triggers.
void MainScreen::buildOfficeBar()
{
    const std::pair<const char16_t *, const char16_t *> buttons[] = {
        {u"payrun", u"Pa&y Run"},       {u"payments", u"Paymen&ts"},
        {u"payrules", u"Pay Rul&es"},   {u"history", u"H&istory"},
        {u"users", u"User Lo&gins"},    {u"importcsv", u"Import Sta&ff"},
        {u"backupdatabase", u"Back Up No&w"}, {u"restorebackup", u"Restore Bac&kup"},
    };
    QToolBar *bar = addToolBar(u"Office"_s);
    bar->setObjectName(u"officebar"_s);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setEnabled(false);
    for (const auto &[name, caption] : buttons) {
        QAction *entry = findChild<QAction *>(QString::fromUtf16(name));
        auto *button = new QToolButton(bar);
        button->setObjectName(u"bar"_s + QString::fromUtf16(name));
        button->setText(QString::fromUtf16(caption));
        button->setAccessibleName(entry->text().remove(u'&').remove(u'…'));
        button->setToolTip(u"%1 (%2)"_s.arg(button->accessibleName(),
                                            entry->shortcut().toString(QKeySequence::NativeText)));
        button->setAutoRaise(true);
        bar->addWidget(button);
        connect(button, &QToolButton::clicked, entry, &QAction::trigger);
    }
}

// What the logged-in role lacks is disabled, saying why; the stores refuse
// it as well, whatever reaches them.
void MainScreen::requireRights()
{
    const std::pair<const char16_t *, Right> entries[] = {
        {u"newregistration", Right::StoreEmployees}, {u"Updatetrecord", Right::StoreEmployees},
        {u"deleterecord", Right::StoreEmployees},    {u"calculatesalary", Right::SeePay},
        {u"payrun", Right::SeePay},                  {u"payments", Right::SeePay},
        {u"payrules", Right::ChangePayRules},        {u"restorebackup", Right::RestoreBackup},
        {u"users", Right::ManageUsers},              {u"importcsv", Right::StoreEmployees},
        {u"backupdatabase", Right::BackUp},          {u"statutoryreturns", Right::SeePay},
        {u"yearend", Right::SeePay},                 {u"banktransfer", Right::SeePay},
    };
    for (const auto &[name, right] : entries) {
        requireRight(findChild<QAction *>(QString::fromUtf16(name)), right);
        if (auto *button = findChild<QToolButton *>(u"bar"_s + QString::fromUtf16(name)))
            requireRight(button, right);
    }
    for (const char16_t *name : {u"btnsave", u"btnupdate", u"btndelete", u"btnphotoupload",
                                 u"btnmarksheetupload", u"btnrcupload", u"btnccupload",
                                 u"btnacupload"})
        requireRight(findChild<QPushButton *>(QString::fromUtf16(name)), Right::StoreEmployees);
}

} // namespace corvane
