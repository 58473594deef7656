#pragma once

#include "pagedmodel.h"
#include "payment.h"
#include "paymentpages.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace corvane {

class Database;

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

// The stored payments as far as the filter lets them through: the newest
// pay month first and the payments from before months were kept last;
// within a month the last stored first. They are read from the database a
// page at a time, the first when the filter is set and the next as the view
// scrolls to the end (fetchMore); the count and the sum of all that pass
// come from the database too, whatever was read.
class PaymentHistoryModel : public PagedModel<PaymentPages>
{
public:
    // The column of the final salaries.
    static int finalSalaryColumn();

    PaymentHistoryModel(const Database &database, Guard guard, QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Reads the payments again through the filter: their first page and
    // their totals. Throws Failure.
    void setFilter(const PaymentFilter &filter);
    // The payment shown on a line.
    Payment payment(int line) const;
    // How many payments pass the filter, read yet or not.
    qint64 paymentCount() const { return mCount; }
    // The sum of their final salaries.
    QString finalSalaries() const { return mFinalSalaries; }
    // Every payment that passes the filter, from the first, for reading
    // through once (an export); the model's own pages stay where they are.
    PaymentPages allPages() const { return PaymentPages(mDatabase, mNarrowing, mCount); }

private:
    PaymentNarrowing narrowingOf(const PaymentFilter &filter) const;
    QString monthTitle(const QString &payMonth) const;

    const Database &mDatabase;
    PaymentTotalsKept mTotals;
    PaymentNarrowing mNarrowing;
    qint64 mCount = 0;
    QString mFinalSalaries;
    mutable QHash<QString, QString> mTitles;
};

} // namespace corvane
