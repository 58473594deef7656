// RowStore's cursor over the snapshot, its refresh, and the current row's
// values. Storing and deleting rows is in rowstorewrite.cpp.
#include "rowstore.h"

#include "database.h"
#include "failure.h"
#include "sharedtables.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

RowStore::RowStore(const Database &database, const TableSchema &table, QObject *parent,
                   TableRows rows)
    : QObject(parent), mDatabase(database), mTable(table),
      mShared(SharedTables::of(database).table(table, rows)),
      mReadOnly(rows == TableRows::LastOnly)
{
    // A store over the last row only starts out read-only, and the first read places it on row 0.
    refresh();
}

RowStore::~RowStore() = default;

int RowStore::fieldIndex(const QString &field) const
{
    const int index = mTable.fieldIndex(field);
    if (index < 0)
        throw Failure(u"the table %1 has no field %2"_s.arg(mTable.name, field));
    return index;
}

// Nothing stored since the last read: the rows are those already held, and
// grids need not be drawn again.
void RowStore::refresh()
{
    Snapshot rows = mShared->current();
    // Compared before `mRows` is replaced, so `rowsReset` is emitted only when the snapshot really
    // differs.
    const bool same = rows.sameRowsAs(mRows);
    mRows = std::move(rows);
    mNewRow = false;
    mDeletedGap = false;
    if (!same)
        emit rowsReset();
    setPosition(0);
}

bool RowStore::bof() const
{
    // A pending new row or a delete gap is at neither end, so moves in both directions stay
    // allowed.
    return !mNewRow && !mDeletedGap && (mPosition < 0 || mRows.isEmpty());
}

bool RowStore::eof() const
{
    return !mNewRow && !mDeletedGap && mPosition >= recordCount();
}

bool RowStore::hasCurrentRow() const
{
    return mNewRow || (!mDeletedGap && mPosition >= 0 && mPosition < recordCount());
}

int RowStore::currentIndex() const
{
    return hasCurrentRow() && !mNewRow ? mPosition : -1;
}

bool RowStore::isChanged() const
{
    return mFieldChanged.contains(true);
}

QStringList RowStore::changedFields() const
{
    QStringList fields;
    for (int field = 0; field < mFieldChanged.size(); ++field)
        if (mFieldChanged.at(field))
            fields << mTable.fields.at(field);
    return fields;
}

void RowStore::moveFirst()
{
    if (mRows.isEmpty())
        throw Failure(u"MoveFirst: the table %1 has no rows"_s.arg(mTable.name));
    leaveRow(Leaving::StoreChanges);
    setPosition(0);
}

void RowStore::moveLast()
{
    if (mRows.isEmpty())
        throw Failure(u"MoveLast: the table %1 has no rows"_s.arg(mTable.name));
    leaveRow(Leaving::StoreChanges);
    setPosition(recordCount() - 1);
}

void RowStore::moveNext()
{
    if (eof())
        throw Failure(u"MoveNext: already past the last row"_s);
    // Computed before `leaveRow()` clears the flags. In a gap, the cursor stands just before
    // `mPosition`, so Next lands on `mPosition`; from a new row, it goes past the last row.
    const int target = mNewRow ? recordCount() : mDeletedGap ? mPosition : mPosition + 1;
    leaveRow(Leaving::StoreChanges);
    setPosition(target);
}

void RowStore::movePrevious()
{
    if (bof())
        throw Failure(u"MovePrevious: already before the first row"_s);
    // From a new row, Previous lands on the last stored row.
    const int target = (mNewRow ? recordCount() : mPosition) - 1;
    leaveRow(Leaving::StoreChanges);
    setPosition(target);
}

void RowStore::moveBeforeFirst()
{
    leaveRow(Leaving::StoreChanges);
    setPosition(-1);
}

void RowStore::moveTo(int row)
{
    if (row < 0 || row >= recordCount())
        throw Failure(u"there is no row %1 in %2"_s.arg(row).arg(mTable.name));
    leaveRow(Leaving::StoreChanges);
    setPosition(row);
}

