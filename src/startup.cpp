#include "startup.h"

#include "arrearsscreen.h"
#include "attendancescreen.h"
#include "attendancesheetwindow.h"
#include "backupmenu.h"
#include "changecredentialsscreen.h"
#include "commands.h"
#include "credentials.h"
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
#include "reportpdf.h"
#include "reportwindow.h"
#include "salarycalculatorscreen.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"
#include "securityanswers.h"
#include "useraccounts.h"
#include "usersscreen.h"

#include <QDir>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace corvane {

int setCredentialsFromInput(const Database &database)
{
    QTextStream input(stdin);
    const QString userId = input.readLine();
    const QString password = input.readLine();
    const QString fathersBirthDate = input.readLine();
    const QString mothersBirthDate = input.readLine();
    const SecurityAnswers answers{SecurityAnswers::parseDate(fathersBirthDate),
                                  SecurityAnswers::parseDate(mothersBirthDate)};
    const SetupProblem problem = setupProblem(userId, password, answers);
    if (problem.field != SetupProblem::Field::None) {
        std::fprintf(stderr,
                     "corvane: %s\n--set-credentials reads four lines from standard input: the "
                     "user id, the password, and the answers to the two security questions "
                     "(father's and mother's birth date, dd-mm-yyyy).\n",
                     qUtf8Printable(problem.text));
        return 2;
    }
    setUpAccess(database, userId, password, answers);
    // Answers left in the old settings file are superseded now.
    carryOverSettingsAnswers(database);
    std::fprintf(stdout, "The new user id and password and the security answers are in force.\n");
    return 0;
}

int addUserFromInput(const Database &database, const StartupOptions &options)
{
    const std::optional<Role> role = Rights::roleNamed(options.role);
    const QString password = QTextStream(stdin).readLine();
    const QString problem = !role ? u"There is no role \"%1\"; the roles are %2."_s.arg(
                                        options.role, Rights::roleNames().join(u", "_s))
                                  : UserAccounts::passwordProblem(options.file, password);
    if (!problem.isEmpty()) {
        std::fprintf(stderr,
                     "corvane: %s\n--add-user USERID ROLE reads the temporary password from the "
                     "first line of standard input.\n",
                     qUtf8Printable(problem));
        return 2;
    }
    const QString added = UserAccounts::add(database, options.file, password, *role,
                                            QDateTime::currentDateTime());
    std::fprintf(stdout, "%s\n", qUtf8Printable(added));
    return 0;
}

namespace {

int reportPdf(const StartupOptions &options)
{
    const std::unique_ptr<Database> database = Database::open(options.database);
    RowStore employees(*database, Schema::employees());
    employees.setReadOnly(true);
    saveReportPdf(employeeReportOf(employees, QDateTime::currentDateTime()), options.file);
    say(u"Wrote the report of %1 to %2."_s.arg(
        counted(employees.recordCount(), u"employee"_s, u"employees"_s), QDir::toNativeSeparators(options.file)));
    return 0;
}

} // namespace

int runCommandOfTheScreens(const StartupOptions &options)
{
    using Command = StartupOptions::Command;
    switch (options.command) {
    case Command::SetCredentials:
        return setCredentialsFromInput(*Database::open(options.database));
    case Command::AddUser:
        return addUserFromInput(*Database::open(options.database), options);
    case Command::ReportPdf:
        return reportPdf(options);
    default:
        throw Failure(u"no work for the command"_s);
    }
}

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
    auto add = [&screens](const char16_t *name, ScreenRegistry::Factory factory) {
        screens.add(QString::fromUtf16(name), std::move(factory));
    };
    add(launch, [](AppContext &context) {
        // Without any credentials nobody could log in: the first start sets them up.
        const Database *database = context.database;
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
    add(importCsv, created<ImportScreen>);
    add(users, created<UsersScreen>);
    add(newPassword, created<NewPasswordScreen>);
    add(help, [](AppContext &context) { return PageViewer::helpPage(context); });
    add(about, [](AppContext &context) { return PageViewer::aboutPage(context); });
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
    context.screens = &screens;
    registerScreens(screens);
}

} // namespace corvane
