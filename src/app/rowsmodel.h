#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace corvane {

class RowStore;

// Shows a row store's stored rows for a grid: one column per field, in
// table order, and never the hidden order key. A grid may narrow the rows to
// those matching a filter and sort them by a column; the store's rows and
// their order stay as they are.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RowsModel(RowStore *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Numbers sort as numbers, other text ignoring case; equal rows keep
    // the order they were added in.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Shows only the rows where one of these fields contains the text,
    // ignoring case; an empty text shows every row.
    void setFilter(const QString &text, const QList<int> &fields);

    // The store's row shown on a line of the grid, and the line that shows
    // a row of the store (-1 when the filter hides it).
    int storedRow(int line) const;
    int line(int storedRow) const;

    // Redraws the grid from the store's rows.
    void refresh();

private:
    bool isNarrowedOrSorted() const { return !mFilter.isEmpty() || mSortColumn >= 0; }
    void arrangeLines();

    QPointer<RowStore> mStore;
    QString mFilter;
    QList<int> mFilterFields;
    int mSortColumn = -1;
    Qt::SortOrder mSortOrder = Qt::AscendingOrder;
    // The store's rows in the order shown, while narrowed or sorted.
    QList<int> mLines;
};

} // namespace corvane
