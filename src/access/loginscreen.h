#pragma once

#include "screen.h"

namespace corvane {

// The login screen.
class LoginScreen : public Screen
{
    Q_OBJECT

public:
    explicit LoginScreen(AppContext &context);
};

} // namespace corvane
