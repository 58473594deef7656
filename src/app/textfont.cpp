#include "textfont.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr char LookedAfter[] = "corvaneTextFont";

// Whether this widget's font is already looked after; marks it if not.
bool alreadyLookedAfter(QObject &widget)
{
    if (widget.property(LookedAfter).toBool())
        return true;
    widget.setProperty(LookedAfter, true);
    return false;
}

// The box's own font stays the base: each text is drawn in the font for it.
template<typename Box>
void followText(Box *box, QString (Box::*textOf)() const)
{
    if (alreadyLookedAfter(*box))
        return;
    const QFont base = box->font();
    const auto refont = [box, base, textOf] { box->setFont(fontForText(base, (box->*textOf)())); };
    QObject::connect(box, &Box::textChanged, box, refont);
    refont();
}

void drawCellsInTheirFonts(QAbstractItemView *view)
{
    // A view with a delegate of its own draws its cells its own way; a header
    // has none and draws its captions itself.
    const QAbstractItemDelegate *cells = view->itemDelegate();
    if (!cells || cells->metaObject() != &QStyledItemDelegate::staticMetaObject)
        return;
    view->setItemDelegate(new ScriptFontDelegate(view));
}

} // namespace

QFont ScriptFontDelegate::fontAt(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.font;
}

void ScriptFontDelegate::initStyleOption(QStyleOptionViewItem *option,
                                         const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->font = fontForText(option->font, option->text);
}

void drawTextsInTheirFonts(QWidget &window)
{
    for (QLineEdit *box : window.findChildren<QLineEdit *>())
        followText(box, &QLineEdit::text);
    for (QPlainTextEdit *box : window.findChildren<QPlainTextEdit *>())
        followText(box, &QPlainTextEdit::toPlainText);
    for (QAbstractItemView *view : window.findChildren<QAbstractItemView *>())
        drawCellsInTheirFonts(view);
}

} // namespace corvane
