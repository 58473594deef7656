/*
 * Shows the stored rows of a DataControl as a flat Qt table model, with one column per table
 * field. The control's reset, insert, remove and change signals become the matching model
 * notifications, so an attached view follows the rows without reading them itself.
 */
#include "rowsmodel.h"

#include "datacontrol.h"

namespace corvane {

RowsModel::RowsModel(DataControl *control, QObject *parent)
    : QAbstractTableModel(parent), mControl(control)
{
    connect(control, &DataControl::rowsReset, this, &RowsModel::refresh);
    connect(control, &DataControl::rowInserted, this, [this](int row) {
        // A begin and end pair for a single row at that index tells views to take one more row.
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(control, &DataControl::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    });
    connect(control, &DataControl::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int RowsModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: a valid parent has no children, and without a control the model is empty.
    return parent.isValid() || !mControl ? 0 : mControl->recordCount();
}

int RowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !mControl ? 0 : int(mControl->table().fields.size());
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    // Tooltips show the same stored text as the cell.
    if (!index.isValid() || !mControl || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return mControl->storedText(index.row(), index.column());
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !mControl)
        return {};
    // Rows are numbered from 1 in the vertical header.
    if (orientation == Qt::Vertical)
        return section + 1;
    return mControl->table().fields.value(section);
}

void RowsModel::refresh()
{
    beginResetModel();
    endResetModel();
}

} // namespace corvane
