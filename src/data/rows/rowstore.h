#pragma once

#include "changehistory.h"
#include "rights.h"
#include "schema.h"
#include "snapshot.h"
#include "sqldialect.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class Database;
class SharedTable;

// A store of one whole table's rows (or its last row): a snapshot of its
// rows in the order they were added, a cursor that may stand before the first
// or past the last row, the current row's values with their unstored
// changes, and a pending new row. Stores on the same table share the rows
// they read (see SharedTables); what one changes stays its own until the
// others refresh. Windows show a store's current row through a FieldMapper
// (the screens' DataControl); code without windows uses a store alone.
//
// Rows stored through another store are seen only after refresh(). A
// changed row is stored when the cursor leaves it; a new row that was never
// stored is dropped by refresh(), a move, find() or another addNew(), and
// refresh() drops unstored changes. A store refused because another user
// changed or deleted the row since it was read drops the edit too, and
// leaves no row current. Every store asks Rights first and writes the change
// history in its own transaction. Every failure throws Failure.
class RowStore : public QObject
{
    Q_OBJECT

public:
    // Over TableRows::LastOnly the store holds the table's last row alone
    // (the latest payment of a payslip), read by itself and shared with no
    // store over the whole table; such a store only reads.
    RowStore(const Database &database, const TableSchema &table, QObject *parent = nullptr,
             TableRows rows = TableRows::All);
    ~RowStore() override;

    const TableSchema &table() const { return mTable; }

    // A read-only store never writes: what is set in widgets bound to it
    // stays on the screen, and every store throws.
    void setReadOnly(bool readOnly) { mReadOnly = readOnly; }
    bool isReadOnly() const { return mReadOnly; }
    // Every store through this one takes the right too, beside what its
    // table takes (the accounts as an Administrator changes them, where a
    // login's own bookkeeping takes none): a session without it is refused
    // at once, and again at each store.
    void requireToStore(Right right);
    // The field's index in the table; throws Failure for a field it lacks.
    int fieldIndex(const QString &field) const;

    void refresh();
    int recordCount() const { return mRows.size(); }
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Stands before the first row: no row is current and widgets bound to
    // it show nothing, until the next move ("Next" reaches the first row).
    void moveBeforeFirst();
    // Moves to the stored row at this index (a row picked in a grid).
    void moveTo(int row);
    // Criterion "field=number": from the current row forward, stops on the
    // first row whose field equals the number; without a match no row is current.
    void find(const QString &criterion);
    void addNew();
    void update();
    // Work that belongs to the next store of the current row (a record kept
    // beside it): it runs in that store's own transaction, so both are
    // stored or neither, and it goes when the row's changes are dropped.
    // The work returns the number of rows it wrote.
    void addToNextStore(std::function<qint64()> work);
    // Drops the unstored changes of the current row: a stored row shows its
    // stored values again; a new row is dropped and no row is current.
    void cancelUpdate();
    // Deletes the current row from the table at once; afterwards no row is
    // current until the next move.
    void remove();

    bool bof() const;
    bool eof() const;
    bool hasCurrentRow() const;
    bool isNewRow() const { return mNewRow; }
    bool isChanged() const;
    // The fields of the current row changed since it was shown.
    QStringList changedFields() const;
    // Index of the current stored row, or -1.
    int currentIndex() const;

    // The current row's value, with any unstored change.
    QString value(const QString &field) const;
    // The current row's values in table order, with any unstored change;
    // empty texts while no row is current.
    const QStringList &currentValues() const { return mEdit; }
    // Changes a field of the current row (a bound widget's text, or a value
    // the operator never types: a password hash).
    void setValue(const QString &field, const QString &text);
    void setValueAt(int field, const QString &text);
    // A stored row of the snapshot, for grids; as a view, valid until the
    // store's rows next change.
    QString storedText(int row, int field) const { return mRows.at(row).text(field); }
    RowView storedRow(int row) const { return mRows.at(row); }

signals:
    // The current row's values were taken afresh (a move, a refresh, a store
    // or a dropped change); sent just before currentRowChanged, so that
    // widgets bound to the row show it before anyone reacts to the move.
    void rowShown();
    // A field of the current row was set to a new value.
    void valueSet(int field);
    void currentRowChanged();
    void rowsReset();
    void rowInserted(int row);
    void rowChanged(int row);
    void rowRemoved(int row);

private:
    enum class Leaving { StoreChanges, DropChanges };

    void leaveRow(Leaving how);
    void setPosition(int position);
    void showCurrentRow();
    void checkEditable() const;
    void changeField(int field, const QString &text);
    PackedRow readRow(qint64 key) const;
    std::optional<PackedRow> findRow(qint64 key) const;
    [[noreturn]] void dropRefusedEdit(std::optional<PackedRow> theirs);
    void insertNewRow();
    void storeChangedRow();
    void checkWholeNumber() const;
    // Inside a store's transaction: the work added for it, and the history.
    qint64 noteStore(ChangeAction action, std::optional<RowView> before, std::optional<RowView> after);
    void checkWritable() const;
    void checkRights() const;

    const Database &mDatabase;
    const TableSchema &mTable;
    std::shared_ptr<SharedTable> mShared;
    Snapshot mRows;
    // -1: before the first row; recordCount(): past the last row.
    int mPosition = -1;
    bool mNewRow = false;
    // After a delete, or a store refused because another user changed the
    // row: no row is current, the cursor stands just before mPosition.
    bool mDeletedGap = false;
    QStringList mEdit;
    QList<bool> mFieldChanged;
    QList<std::function<qint64()>> mNextStoreWork;
    bool mReadOnly = false;
    std::optional<Right> mRight;
};

} // namespace corvane
