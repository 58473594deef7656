#include "busycursor.h"
#include "clock.h"
#include "commandline.h"
#include "commands.h"
#include "dailybackup.h"
#include "database.h"
#include "diagnosticlog.h"
#include "failure.h"
#include "filedialog.h"
#include "messages.h"
#include "money.h"
#include "printing.h"
#include "rights.h"
#include "screen.h"
#include "screennames.h"
#include "screenregistry.h"
#include "securityanswers.h"
#include "settings.h"
#include "startup.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(u"Corvane"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
}

// The diagnostic log lives in the per-user data folder, beside the default
// database. Qt's own messages go there too, from before the application
// object exists: a command that succeeds prints its one line and nothing else.
void startLog()
{
    DiagnosticLog::writeInto(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    DiagnosticLog::takeToolkitMessages();
}

void startWithSettings()
{
    startLog();
    Money::setDocumentLocale(documentLocale());
}

// Scripts and the terminal run these without a display: a report is drawn
// with fonts, on no screen.
int runWithoutDisplay(int argc, char *argv[], const CommandLine &commandLine)
{
    nameApplication();
    startWithSettings();
    std::unique_ptr<QCoreApplication> app;
    if (commandLine.drawsPages()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    try {
        return runCommand(commandLine.usable());
    } catch (const Failure &failure) {
        std::fprintf(stderr, "corvane: %s\n", failure.what());
        return 1;
    }
}

// The command line is read once, before any window system is needed: a
// mistake in it is told on the terminal, whether there is a display or not.
// The command line, or the exit code when the program must stop.
std::variant<CommandLine, int> readArguments(int argc, char *argv[])
{
    QCoreApplication commandLine(argc, argv);
    nameApplication();
    try {
        return readCommandLine(QCoreApplication::arguments());
    } catch (const CommandLineMistake &mistake) {
        std::fprintf(stderr, "corvane: %s\n\n%s", mistake.what(), qPrintable(mistake.usage()));
        return 2;
    }
}

// A start that cannot go on is told on the terminal, in a message box and in the log.
int refusedStart(Messages &messages, const Failure &failure)
{
    DiagnosticLog::writeFailure(u"start-up"_s, u"Corvane could not start"_s, failure);
    std::fprintf(stderr, "corvane: %s\n", failure.what());
    messages.show(failure.reason(), u"Corvane"_s, MessageStyle::Warning);
    return 1;
}

int runWithWindows(const StartupOptions &options, Messages &messages)
{
    std::unique_ptr<Database> database;
    try {
        database = Database::open(options.database);
    } catch (const Failure &failure) {
        return refusedStart(messages, failure);
    }

    BusyCursor busyCursor;
    RunningScreens running(*database, messages);
    ScreenRegistry &screens = running.screens;
    QObject::connect(&screens, &ScreenRegistry::allUnloaded, qApp, &QApplication::quit,
                     Qt::QueuedConnection);

    DailyBackup dailyBackup(database->location(), messages);
    dailyBackup.start(running.clock.now().date());
    untrapped(messages, [&] { carryOverSettingsAnswers(*database); });
    // What a right guards waits for a login.
    Rights::endSession();
    untrapped(messages, [&] { screens.show(QString::fromUtf16(ScreenName::launch)); });
    return QApplication::exec();
}

// Without a display the toolkit would abort with advice to reinstall the
// program. A platform chosen by name (offscreen, say) is the toolkit's to judge.
bool noDisplayFound(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform")
            return false;
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
           && qEnvironmentVariableIsEmpty("DISPLAY")
           && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

[[noreturn]] void stopForTheDisplay(const char *cause)
{
    const QString line = u"corvane: %1; the command-line options in --help need none."_s.arg(
        QLatin1StringView(cause));
    DiagnosticLog::write(DiagnosticLog::Kind::Failure, line);
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    std::fflush(stderr);
    // Within the toolkit's start nothing more may run, not even destructors.
    std::_Exit(2);
}

// A display named but not there (a server gone, a session over ssh without
// forwarding) ends in the toolkit's fatal message while the application is
// made: said in the same one line, the toolkit's words kept in the log.
QtMessageHandler displayOpening = nullptr;

void displayCouldNotBeOpened(QtMsgType type, const QMessageLogContext &context,
                             const QString &message)
{
    if (type != QtFatalMsg) {
        if (displayOpening)
            displayOpening(type, context, message);
        return;
    }
    DiagnosticLog::write(DiagnosticLog::Kind::Toolkit, message);
    stopForTheDisplay("the display could not be opened");
}

} // namespace

int main(int argc, char *argv[])
{
    const std::variant<CommandLine, int> read = readArguments(argc, argv);
    if (const int *exitCode = std::get_if<int>(&read))
        return *exitCode;
    const CommandLine &commandLine = std::get<CommandLine>(read);
    if (commandLine.withoutDisplay)
        return runWithoutDisplay(argc, argv, commandLine);

    nameApplication();
    startWithSettings();
    if (noDisplayFound(argc, argv))
        stopForTheDisplay("no display found (DISPLAY or WAYLAND_DISPLAY is not set)");
    displayOpening = qInstallMessageHandler(displayCouldNotBeOpened);
    QApplication app(argc, argv);
    qInstallMessageHandler(displayOpening);
    // Hidden screens count as loaded: the registry decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    DialogMessages messages;
    StartupOptions options;
    try {
        // Only the toolkit knows its own options, which it has taken out now.
        options = commandLine.windowSystemOptions ? parseCommandLine(QApplication::arguments())
                                                  : commandLine.usable();
    } catch (const Failure &failure) {
        return refusedStart(messages, failure);
    }
    return runLogged(u"windows"_s, options.database,
                     [&] { return runWithWindows(options, messages); });
}
