/*
 * Builds the table of screens and commands that the program opens by name. registerScreens gives
 * each ScreenName a factory that takes the AppContext, most of them through the created template,
 * and adds two commands that run the backup menu against a parent widget. RunningScreens puts the
 * real clock, printer and file dialog into one context, hands that context to its registry and
 * then points the context back at the registry before registering.
 */
#include "startup.h"

#include "arrearsscreen.h"
#include "attendancescreen.h"
#include "attendancesheetwindow.h"
#include "backupmenu.h"
#include "banktransferscreen.h"
#include "changecredentialsscreen.h"
#include "credentialsetupscreen.h"
#include "rowstore.h"
#include "diagnosticlog.h"
#include "failure.h"
#include "historywindow.h"
#include "importscreen.h"
#include "launchscreen.h"
#include "loginscreen.h"
#include "mainscreen.h"
#include "newpasswordscreen.h"
#include "pageviewer.h"
#include "paymentsscreen.h"
#include "payrulesscreen.h"
#include "payrunscreen.h"
#include "payslipscreen.h"
#include "reportwindow.h"
#include "salarycalculatorscreen.h"
#include "schema.h"
#include "statutoryreturnsscreen.h"
#include "screennames.h"
#include "screenregistry.h"
#include "statutorydetails.h"
#include "usersscreen.h"
#include "yearendscreen.h"



using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// A screen made from the application's context alone.
template<typename T>
std::unique_ptr<Screen> created(AppContext &context)
{
    return std::make_unique<T>(context);
}

} // namespace

void registerScreens(ScreenRegistry &screens)
{
    using namespace ScreenName;
    // ScreenName entries are char16_t literals; the helper turns each into the QString key the
    // registry stores.
    auto add = [&screens](const char16_t *name, ScreenRegistry::Factory factory) {
        screens.add(QString::fromUtf16(name), std::move(factory));
    };
    // The launch screen is given a chooser instead of a fixed next screen; the count runs each
    // time the chooser is called, so credentials set up after registration still send launch to
    // the login.
    add(launch, [](AppContext &context) {
        // Without any credentials nobody could log in: the first start sets them up.
        const Database *database = context.database;
        // Only the database pointer is captured, and it is dereferenced whenever the chooser runs,
        // so the Database must still exist then.
        return std::make_unique<LaunchScreen>(context, [database] {
            const bool none = RowStore(*database, Schema::credentials()).recordCount() == 0;
            return QString::fromUtf16(none ? credentialSetup : login);
        });
    });
    add(login, created<LoginScreen>);
    add(credentialSetup, created<CredentialSetupScreen>);
    add(changeCredentials, created<ChangeCredentialsScreen>);
    add(main, created<MainScreen>);
    add(salary, created<SalaryCalculatorScreen>);
    add(payslip, created<PayslipScreen>);
    add(attendance, created<AttendanceScreen>);
    add(report, created<ReportWindow>);
    add(history, created<HistoryWindow>);
    add(attendanceSheet, created<AttendanceSheetWindow>);
    add(payments, created<PaymentsScreen>);
    add(payRun, created<PayRunScreen>);
    add(payRules, created<PayRulesScreen>);
    add(arrears, created<ArrearsScreen>);
    add(statutoryReturns, created<StatutoryReturnsScreen>);
    add(yearEnd, created<YearEndScreen>);
    add(bankTransfer, created<BankTransferScreen>);
    add(importCsv, created<ImportScreen>);
    add(statutoryDetails, created<StatutoryDetailsScreen>);
    add(users, created<UsersScreen>);
    add(newPassword, created<NewPasswordScreen>);
    // help and about come from PageViewer factory functions instead of a constructor that takes
    // the context.
    add(help, [](AppContext &context) { return PageViewer::helpPage(context); });
    add(about, [](AppContext &context) { return PageViewer::aboutPage(context); });
    // A command makes no screen: each call builds a BackupMenu on the stack for the given parent
    // and runs one action; parent is dereferenced, so it must not be null.
    screens.addCommand(u"backupdatabase"_s, [](AppContext &context, QWidget *parent) {
        BackupMenu(*parent, context).backUp();
    });
    screens.addCommand(u"restorebackup"_s, [](AppContext &context, QWidget *parent) {
        BackupMenu(*parent, context).restore();
    });
}

RunningScreens::RunningScreens(Database &database, Messages &messages)
    : context{&database, &messages, &clock, nullptr, &printer, &files}, screens(context)
{
    // Set before registerScreens, so the context every registered factory later receives can reach
    // the registry.
    context.screens = &screens;
    registerScreens(screens);
}

} // namespace corvane
