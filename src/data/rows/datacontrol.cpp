// DataControl's cursor over the snapshot, its refresh, and the widgets bound
// to its fields. Storing and deleting rows is in datacontrolstore.cpp.
#include "datacontrol.h"

#include "database.h"
#include "failure.h"
#include "sharedtables.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

// Carries a bound widget's change notification to its data control.
class BindingRelay : public QObject
{
    Q_OBJECT

public:
    // The relay is a child of the widget, so it is deleted along with the widget.
    BindingRelay(DataControl *control, int bindingIndex, QObject *widget)
        : QObject(widget), mControl(control), mBindingIndex(bindingIndex)
    {}

public slots:
    void changed()
    {
        // `mControl` is a `QPointer`, so once the control is destroyed a late signal does nothing.
        if (mControl)
            mControl->widgetChanged(mBindingIndex);
    }

private:
    QPointer<DataControl> mControl;
    int mBindingIndex;
};


// A control over the last row only starts out read-only.
DataControl::DataControl(const Database &database, const TableSchema &table, QObject *parent,
                         TableRows rows)
    : QObject(parent), mDatabase(database), mTable(table),
      mShared(SharedTables::of(database).table(table, rows)),
      mReadOnly(rows == TableRows::LastOnly)
{
    // Reading in the constructor means the control starts on row 0, or past the end when the table
    // is empty.
    refresh();
}

DataControl::~DataControl() = default;

int DataControl::fieldIndex(const QString &field) const
{
    const int index = mTable.fieldIndex(field);
    if (index < 0)
        throw Failure(u"the table %1 has no field %2"_s.arg(mTable.name, field));
    return index;
}

// Nothing stored since the last read: the rows are those already held, and
// grids need not be drawn again.
void DataControl::refresh()
{
    Snapshot rows = mShared->current();
    // The comparison must come before `mRows` is replaced; when the rows are the same, `rowsReset`
    // is not emitted.
    const bool same = rows.sameRowsAs(mRows);
    mRows = std::move(rows);
    mNewRow = false;
    mDeletedGap = false;
    if (!same)
        emit rowsReset();
    // Always lands on row 0; on an empty table the clamp makes position 0 equal to
    // `recordCount()`, so `eof()` is true.
    setPosition(0);
}

bool DataControl::bof() const
{
    // During a pending new row or after a delete gap, neither end is reached, so both Next and
    // Previous stay allowed.
    return !mNewRow && !mDeletedGap && (mPosition < 0 || mRows.isEmpty());
}

bool DataControl::eof() const
{
    return !mNewRow && !mDeletedGap && mPosition >= recordCount();
}

bool DataControl::hasCurrentRow() const
{
    return mNewRow || (!mDeletedGap && mPosition >= 0 && mPosition < recordCount());
}

int DataControl::currentIndex() const
{
    return hasCurrentRow() && !mNewRow ? mPosition : -1;
}

bool DataControl::isChanged() const
{
    return mFieldChanged.contains(true);
}

QStringList DataControl::changedFields() const
{
    QStringList fields;
    for (int field = 0; field < mFieldChanged.size(); ++field)
        if (mFieldChanged.at(field))
            fields << mTable.fields.at(field);
    return fields;
}

void DataControl::moveFirst()
{
    if (mRows.isEmpty())
        throw Failure(u"MoveFirst: the table %1 has no rows"_s.arg(mTable.name));
    leaveRow(Leaving::StoreChanges);
    setPosition(0);
}

void DataControl::moveLast()
{
    if (mRows.isEmpty())
        throw Failure(u"MoveLast: the table %1 has no rows"_s.arg(mTable.name));
    leaveRow(Leaving::StoreChanges);
    setPosition(recordCount() - 1);
}

void DataControl::moveNext()
{
    if (eof())
        throw Failure(u"MoveNext: already past the last row"_s);
    // The target is worked out before `leaveRow()`, which clears `mNewRow` and `mDeletedGap`. From
    // a new row, Next goes past the last row. In a gap, the cursor stands just before `mPosition`,
    // so Next lands on `mPosition` itself.
    const int target = mNewRow ? recordCount() : mDeletedGap ? mPosition : mPosition + 1;
    leaveRow(Leaving::StoreChanges);
    setPosition(target);
}

