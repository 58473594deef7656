/*
 * Finds the characters no record text may hold: the C0 controls other than the tab (and CR and LF
 * where lines are taken), DEL, the C1 controls, and the bidi embeddings, overrides and isolates.
 * hiddenCharacter scans the UTF-8 bytes, hiddenCharacterProblem words what it finds, and shown()
 * masks such characters in a QString so a message can quote it.
 */
#include "plaintext.h"

using namespace Qt::StringLiterals;

namespace corvane::PlainText {

namespace {

bool isBidiControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isHidden(char32_t c, bool linesTaken)
{
    if (c == u'\t' || (linesTaken && (c == u'\n' || c == u'\r')))
        return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || isBidiControl(c);
}

} // namespace

// Read on the bytes, a row of a whole staff at a time: only the lead bytes
// of the characters in question are looked at closely.
std::optional<char32_t> hiddenCharacter(QByteArrayView utf8, bool linesTaken)
{
    const qsizetype size = utf8.size();
    for (qsizetype at = 0; at < size; ++at) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        // Bytes below 0x80 are never part of a multibyte sequence, so each one is a whole
        // character.
        if (c < 0x20 || c == 0x7F) {
            if (isHidden(c, linesTaken))
                return c;
        } else if (c == 0xC2 && at + 1 < size) {
            const auto next = static_cast<unsigned char>(utf8[at + 1]);
            if (next >= 0x80 && next <= 0x9F)
                return next; // U+0080 to U+009F
        } else if (c == 0xE2 && at + 2 < size) {
            // Every character from U+2000 to U+2FFF starts with E2, and the low six bits of the
            // next two bytes complete it: E2 80 AE gives 0x202E.
            const char32_t code = 0x2000 | (char32_t(utf8[at + 1] & 0x3F) << 6)
                                  | char32_t(utf8[at + 2] & 0x3F);
            if (isBidiControl(code))
                return code;
        }
    }
    return std::nullopt;
}

QString hiddenCharacterProblem(QByteArrayView utf8, bool linesTaken)
{
    const std::optional<char32_t> found = hiddenCharacter(utf8, linesTaken);
    if (!found)
        return {};
    const QString code = u"%1"_s.arg(uint(*found), 4, 16, QChar(u'0')).toUpper();
    return u"holds the character U+%1 (a control character, an escape sequence or a bidi "
           "override), which no text may hold"_s.arg(code);
}

bool takesLines(const QString &field)
{
    return field == u"Address";
}

QString shown(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown)
        if (isHidden(c.unicode(), true) && c != u'\n')
            c = QChar::ReplacementCharacter;
    return shown;
}

} // namespace corvane::PlainText
