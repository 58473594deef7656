#include "mainscreen.h"

#include "screennames.h"

using namespace Qt::StringLiterals;

namespace corvane {

MainScreen::MainScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::main), u"Corvane / Mainscreen"_s)
{
    setCentralWidget(new QWidget(this));
    resize(800, 600);
}

} // namespace corvane