void DataControl::movePrevious()
{
    if (bof())
        throw Failure(u"MovePrevious: already before the first row"_s);
    // From a new row, Previous lands on the last stored row (`recordCount() - 1`); in a gap it
    // lands on the row before the gap.
    const int target = (mNewRow ? recordCount() : mPosition) - 1;
    leaveRow(Leaving::StoreChanges);
    setPosition(target);
}

void DataControl::moveBeforeFirst()
{
    leaveRow(Leaving::StoreChanges);
    setPosition(-1);
}

void DataControl::moveTo(int row)
{
    if (row < 0 || row >= recordCount())
        throw Failure(u"there is no row %1 in %2"_s.arg(row).arg(mTable.name));
    leaveRow(Leaving::StoreChanges);
    setPosition(row);
}

void DataControl::find(const QString &criterion)
{
    // The field is everything before the first `=`, trimmed, and the value is one token with no
    // spaces. For example, "id = 42" gives field "id" with the whole number 42, and "pay=12.5"
    // gives the number 12.5.
    static const QRegularExpression form(u"^\\s*([^=]+?)\\s*=\\s*(\\S+)\\s*$"_s);
    const QRegularExpressionMatch match = form.match(criterion);
    bool isWhole = false;
    const qint64 whole = match.hasMatch() ? match.captured(2).toLongLong(&isWhole) : 0;
    bool isNumber = isWhole;
    // The value is read as a double only when it matched but is not whole. Text that did not match
    // leaves `isNumber` false and throws; infinities and NaN are refused by `isfinite`.
    const double number = isWhole || !match.hasMatch() ? 0 : match.captured(2).toDouble(&isNumber);
    if (!isNumber || !std::isfinite(number))
        throw Failure(u"Find: the criterion \"%1\" is not of the form field=number"_s.arg(criterion));
    // An unknown field throws here, after the form check and before any change is stored.
    const int field = fieldIndex(match.captured(1));

    // Worked out before `leaveRow()` clears `mNewRow`; otherwise the search starts at the current
    // row, or at 0 when standing before the first row.
    const int start = mNewRow ? recordCount() : std::max(mPosition, 0);
    leaveRow(Leaving::StoreChanges);
    const int found = isWhole ? mRows.findWhole(field, whole, start)
                              : mRows.findNumber(field, number, start);
    // With no match, the cursor goes past the last row and no row is current.
    setPosition(found < 0 ? recordCount() : found);
}

void DataControl::addNew()
{
    // Checked before `leaveRow()`, so a refused `addNew()` leaves the current row and its unstored
    // changes in place.
    checkWritable();
    leaveRow(Leaving::StoreChanges);
    mNewRow = true;
    mDeletedGap = false;
    // The new row sits at `recordCount()`; it counts as current through `mNewRow`, not through its
    // position.
    mPosition = recordCount();
    showCurrentRow();
}

void DataControl::cancelUpdate()
{
    if (mNewRow) {
        // `DropChanges` discards the new row's values without storing them, and the cursor then
        // stands before the first row.
        leaveRow(Leaving::DropChanges);
        setPosition(-1);
        return;
    }
    // For a stored row, reading it again from the snapshot resets `mEdit`, the changed flags and
    // any pending store work.
    showCurrentRow();
}


void DataControl::leaveRow(Leaving how)
{
    // Only a stored row with changes is stored here; a new row's values are never stored by
    // leaving it.
    if (how == Leaving::StoreChanges && !mNewRow && hasCurrentRow() && isChanged())
        storeChangedRow();
    mNewRow = false;
    mDeletedGap = false;
}

void DataControl::setPosition(int position)
{
    mDeletedGap = false;
    // For example, with 5 rows the position is clamped to -1..5. With no rows it is clamped to
    // 0..0, so `setPosition(-1)` lands on 0, where `bof()` and `eof()` are both true.
    mPosition = std::clamp(position, mRows.isEmpty() ? 0 : -1, recordCount());
    showCurrentRow();
}

