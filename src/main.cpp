#include "clock.h"
#include "database.h"
#include "failure.h"
#include "messages.h"
#include "screennames.h"
#include "screenregistry.h"
#include "startup.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace corvane;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Corvane"_s);
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    // Hidden screens count as loaded: the registry decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    DialogMessages messages;
    std::unique_ptr<Database> database;
    try {
        const StartupOptions options = parseCommandLine(QApplication::arguments());
        database = Database::open(options.database);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "corvane: %s\n", failure.what());
        messages.show(failure.reason(), u"Corvane"_s, MessageStyle::Warning);
        return 1;
    }

    SystemClock clock;
    AppContext context{database.get(), &messages, &clock, nullptr};
    ScreenRegistry screens(context);
    context.screens = &screens;
    registerScreens(screens);
    QObject::connect(&screens, &ScreenRegistry::allUnloaded, &app, &QApplication::quit,
                     Qt::QueuedConnection);

    screens.show(QString::fromUtf16(ScreenName::launch));
    return QApplication::exec();
}
