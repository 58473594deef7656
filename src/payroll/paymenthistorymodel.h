#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace corvane {

class DataControl;

// What the operator typed to narrow the payment history. Empty parts match
// everything.
struct PaymentFilter
{
    // Part of the month as stored (2027-03) or as shown (March 2027).
    QString month;
    // The employee id, whole.
    QString employeeId;
    // Part of the name.
    QString name;

    bool matches(const QString &payMonth, const QString &monthTitle, const QString &employeeId,
                 const QString &name) const;
};

// The stored payments of a data control on the payments table, as far as
// the filter lets them through: the newest pay month first and the payments
// from before months were kept last; within a month the last stored first.
class PaymentHistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit PaymentHistoryModel(DataControl *payments, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Lists the control's rows again through the filter.
    void setFilter(const PaymentFilter &filter);
    // The payment shown on a line: its fields in schema order.
    QStringList payment(int line) const;
    // The sum of the final salaries shown.
    QString finalSalaries() const;

private:
    void sortPayments();
    QString text(int line, int field) const;
    QString monthTitle(const QString &payMonth) const;

    QPointer<DataControl> mPayments;
    PaymentFilter mFilter;
    // Every row of the control, in the order listed.
    QList<int> mOrder;
    // The rows the filter lets through, in the order listed.
    QList<int> mRows;
    QList<int> mFields;
    mutable QHash<QString, QString> mTitles;
};

} // namespace corvane
