#pragma once

#include "screen.h"

class QProgressBar;
class QTimer;

namespace corvane {

// The start-up splash: the progress bar fills in a hundred steps of 39 ms,
// then the launch screen unloads and the login screen opens.
class LaunchScreen : public Screen
{
    Q_OBJECT

public:
    explicit LaunchScreen(AppContext &context);

    void load() override;

private:
    void tick();

    QProgressBar *mLoading;
    QTimer *mTimer;
};

} // namespace corvane
