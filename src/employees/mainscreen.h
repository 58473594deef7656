#pragma once

#include "screen.h"

namespace corvane {

// The main screen: employee records and the main menu.
class MainScreen : public Screen
{
    Q_OBJECT

public:
    explicit MainScreen(AppContext &context);
};

} // namespace corvane
