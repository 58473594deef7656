#include "loginscreen.h"

#include "screennames.h"

using namespace Qt::StringLiterals;

namespace corvane {

LoginScreen::LoginScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::login), u"Corvane / Login"_s)
{
    setCentralWidget(new QWidget(this));
    resize(480, 320);
}

} // namespace corvane
