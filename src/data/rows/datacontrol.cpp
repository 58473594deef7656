#include "datacontrol.h"

#include "database.h"
#include "failure.h"
#include "sharedtables.h"
#include "sqlrun.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

// Carries a bound widget's change notification to its data control.
class BindingRelay : public QObject
{
    Q_OBJECT

public:
    BindingRelay(DataControl *control, int bindingIndex, QObject *widget)
        : QObject(widget), mControl(control), mBindingIndex(bindingIndex)
    {}

public slots:
    void changed()
    {
        if (mControl)
            mControl->widgetChanged(mBindingIndex);
    }

private:
    QPointer<DataControl> mControl;
    int mBindingIndex;
};


DataControl::DataControl(const Database &database, const TableSchema &table, QObject *parent)
    : QObject(parent), mDatabase(database), mTable(table),
      mShared(database.sharedTables().table(table))
{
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
    const bool same = rows.sameRowsAs(mRows);
    mRows = std::move(rows);
    mNewRow = false;
    mDeletedGap = false;
    if (!same)
        emit rowsReset();
    setPosition(0);
}

bool DataControl::bof() const
{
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
    const int target = mNewRow ? recordCount() : mDeletedGap ? mPosition : mPosition + 1;
    leaveRow(Leaving::StoreChanges);
    setPosition(target);
}

void DataControl::movePrevious()
{
    if (bof())
        throw Failure(u"MovePrevious: already before the first row"_s);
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
    static const QRegularExpression form(u"^\\s*([^=]+?)\\s*=\\s*(\\S+)\\s*$"_s);
    const QRegularExpressionMatch match = form.match(criterion);
    bool isWhole = false;
    const qint64 whole = match.hasMatch() ? match.captured(2).toLongLong(&isWhole) : 0;
    bool isNumber = isWhole;
    const double number = isWhole || !match.hasMatch() ? 0 : match.captured(2).toDouble(&isNumber);
    if (!isNumber || !std::isfinite(number))
        throw Failure(u"Find: the criterion \"%1\" is not of the form field=number"_s.arg(criterion));
    const int field = fieldIndex(match.captured(1));

    const int start = mNewRow ? recordCount() : std::max(mPosition, 0);
    leaveRow(Leaving::StoreChanges);
    const int found = isWhole ? mRows.findWhole(field, whole, start)
                              : mRows.findNumber(field, number, start);
    setPosition(found < 0 ? recordCount() : found);
}

void DataControl::checkWritable() const
{
    if (mReadOnly)
        throw Failure(u"the table %1 is read-only here"_s.arg(mTable.name));
}

void DataControl::addNew()
{
    checkWritable();
    leaveRow(Leaving::StoreChanges);
    mNewRow = true;
    mDeletedGap = false;
    mPosition = recordCount();
    showCurrentRow();
}

void DataControl::update()
{
    checkWritable();
    if (!hasCurrentRow())
        throw Failure(u"Update: no current row"_s);
    checkWholeNumber();
    if (mNewRow)
        insertNewRow();
    else if (isChanged())
        storeChangedRow();
}

void DataControl::cancelUpdate()
{
    if (mNewRow) {
        leaveRow(Leaving::DropChanges);
        setPosition(-1);
        return;
    }
    showCurrentRow();
}

void DataControl::addToNextStore(std::function<qint64()> work)
{
    mNextStoreWork.append(std::move(work));
}

// Inside a store's transaction, after the row is written: the work added
// for this store, then the history. Returns the rows they wrote.
qint64 DataControl::noteStore(ChangeAction action, std::optional<RowView> before,
                              std::optional<RowView> after)
{
    qint64 written = 0;
    if (after)
        for (const std::function<qint64()> &work : std::as_const(mNextStoreWork))
            written += work();
    if (!ChangeHistory::isKeptFor(mTable))
        return written;
    QList<FieldChange> changes;
    QStringList values;
    for (int field = 0; field < mTable.fields.size(); ++field) {
        const QString old = before ? before->text(field) : QString();
        const QString now = after ? after->text(field) : QString();
        values << (after ? now : old);
        if (old != now)
            changes.append({mTable.fields.at(field), old, now});
    }
    const qint64 key = after ? after->key() : before->key();
    ChangeHistory::record(mDatabase, mTable,
                          {{ChangeHistory::recordOf(mTable, values, key), action, changes}});
    return written + changes.size();
}

