#pragma once

#include <QFont>

class QString;

namespace corvane {

// The font to draw this text with. Qt takes each letter from the first font
// that has it: DejaVu has most Arabic letters but not Urdu's ہ and ے, so an
// Urdu name would mix two fonts, and its letters would not join where the
// fonts change. A text in Arabic script is therefore drawn in Nafees, which
// has every letter Urdu and Arabic write; any other text keeps its font.
QFont fontForText(QFont font, const QString &text);

} // namespace corvane