void RowStore::find(const QString &criterion)
{
    static const QRegularExpression form(u"^\\s*([^=]+?)\\s*=\\s*(\\S+)\\s*$"_s);
    const QRegularExpressionMatch match = form.match(criterion);
    bool isWhole = false;
    const qint64 whole = match.hasMatch() ? match.captured(2).toLongLong(&isWhole) : 0;
    bool isNumber = isWhole;
    // Only a matched value that is not whole is read as a double. Non-matching text, infinities
    // and NaN throw.
    const double number = isWhole || !match.hasMatch() ? 0 : match.captured(2).toDouble(&isNumber);
    if (!isNumber || !std::isfinite(number))
        throw Failure(u"Find: the criterion \"%1\" is not of the form field=number"_s.arg(criterion));
    const int field = fieldIndex(match.captured(1));

    // Taken before `leaveRow()` clears `mNewRow`; before the first row, the search starts at 0.
    const int start = mNewRow ? recordCount() : std::max(mPosition, 0);
    leaveRow(Leaving::StoreChanges);
    const int found = isWhole ? mRows.findWhole(field, whole, start)
                              : mRows.findNumber(field, number, start);
    // Without a match, the cursor stands past the last row with no row current.
    setPosition(found < 0 ? recordCount() : found);
}

void RowStore::addNew()
{
    // A refusal throws before any change of the current row is stored.
    checkWritable();
    leaveRow(Leaving::StoreChanges);
    mNewRow = true;
    mDeletedGap = false;
    mPosition = recordCount();
    showCurrentRow();
}

void RowStore::cancelUpdate()
{
    if (mNewRow) {
        leaveRow(Leaving::DropChanges);
        // The new row's values are dropped unstored, and the cursor stands before the first row.
        setPosition(-1);
        return;
    }
    showCurrentRow();
}


void RowStore::leaveRow(Leaving how)
{
    // Only a stored, changed row is stored on leaving; a pending new row is just dropped.
    if (how == Leaving::StoreChanges && !mNewRow && hasCurrentRow() && isChanged())
        storeChangedRow();
    mNewRow = false;
    mDeletedGap = false;
}

void RowStore::setPosition(int position)
{
    mDeletedGap = false;
    // The lower bound is 0 on an empty table, so every position becomes 0 = `recordCount()`, where
    // `bof()` and `eof()` both hold.
    mPosition = std::clamp(position, mRows.isEmpty() ? 0 : -1, recordCount());
    showCurrentRow();
}

QString RowStore::value(const QString &field) const
{
    if (!hasCurrentRow())
        throw Failure(u"no current row in %1"_s.arg(mTable.name));
    return mEdit.at(fieldIndex(field));
}

void RowStore::showCurrentRow()
{
    const int fieldCount = int(mTable.fields.size());
    if (hasCurrentRow() && !mNewRow)
        mEdit = mRows.at(mPosition).texts();
    else
        mEdit = QStringList(fieldCount, QString());
    // Resetting the flags and `mNextStoreWork` discards unstored changes and their extra work
    // whenever another row is shown.
    mFieldChanged = QList<bool>(fieldCount, false);
    mNextStoreWork.clear();
    // `rowShown` comes before `currentRowChanged`, so listeners can refresh their display first.
    emit rowShown();
    emit currentRowChanged();
}

void RowStore::checkEditable() const
{
    // Writability is checked first, so a read-only store throws that refusal even when no row is
    // current.
    checkWritable();
    if (!hasCurrentRow())
        throw Failure(u"no current row in %1"_s.arg(mTable.name));
}

void RowStore::setValue(const QString &field, const QString &text)
{
    checkEditable();
    changeField(fieldIndex(field), text);
}

void RowStore::setValueAt(int field, const QString &text)
{
    checkEditable();
    // The index is used as given; callers pass a position in the table's field order.
    changeField(field, text);
}

void RowStore::changeField(int field, const QString &text)
{
    mEdit[field] = text;
    mFieldChanged[field] = true;
    // `valueSet` carries the field index, so listeners can update just that field.
    emit valueSet(field);
}

} // namespace corvane
