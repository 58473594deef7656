#pragma once

#include "appcontext.h"
#include "screen.h"

#include <QIdentityProxyModel>
#include <QWidget>

#include <functional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLayout;
class QLineEdit;
class QPushButton;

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

// The boxes of a form, three to a line, each after its caption (whose Alt
// letter moves to it), and the form's button at the end of its last line.
QGridLayout *formOf(const QList<std::pair<QString, QWidget *>> &fields, QPushButton *add);

// A tab of Pay Rules that adds rows through the data layer's own stores: its
// boxes and groups are built alike, and its handlers run under the window's
// trap.
class RulesTab : public QWidget
{
    Q_OBJECT

public:
    // The window's trap, under which every handler runs.
    using Trap = std::function<bool(const TrapMessage &, const std::function<void()> &)>;

    RulesTab(AppContext &context, Trap trap, QWidget *parent);

    // Reads the rules again.
    virtual void load() = 0;

protected:
    QLineEdit *box(const QString &name, const QString &accessibleName,
                   const QString &placeholder = {});
    QComboBox *choice(const QString &name, const QString &accessibleName);
    // A group of the tab: what it lists, the form that adds to it below.
    QGroupBox *group(const QString &caption, QWidget *list, QLayout *form);
    // When a row is added, as its "when" holds it.
    QString now() const;

    AppContext &mContext;
    Trap mTrap;
};

} // namespace corvane
