#include "startup.h"

#include "attendancescreen.h"
#include "attendancesheetwindow.h"
#include "changecredentialsscreen.h"
#include "credentials.h"
#include "credentialsetupscreen.h"
#include "datacontrol.h"
#include "failure.h"
#include "historywindow.h"
#include "launchscreen.h"
#include "loginscreen.h"
#include "mainscreen.h"
#include "pageviewer.h"
#include "paymentsscreen.h"
#include "payrunscreen.h"
#include "payslipscreen.h"
#include "reportwindow.h"
#include "salarycalculatorscreen.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"
#include "securityanswers.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace corvane {

StartupOptions parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Corvane keeps a small firm's staff register and pays its staff."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption database(
        u"database"_s,
        u"The database to use: an SQLite file, or postgresql://user@host:port/dbname. "
        "Default: $CORVANE_DATABASE, else corvane.sqlite in the per-user data folder."_s,
        u"FILE or URL"_s);
    const QCommandLineOption setCredentials(
        u"set-credentials"_s,
        u"Add a user id and password as the credentials in force and set the answers to the "
        "security questions, read from standard input (user id on the first line, password on "
        "the second, the father's and the mother's birth date as dd-mm-yyyy on the third and "
        "fourth), then exit. Needs no display."_s);
    parser.addOption(database);
    parser.addOption(setCredentials);
    parser.process(arguments);
    if (!parser.positionalArguments().isEmpty())
        throw Failure(u"Unexpected argument: %1 (see --help)"_s.arg(parser.positionalArguments().first()));

    StartupOptions options;
    QString chosen = parser.value(database);
    if (chosen.isEmpty())
        chosen = qEnvironmentVariable("CORVANE_DATABASE");
    options.database = chosen.isEmpty() ? DatabaseLocation::standard()
                                        : DatabaseLocation::parse(chosen);
    options.setCredentials = parser.isSet(setCredentials);
    return options;
}

bool wantsSetCredentials(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--set-credentials") == 0)
            return true;
    return false;
}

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
    try {
        setUpAccess(database, userId, password, answers);
        // Answers left in the old settings file are superseded now.
        carryOverSettingsAnswers(database);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "corvane: the credentials could not be stored: %s\n", failure.what());
        return 1;
    }
    std::fprintf(stdout, "The new user id and password and the security answers are in force.\n");
    return 0;
}

void registerScreens(ScreenRegistry &screens)
{
    using namespace ScreenName;
    auto add = [&screens](const char16_t *name, ScreenRegistry::Factory factory) {
        screens.add(QString::fromUtf16(name), std::move(factory));
    };
    add(launch, [](AppContext &context) {
        // Without any credentials nobody could log in: the first start sets them up.
        const Database *database = context.database;
        return new LaunchScreen(context, [database] {
            const bool none = DataControl(*database, Schema::credentials()).recordCount() == 0;
            return QString::fromUtf16(none ? credentialSetup : login);
        });
    });
    add(login, [](AppContext &context) { return new LoginScreen(context); });
    add(credentialSetup, [](AppContext &context) { return new CredentialSetupScreen(context); });
    add(changeCredentials, [](AppContext &context) { return new ChangeCredentialsScreen(context); });
    add(main, [](AppContext &context) { return new MainScreen(context); });
    add(salary, [](AppContext &context) { return new SalaryCalculatorScreen(context); });
    add(payslip, [](AppContext &context) { return new PayslipScreen(context); });
    add(attendance, [](AppContext &context) { return new AttendanceScreen(context); });
    add(report, [](AppContext &context) { return new ReportWindow(context); });
    add(history, [](AppContext &context) { return new HistoryWindow(context); });
    add(attendanceSheet, [](AppContext &context) { return new AttendanceSheetWindow(context); });
    add(payments, [](AppContext &context) { return new PaymentsScreen(context); });
    add(payRun, [](AppContext &context) { return new PayRunScreen(context); });
    add(help, [](AppContext &context) { return PageViewer::helpPage(context); });
    add(about, [](AppContext &context) { return PageViewer::aboutPage(context); });
}

} // namespace corvane