QString DataControl::value(const QString &field) const
{
    if (!hasCurrentRow())
        throw Failure(u"no current row in %1"_s.arg(mTable.name));
    return mEdit.at(fieldIndex(field));
}

void DataControl::showCurrentRow()
{
    const int fieldCount = int(mTable.fields.size());
    // A new row, or no current row, shows an empty text for every field.
    if (hasCurrentRow() && !mNewRow)
        mEdit = mRows.at(mPosition).texts();
    else
        mEdit = QStringList(fieldCount, QString());
    // Clearing `mNextStoreWork` here drops any work added for a store that never happened whenever
    // another row is shown.
    mFieldChanged = QList<bool>(fieldCount, false);
    mNextStoreWork.clear();
    showOnWidgets(mEdit);
    emit currentRowChanged();
}

void DataControl::showOnWidgets(const QStringList &values)
{
    for (const Binding &binding : std::as_const(mBindings))
        writeBinding(binding, values.at(binding.field));
}

void DataControl::writeBinding(const Binding &binding, const QString &text)
{
    if (!binding.widget)
        return;
    // `mShowing` stays set while the property is written, so the widget's notify signal is ignored
    // in `widgetChanged()`. `std::exchange` restores the earlier value, which keeps nested writes
    // covered.
    const bool wasShowing = std::exchange(mShowing, true);
    binding.property.write(binding.widget, text);
    mShowing = wasShowing;
}

void DataControl::clearBoundDisplay(const QList<QObject *> &widgets)
{
    for (const Binding &binding : std::as_const(mBindings))
        if (widgets.isEmpty() || widgets.contains(binding.widget.data()))
            writeBinding(binding, QString());
}

void DataControl::bind(QObject *widget, const QString &field)
{
    const QMetaObject *meta = widget->metaObject();
    // The user property is used only when it is a `QString`; otherwise the "text" property is
    // tried, and if that is also missing or not writable, `bind()` throws.
    QMetaProperty property = meta->userProperty();
    if (!property.isValid() || property.metaType().id() != QMetaType::QString)
        property = meta->property(meta->indexOfProperty("text"));
    if (!property.isValid() || !property.isWritable())
        throw Failure(u"%1 has no text to bind"_s.arg(widget->objectName()));

    mBindings.append({widget, fieldIndex(field), property});
    // The new widget shows the current row's value at once, or an empty text when `mEdit` holds no
    // value for that field.
    writeBinding(mBindings.last(), mEdit.value(mBindings.last().field));
    if (property.hasNotifySignal()) {
        // The relay refers to the binding by its index, which stays valid because `mBindings` is
        // only ever appended to here.
        auto *relay = new BindingRelay(this, int(mBindings.size() - 1), widget);
        const QMetaMethod slot = relay->metaObject()->method(
            relay->metaObject()->indexOfSlot("changed()"));
        // Without a notify signal, edits made in the widget never reach the row; the widget only
        // shows values.
        connect(widget, property.notifySignal(), relay, slot);
    }
}

// A text set in a bound widget, by the operator or by the program, belongs to
// the current row; with no current row it belongs to nothing.
void DataControl::widgetChanged(int bindingIndex)
{
    const Binding &binding = mBindings.at(bindingIndex);
    // Ignored while the control itself is writing to widgets, when it is read-only, when the
    // widget is gone, or when no row is current.
    if (mShowing || mReadOnly || !binding.widget || !hasCurrentRow())
        return;
    // Passing the binding keeps the change from being written back into the widget it came from.
    changeField(binding.field, binding.property.read(binding.widget).toString(), &binding);
}

void DataControl::setValue(const QString &field, const QString &text)
{
    checkWritable();
    if (!hasCurrentRow())
        throw Failure(u"no current row in %1"_s.arg(mTable.name));
    changeField(fieldIndex(field), text, nullptr);
}

void DataControl::changeField(int field, const QString &text, const Binding *source)
{
    mEdit[field] = text;
    mFieldChanged[field] = true;
    // Every other widget bound to the same field is updated with the new text.
    for (const Binding &other : std::as_const(mBindings))
        if (&other != source && other.field == field)
            writeBinding(other, text);
}

} // namespace corvane

#include "datacontrol.moc"
