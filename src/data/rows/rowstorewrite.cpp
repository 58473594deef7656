// The storing half of RowStore: writing a new or changed row, deleting
// one, and what goes with a store in its transaction (the work added for it
// and the change history). Navigation and the current row are in rowstore.cpp.
#include "rowstore.h"

#include "database.h"
#include "failure.h"
#include "rights.h"
#include "sharedtables.h"
#include "sqlrun.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace corvane {

void RowStore::checkWritable() const
{
    if (mReadOnly)
        throw Failure(u"the table %1 is read-only here"_s.arg(mTable.name));
}

void RowStore::requireToStore(Right right)
{
    Rights::require(right);
    mRight = right;
}

void RowStore::checkRights() const
{
    Rights::requireToStore(mTable);
    if (mRight)
        Rights::require(*mRight);
}

void RowStore::update()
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

void RowStore::addToNextStore(std::function<qint64()> work)
{
    mNextStoreWork.append(std::move(work));
}

// Inside a store's transaction, after the row is written: the work added
// for this store, then the history. Returns the rows they wrote.
qint64 RowStore::noteStore(ChangeAction action, std::optional<RowView> before,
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
    const QStringList &quiet = mTable.history.quietFields;
    for (int field = 0; field < mTable.fields.size(); ++field) {
        const QString old = before ? before->text(field) : QString();
        const QString now = after ? after->text(field) : QString();
        values << (after ? now : old);
        if (old != now && (action == ChangeAction::Added || !quiet.contains(mTable.fields.at(field))))
            changes.append({mTable.fields.at(field), old, now});
    }
    // A store of bookkeeping alone (a login) is no change of the office's.
    if (changes.isEmpty() && action == ChangeAction::Changed)
        return written;
    const qint64 key = after ? after->key() : before->key();
    ChangeHistory::record(mDatabase, mTable,
                          {{ChangeHistory::recordOf(mTable, values, key), action, changes,
                            ChangeHistory::employeeOf(mTable, values)}});
    return written + changes.size();
}

// A new id, or one changed, is a whole number from 1 to 2^63-1, what both
// engines hold; a row stored earlier with another keeps it when other
// fields change.
void RowStore::checkWholeNumber() const
{
    if (mTable.wholeNumberField.isEmpty())
        return;
    const int field = mTable.fieldIndex(mTable.wholeNumberField);
    if (!mNewRow && !mFieldChanged.value(field))
        return;
    static const QRegularExpression wholeNumber(u"^\\s*\\+?[0-9]{1,19}\\s*$"_s);
    const QString text = mEdit.at(field);
    bool read = false;
    const qint64 number = wholeNumber.match(text).hasMatch() ? text.trimmed().toLongLong(&read) : 0;
    if (!read || number < 1)
        throw Failure(u"the field %1 must be a whole number from 1 to 9223372036854775807, not \"%2\""_s
                          .arg(mTable.wholeNumberField, text));
}

void RowStore::insertNewRow()
{
    checkRights();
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
    SharedTables::of(mDatabase).written(transaction, mTable, stored.key(), stored, 1, elsewhere);
    mRows.append(std::move(stored));
    mNewRow = false;
    emit rowInserted(recordCount() - 1);
    setPosition(recordCount() - 1);
}

// Optimistic locking: only the changed fields are written, and only if
// nobody else has changed them since this store read the row.
void RowStore::storeChangedRow()
{
    checkRights();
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
    SharedTables::of(mDatabase).written(transaction, mTable, key, stored, refused ? 0 : 1, elsewhere);
    if (refused)
        dropRefusedEdit(std::move(stored));
    mRows.replace(mPosition, std::move(*stored));
    emit rowChanged(mPosition);
    setPosition(mPosition);
}

// Another user changed or deleted the row since this store read it. The
// refused edit is dropped and no row is current, so that the next operation
// does not meet it again; the snapshot takes the row as it is now.
void RowStore::dropRefusedEdit(std::optional<PackedRow> theirs)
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

PackedRow RowStore::readRow(qint64 key) const
{
    std::optional<PackedRow> row = findRow(key);
    if (!row)
        throw Failure(u"the stored row could not be read back"_s);
    return std::move(*row);
}

std::optional<PackedRow> RowStore::findRow(qint64 key) const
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

void RowStore::remove()
{
    checkWritable();
    if (!hasCurrentRow())
        throw Failure(u"Delete: no current row"_s);
    if (mNewRow) {
        leaveRow(Leaving::DropChanges);
        setPosition(recordCount());
        return;
    }
    checkRights();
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
    SharedTables::of(mDatabase).written(transaction, mTable, key, std::nullopt, deleted, elsewhere);
    mRows.removeAt(mPosition);
    emit rowRemoved(mPosition);
    mDeletedGap = true;
    showCurrentRow();
}

} // namespace corvane
