#pragma once

#include "payrun.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

namespace corvane {

// The lines of a pay run for its table. The leave days of an employee still
// to pay are edited in place (0 to 30) and the line is worked out again at
// once; the days typed are kept when the run is worked out again.
class PayRunModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        Id, Name, Designation, BasicPay, GradePay, LeaveKind, LeaveDays, Da, Hra,
        LeaveDeduction, ProvidentFund, FinalSalary, Status, ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setLines(QList<PayRunLine> lines);
    const QList<PayRunLine> &lines() const { return mLines; }
    const QHash<qint64, int> &leaveDays() const { return mLeaveDays; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void linesChanged();

private:
    QString text(const PayRunLine &line, int column) const;

    QList<PayRunLine> mLines;
    QHash<qint64, int> mLeaveDays;
};

// Edits leave days in a box that takes only 0 to 30.
class LeaveDaysDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
};

} // namespace corvane
