#pragma once

#include "scriptfont.h"

#include <QFont>
#include <QStyledItemDelegate>

class QString;
class QWidget;

namespace corvane {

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
