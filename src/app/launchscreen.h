#pragma once

#include "screen.h"

class QProgressBar;
class QTimer;

namespace corvane {

// The start-up splash: the progress bar fills in a hundred steps of 39 ms,
// then the launch screen unloads and the next screen (the login) opens.
class LaunchScreen : public Screen
{
    Q_OBJECT

public:
    // nextScreen names the screen to open when the bar is full.
    LaunchScreen(AppContext &context, std::function<QString()> nextScreen);

    void load() override;

private:
    void tick();

    QProgressBar *mLoading;
    QTimer *mTimer;
    std::function<QString()> mNextScreen;
};

} // namespace corvane
