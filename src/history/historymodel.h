#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QPointer>

namespace corvane {

class DataControl;

// The change history for a grid: newest first, the time in local time, and
// narrowed by employee (the changes of the employee's row and payments),
// user, field and a range of local dates. Only the rows shown are looked up
// when drawn.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Filter
    {
        QString employee; // this employee id, exactly; empty: any
        QString user;   // contains, ignoring case
        QString field;  // contains, ignoring case
        QDate from;     // invalid: no bound
        QDate to;
    };

    explicit HistoryModel(DataControl *history, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void setFilter(const Filter &filter);
    // The text of a shown line's column, as the grid shows it.
    QString text(int line, int column) const;
    // The history control's row shown on a line.
    int storedRow(int line) const { return mLines.value(line, -1); }

private:
    void findChanges();
    void findPaymentEmployees();
    void arrangeLines();
    bool isOfEmployee(int row) const;

    QPointer<DataControl> mHistory;
    Filter mFilter;
    QList<int> mLines;
    // The first row of each change, oldest first.
    QList<int> mChangeStarts;
    // The employee of each payment, by the payment's key.
    QHash<QString, QString> mPaymentEmployees;
};

} // namespace corvane
