#pragma once

#include <QPixmap>

namespace corvane {

// A drawn picture of two keys for the login screen.
QPixmap keyPicture(int size);

} // namespace corvane