void DataControl::checkWholeNumber() const
{
    if (mTable.wholeNumberField.isEmpty())
        return;
    static const QRegularExpression wholeNumber(u"^\\s*[+-]?[0-9]{1,18}\\s*$"_s);
    const QString text = mEdit.at(mTable.fieldIndex(mTable.wholeNumberField));
    if (!wholeNumber.match(text).hasMatch())
        throw Failure(u"the field %1 must be a whole number, not \"%2\""_s.arg(mTable.wholeNumberField, text));
}

void DataControl::insertNewRow()
{
    const QSqlDatabase db = mDatabase.connection();
    const SqlDialect &dialect = mDatabase.dialect();
    QStringList columns, marks;
    QVariantList values;
    for (int field = 0; field < mTable.fields.size(); ++field) {
        columns << dialect.quoted(db, mTable.fields.at(field));
        marks << u"?"_s;
        values << QVariant(mEdit.at(field).isNull() ? u""_s : mEdit.at(field));
    }
    const QString sql = u"INSERT INTO "_s + dialect.quoted(db, mTable.name) + u" ("_s
                        + columns.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u")"_s;
    PackedRow stored;
    qint64 elsewhere = 0;
    const WriteMarks transaction = mDatabase.inWriteTransaction([&] {
        stored = readRow(dialect.insert(db, sql, values));
        elsewhere = noteStore(ChangeAction::Added, std::nullopt, stored.view());
    });
    mDatabase.sharedTables().written(transaction, mTable, stored.key(), stored, 1, elsewhere);
    mRows.append(std::move(stored));
    mNewRow = false;
    emit rowInserted(recordCount() - 1);
    setPosition(recordCount() - 1);
}

// Optimistic locking: only the changed fields are written, and only if
// nobody else has changed them since this control read the row.
void DataControl::storeChangedRow()
{
    const QSqlDatabase db = mDatabase.connection();
    const SqlDialect &dialect = mDatabase.dialect();
    const RowView read = mRows.at(mPosition);
    QStringList assignments, unchanged;
    QVariantList newValues, readValues;
    for (int field = 0; field < mTable.fields.size(); ++field) {
        if (!mFieldChanged.at(field))
            continue;
        const QString column = dialect.quoted(db, mTable.fields.at(field));
        assignments << column + u" = ?"_s;
        newValues << QVariant(mEdit.at(field).isNull() ? u""_s : mEdit.at(field));
        unchanged << u"COALESCE(CAST("_s + column + u" AS TEXT), '') = ?"_s;
        readValues << QVariant(read.text(field));
    }
    const qint64 key = read.key();
    const QString sql = u"UPDATE "_s + dialect.quoted(db, mTable.name) + u" SET "_s
                        + assignments.join(u", "_s) + u" WHERE "_s + dialect.orderKey()
                        + u" = ? AND "_s + unchanged.join(u" AND "_s);
    bool refused = false;
    qint64 elsewhere = 0;
    std::optional<PackedRow> stored;
    const WriteMarks transaction = mDatabase.inWriteTransaction([&] {
        const QSqlQuery update = runSql(db, sql, newValues + QVariantList{key} + readValues);
        refused = update.numRowsAffected() != 1;
        stored = findRow(key);
        if (!refused && stored)
            elsewhere = noteStore(ChangeAction::Changed, read, stored->view());
    });
    mDatabase.sharedTables().written(transaction, mTable, key, stored, refused ? 0 : 1, elsewhere);
    if (refused)
        dropRefusedEdit(std::move(stored));
    mRows.replace(mPosition, std::move(*stored));
    emit rowChanged(mPosition);
    setPosition(mPosition);
}

// Another user changed or deleted the row since this control read it. The
// refused edit is dropped and no row is current, so that the next operation
// does not meet it again; the snapshot takes the row as it is now.
void DataControl::dropRefusedEdit(std::optional<PackedRow> theirs)
{
    const bool deleted = !theirs;
    if (deleted) {
        mRows.removeAt(mPosition);
        emit rowRemoved(mPosition);
    } else {
        mRows.replace(mPosition, std::move(*theirs));
        emit rowChanged(mPosition);
    }
    // The cursor stands just before that row, as after a delete.
    mDeletedGap = true;
    showCurrentRow();
    const QString row = &mTable == &Schema::employees() ? u"employee"_s : u"record"_s;
    if (deleted)
        throw Failure(u"Update: the row was deleted by another user since it was read"_s,
                      Failure::Kind::Deleted,
                      u"Another user deleted this %1 since you opened it."_s.arg(row));
    throw Failure(u"Update: the row was changed by another user since it was read"_s,
                  Failure::Kind::Changed,
                  u"Another user changed this %1 since you opened it; search again to see "
                  "their change."_s.arg(row));
}

