#pragma once

#include <QString>

namespace corvane {

// The per-user settings file of the program (~/.config/Corvane/Corvane.ini
// on Linux): what an office may set for itself, each with a default.
QString settingText(const QString &key, const QString &fallback);
void removeSetting(const QString &key);

} // namespace corvane
