/*
 * Builds a splash window with the product's name, a progress bar and the credits, and a timer that
 * load() starts. Each tick adds one to the bar; when it reaches 100 the timer stops, this screen
 * is unloaded through mContext.screens and the screen named by nextScreen is shown.
 */
#include "launchscreen.h"

#include "screennames.h"
#include "screenregistry.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

LaunchScreen::LaunchScreen(AppContext &context, std::function<QString()> nextScreen)
    : Screen(context, QString::fromUtf16(ScreenName::launch),
             u"Corvane (Company Office Register: Vouchers, Attendance, Names, Earnings)"_s),
      mNextScreen(std::move(nextScreen))
{
    setWindowFlag(Qt::SplashScreen);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(12);

    auto *product = new QLabel(u"Corvane"_s, central);
    product->setStyleSheet(u"font-size: 28pt; font-weight: bold; color: #1f3a68;"_s);
    product->setAlignment(Qt::AlignCenter);
    auto *tagline = new QLabel(u"Staff register and payroll"_s, central);
    tagline->setAlignment(Qt::AlignCenter);

    mLoading = new QProgressBar(central);
    mLoading->setObjectName(u"loading"_s);
    mLoading->setAccessibleName(u"Loading"_s);
    mLoading->setRange(0, 100);
    mLoading->setValue(0);

    auto *createdBy = new QLabel(u"Created By"_s, central);
    auto *maker = new QLabel(u"The Corvane team"_s, central);
    auto *contact = new QLabel(u"Questions and fixes: see the README that ships with the program"_s, central);
    for (QLabel *label : {createdBy, maker, contact})
        label->setAlignment(Qt::AlignCenter);

    layout->addWidget(product);
    layout->addWidget(tagline);
    layout->addSpacing(12);
    layout->addWidget(mLoading);
    layout->addSpacing(12);
    layout->addWidget(createdBy);
    layout->addWidget(maker);
    layout->addWidget(contact);
    setCentralWidget(central);
    resize(520, 300);

    mTimer = new QTimer(this);
    mTimer->setObjectName(u"Timer1"_s);
    // One step per 39 ms over the 100 steps of the bar gives about 3.9 seconds before the next
    // screen.
    mTimer->setInterval(39);
    connect(mTimer, &QTimer::timeout, this, &LaunchScreen::tick);
}

void LaunchScreen::load()
{
    mTimer->start();
}

void LaunchScreen::tick()
{
    mLoading->setValue(mLoading->value() + 1);
    // The timer stops first so that no further tick runs while the screens change.
    if (mLoading->value() == 100) {
        mTimer->stop();
        untrapped([this] {
            mContext.screens->unload(name());
            // nextScreen is called only now, so the screen opened is the one it names when the bar
            // fills, not at construction.
            mContext.screens->show(mNextScreen());
        });
    }
}

} // namespace corvane