PackedRow DataControl::readRow(qint64 key) const
{
    std::optional<PackedRow> row = findRow(key);
    if (!row)
        throw Failure(u"the stored row could not be read back"_s);
    return std::move(*row);
}

std::optional<PackedRow> DataControl::findRow(qint64 key) const
{
    const QSqlDatabase db = mDatabase.connection();
    const SqlDialect &dialect = mDatabase.dialect();
    QStringList columns;
    for (const QString &field : mTable.fields)
        columns << dialect.quoted(db, field);
    QSqlQuery query = runSql(db,
                             u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s
                                 + dialect.quoted(db, mTable.name) + u" WHERE "_s
                                 + dialect.orderKey() + u" = ?"_s,
                             {key});
    if (!query.next())
        return std::nullopt;
    PackedRow::Builder row(int(mTable.fields.size()));
    for (int field = 0; field < mTable.fields.size(); ++field)
        row.add(query.value(field).toString());
    return row.finish(key);
}

void DataControl::remove()
{
    checkWritable();
    if (!hasCurrentRow())
        throw Failure(u"Delete: no current row"_s);
    if (mNewRow) {
        leaveRow(Leaving::DropChanges);
        setPosition(recordCount());
        return;
    }
    const QSqlDatabase db = mDatabase.connection();
    const QString sql = u"DELETE FROM "_s + mDatabase.dialect().quoted(db, mTable.name)
                        + u" WHERE "_s + mDatabase.dialect().orderKey() + u" = ?"_s;
    const qint64 key = mRows.at(mPosition).key();
    qint64 deleted = 0;
    qint64 elsewhere = 0;
    const WriteMarks transaction = mDatabase.inWriteTransaction([&] {
        deleted = runSql(db, sql, {key}).numRowsAffected();
        if (deleted == 1)
            elsewhere = noteStore(ChangeAction::Deleted, mRows.at(mPosition), std::nullopt);
    });
    mDatabase.sharedTables().written(transaction, mTable, key, std::nullopt, deleted, elsewhere);
    mRows.removeAt(mPosition);
    emit rowRemoved(mPosition);
    mDeletedGap = true;
    showCurrentRow();
}

void DataControl::leaveRow(Leaving how)
{
    if (how == Leaving::StoreChanges && !mNewRow && hasCurrentRow() && isChanged())
        storeChangedRow();
    mNewRow = false;
    mDeletedGap = false;
}

void DataControl::setPosition(int position)
{
    mDeletedGap = false;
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
    if (hasCurrentRow() && !mNewRow)
        mEdit = mRows.at(mPosition).texts();
    else
        mEdit = QStringList(fieldCount, QString());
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
    QMetaProperty property = meta->userProperty();
    if (!property.isValid() || property.metaType().id() != QMetaType::QString)
        property = meta->property(meta->indexOfProperty("text"));
    if (!property.isValid() || !property.isWritable())
        throw Failure(u"%1 has no text to bind"_s.arg(widget->objectName()));

    mBindings.append({widget, fieldIndex(field), property});
    writeBinding(mBindings.last(), mEdit.value(mBindings.last().field));
    if (property.hasNotifySignal()) {
        auto *relay = new BindingRelay(this, int(mBindings.size() - 1), widget);
        const QMetaMethod slot = relay->metaObject()->method(
            relay->metaObject()->indexOfSlot("changed()"));
        connect(widget, property.notifySignal(), relay, slot);
    }
}

// A text set in a bound widget, by the operator or by the program, belongs to
// the current row; with no current row it belongs to nothing.
void DataControl::widgetChanged(int bindingIndex)
{
    const Binding &binding = mBindings.at(bindingIndex);
    if (mShowing || mReadOnly || !binding.widget || !hasCurrentRow())
        return;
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
    for (const Binding &other : std::as_const(mBindings))
        if (&other != source && other.field == field)
            writeBinding(other, text);
}

} // namespace corvane

#include "datacontrol.moc"
