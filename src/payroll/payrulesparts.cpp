/*
 * Supplies the pieces that the Pay Rules tabs share. RulesCaptions is an identity proxy that swaps
 * stored field names for captions and rewrites the display text of month, active, gender and
 * upper-limit columns. mayTakeEffectFrom asks the office before rules start from a month that
 * already has payments, and formOf lays out a form's fields in a grid. RulesTab is a base that
 * builds boxes, combos and groups parented to itself, and it holds the window's trap. Column names
 * come from the schema's fields list, so that list's order must match the source model's columns.
 */
#include "payrulesparts.h"

#include "clock.h"
#include "messages.h"
#include "paymonth.h"
#include "schema.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

// mTable is held by reference, so the TableSchema passed in must outlive this proxy.
RulesCaptions::RulesCaptions(const TableSchema &table, QAbstractItemModel *rows, QObject *parent)
    : QIdentityProxyModel(parent), mTable(table)
{
    setSourceModel(rows);
}

QVariant RulesCaptions::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Keyed by stored field name and built once, on the first header request.
    static const QHash<QString, QString> captions{
        {u"effective month"_s, u"From"_s}, {u"da rate"_s, u"DA %"_s},
        {u"hra rate"_s, u"HRA %"_s},       {u"pf rate"_s, u"PF %"_s},
        {u"who"_s, u"Added By"_s},         {u"when"_s, u"Added On"_s},
        {u"designation"_s, u"Designation"_s}, {u"pay band"_s, u"Pay Band"_s},
        {u"grade pay"_s, u"Grade Pay"_s},  {u"active"_s, u"Status"_s},
        {u"rule"_s, u"Rule"_s},            {u"value"_s, u"Value"_s},
        {u"state"_s, u"State"_s},          {u"gender"_s, u"Gender"_s},
        {u"from month"_s, u"From"_s},      {u"up to"_s, u"Up To"_s},
        {u"monthly"_s, u"Monthly"_s},      {u"february"_s, u"February"_s}};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return captions.value(field(section), field(section));
    // Vertical headers and every role other than display pass through unchanged.
    return QIdentityProxyModel::headerData(section, orientation, role);
}

QVariant RulesCaptions::data(const QModelIndex &index, int role) const
{
    const QVariant stored = QIdentityProxyModel::data(index, role);
    // Only the display text is rewritten; edit and other roles keep the stored value.
    if (role != Qt::DisplayRole)
        return stored;
    const QString text = stored.toString();
    const QString name = field(index.column());
    if (name == u"effective month"_s || name == u"from month"_s) {
        // The month stored in this column of the first starting row stands for the start of the
        // records and is shown as such; every other month is shown by its title.
        const QString start = mTable.startingRows.value(0).value(mTable.fieldIndex(name));
        return text == start ? u"From the start"_s : PayMonth::title(text);
    }
    if (name == u"active"_s)
        return text == u"0"_s ? u"Inactive"_s : u"Active"_s;
    // A blank gender marks a slab that applies to everyone.
    if (name == u"gender"_s && text.trimmed().isEmpty())
        return u"Everyone"_s;
    if (name == u"up to"_s && text.trimmed().isEmpty())
        return u"No limit"_s;
    return stored;
}

// QList::value gives an empty name for a column beyond the schema's fields.
QString RulesCaptions::field(int column) const
{
    return mTable.fields.value(column);
}

bool mayTakeEffectFrom(AppContext &context, const QString &title, const QString &question,
                       const QString &month, int paid)
{
    // With no payments from the month on, nothing is asked and the rule may go ahead.
    if (paid == 0)
        return true;
    // Singular and plural differ: paid 1 gives "One payment", paid 3 gives "3 payments".
    const QString payments = paid == 1 ? u"One payment"_s : u"%1 payments"_s.arg(paid);
    // Only a Yes answer lets the caller go on; any other answer stops it.
    return context.messages->show(question.arg(payments, PayMonth::title(month)), title,
                                  MessageStyle::YesNo)
           == Answer::Yes;
}

QGridLayout *formOf(const QList<std::pair<QString, QWidget *>> &fields, QPushButton *add)
{
    // The grid has no parent here; whoever installs it takes ownership, and its widgets follow the
    // layout's widget.
    auto *grid = new QGridLayout;
    int place = 0;
    for (const auto &[caption, field] : fields) {
        auto *label = new QLabel(caption, field->parentWidget());
        label->setBuddy(field);
        // Three fields to a row: place 4 (the fifth field) goes to row 1, label in column 2 and
        // field in column 3.
        grid->addWidget(label, place / 3, place % 3 * 2);
        grid->addWidget(field, place / 3, place % 3 * 2 + 1);
        ++place;
    }
    // The button takes column 6 of the last used row, for example row 1 for four fields. With no
    // fields, (0 - 1) / 3 truncates to 0, so it sits in row 0.
    grid->addWidget(add, (place - 1) / 3, 6);
    return grid;
}

// The trap is moved into mTrap, and the handlers of subclasses call it.
RulesTab::RulesTab(AppContext &context, Trap trap, QWidget *parent)
    : QWidget(parent), mContext(context), mTrap(std::move(trap))
{
}

QLineEdit *RulesTab::box(const QString &name, const QString &accessibleName,
                         const QString &placeholder)
{
    // Parented to the tab, so the tab deletes it.
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
    edit->setPlaceholderText(placeholder);
    return edit;
}

QComboBox *RulesTab::choice(const QString &name, const QString &accessibleName)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(name);
    combo->setAccessibleName(accessibleName);
    return combo;
}

QGroupBox *RulesTab::group(const QString &caption, QWidget *list, QLayout *form)
{
    auto *group = new QGroupBox(caption, this);
    // Passing the group makes this the group's own layout: the list stretches above and the form
    // sits below.
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(list, 1);
    layout->addLayout(form);
    return group;
}

QString RulesTab::now() const
{
    // Same minute-level format as the "when" that addRates writes.
    return mContext.clock->now().toString(u"yyyy-MM-dd HH:mm"_s);
}

} // namespace corvane
