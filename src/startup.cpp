#include "startup.h"

#include "failure.h"
#include "launchscreen.h"
#include "loginscreen.h"
#include "screennames.h"
#include "screenregistry.h"

#include <QCommandLineParser>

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
    parser.addOption(database);
    parser.process(arguments);
    if (!parser.positionalArguments().isEmpty())
        throw Failure(u"Unexpected argument: %1 (see --help)"_s.arg(parser.positionalArguments().first()));

    StartupOptions options;
    QString chosen = parser.value(database);
    if (chosen.isEmpty())
        chosen = qEnvironmentVariable("CORVANE_DATABASE");
    options.database = chosen.isEmpty() ? DatabaseLocation::standard()
                                        : DatabaseLocation::parse(chosen);
    return options;
}

void registerScreens(ScreenRegistry &screens)
{
    screens.add(QString::fromUtf16(ScreenName::launch),
                [](AppContext &context) { return new LaunchScreen(context); });
    screens.add(QString::fromUtf16(ScreenName::login),
                [](AppContext &context) { return new LoginScreen(context); });
}

} // namespace corvane
