#pragma once

#include <QString>

namespace corvane {

// The per-user settings file of the program (~/.config/Corvane/Corvane.ini
// on Linux): what an office may set for itself, each with a default.
// A value is one text, read as the office wrote it after the "=": commas,
// quotes and any script stay as they are (QSettings would split a firm's
// address at its commas into a list). A value wholly in double quotes, as
// QSettings itself writes one, is the text inside them.
QString settingText(const QString &key, const QString &fallback);
void removeSetting(const QString &key);

} // namespace corvane
