#pragma once

#include <QFont>
#include <QStyledItemDelegate>

class QString;
class QWidget;

namespace corvane {

// The font to draw this text with. Qt takes each letter from the first font
// that has it: DejaVu has most Arabic letters but not Urdu's ہ and ے, so an
// Urdu name would mix two fonts, and its letters would not join where the
// fonts change. A text in Arabic script is therefore drawn in Nafees, which
// has every letter Urdu and Arabic write; any other text keeps its font.
QFont fontForText(QFont font, const QString &text);

// Draws each cell of a table or list in the font for its text.
class ScriptFontDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QFont fontAt(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Lets every text box, address box and table of a window draw what it holds
// in the font for that text, now and whenever it changes. Safe to call again:
// what is already looked after is left alone.
void drawTextsInTheirFonts(QWidget &window);

} // namespace corvane
