#pragma once

#include "appcontext.h"

#include <QIdentityProxyModel>

namespace corvane {

struct TableSchema;

// What the tabs of the Pay Rules window share.

// A table of rules as the office reads them: captions for the stored names,
// a month by its name ("March 2027"; the starting rows' month "From the
// start"), a designation "Active" or "Inactive", a slab for everyone or
// without an upper limit said so.
class RulesCaptions : public QIdentityProxyModel
{
public:
    RulesCaptions(const TableSchema &table, QAbstractItemModel *rows, QObject *parent);

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QString field(int column) const;

    const TableSchema &mTable;
};

// Rules that take effect from a month already paid change none of its
// payments; the office is asked whether it means that month. `question`
// names the payments as %1 and the month as %2.
bool mayTakeEffectFrom(AppContext &context, const QString &title, const QString &question,
                       const QString &month, int paid);

} // namespace corvane
