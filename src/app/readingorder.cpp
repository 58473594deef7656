#include "readingorder.h"

#include <QGridLayout>
#include <QLayout>
#include <QWidget>

namespace corvane {

namespace {

// The widgets of a layout in reading order: row by row, left to right, those
// of a nested layout where it stands.
void collectInReadingOrder(QLayout *layout, QList<QWidget *> &widgets)
{
    auto collect = [&widgets](QLayoutItem *item) {
        if (item->widget())
            widgets << item->widget();
        else if (item->layout())
            collectInReadingOrder(item->layout(), widgets);
    };
    auto *grid = qobject_cast<QGridLayout *>(layout);
    if (!grid) {
        for (int index = 0; index < layout->count(); ++index)
            collect(layout->itemAt(index));
        return;
    }
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            QLayoutItem *item = grid->itemAtPosition(row, column);
            int itemRow = 0, itemColumn = 0, rowSpan = 0, columnSpan = 0;
            if (!item)
                continue;
            grid->getItemPosition(grid->indexOf(item), &itemRow, &itemColumn, &rowSpan, &columnSpan);
            // An item spanning several cells is met first at its top left.
            if (itemRow == row && itemColumn == column)
                collect(item);
        }
    }
}

} // namespace

void followInTabOrder(QLayout *layout)
{
    QList<QWidget *> widgets;
    collectInReadingOrder(layout, widgets);
    // Qt leaves the chain as it is for a widget without focus (a label).
    widgets.removeIf([](const QWidget *widget) { return widget->focusPolicy() == Qt::NoFocus; });
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets.at(i - 1), widgets.at(i));
}

} // namespace corvane
