/*
 * Picks the font for a text: if even one of its characters belongs to the Arabic script, Nafees is
 * put first in the family list, with the font's own family kept behind it as fallback; any other
 * text gets the font unchanged.
 */
#include "scriptfont.h"

#include <QString>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

bool writtenInArabicScript(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar letter) { return letter.script() == QChar::Script_Arabic; });
}

} // namespace

QFont fontForText(QFont font, const QString &text)
{
    if (writtenInArabicScript(text))
        font.setFamilies({u"Nafees"_s, font.family()});
    return font;
}

} // namespace corvane
