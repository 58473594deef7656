#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace corvane {

// What no text of the office's records may hold, on every way in (the main
// screen, the import, a restore): characters that are not seen yet change
// what is seen. A NUL cuts a text short in C and in the log; other control
// characters and escape sequences (ESC, CSI) drive a terminal that shows an
// error; bidi overrides and isolates make a name read in another order than
// it is stored. A tab is taken, and line breaks where a field has lines.
namespace PlainText {

// The first such character of a text in UTF-8, or nothing.
std::optional<char32_t> hiddenCharacter(QByteArrayView utf8, bool linesTaken);
// Why a text holding one is refused ("holds U+001B, …"), empty when it holds none.
QString hiddenCharacterProblem(QByteArrayView utf8, bool linesTaken);
// Whether the field keeps lines: the address.
bool takesLines(const QString &field);
// The text with each such character as U+FFFD, for a message that quotes it.
QString shown(const QString &text);

} // namespace PlainText

} // namespace corvane
