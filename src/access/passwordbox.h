#pragma once

class QLineEdit;

namespace corvane {

// Hides what is typed into a password box behind one "*" per character,
// whatever bullet the platform's style would show.
void maskAsPassword(QLineEdit *box);

} // namespace corvane
