#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace corvane {

class DataControl;

// Shows a data control's stored rows for a grid: one column per field, in
// table order, and never the hidden order key.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RowsModel(DataControl *control, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Redraws the grid from the control's rows.
    void refresh();

private:
    QPointer<DataControl> mControl;
};

} // namespace corvane
