#pragma once

#include "changehistory.h"
#include "schema.h"
#include "snapshot.h"
#include "sqldialect.h"

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class Database;
class SharedTable;

// A data control over one whole table (or its last row): a snapshot of its rows in the order
// they were added, a cursor that may stand before the first or past the last
// row, widgets bound to fields, and a pending new row. Controls on the same
// table share the rows they read (see SharedTables); what one changes stays
// its own until the others refresh.
//
// Rows stored through another control are seen only after refresh(). A
// changed row is stored when the cursor leaves it; a new row that was never
// stored is dropped by refresh(), a move, find() or another addNew(), and
// refresh() drops unstored changes. A store refused because another user
// changed or deleted the row since it was read drops the edit too, and
// leaves no row current. Every failure throws Failure.
class DataControl : public QObject
{
    Q_OBJECT

public:
    // Over TableRows::LastOnly the control holds the table's last row alone
    // (the latest payment of a payslip), read by itself and shared with no
    // control over the whole table; such a control only reads.
    DataControl(const Database &database, const TableSchema &table, QObject *parent = nullptr,
                TableRows rows = TableRows::All);
    ~DataControl() override;

    const TableSchema &table() const { return mTable; }

    // A read-only control never writes: what is set in its bound widgets
    // stays on the screen, and every store throws.
    void setReadOnly(bool readOnly) { mReadOnly = readOnly; }

    void refresh();
    int recordCount() const { return mRows.size(); }
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Stands before the first row: no row is current and the bound widgets
    // show nothing, until the next move ("Next" reaches the first row).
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
    // Changes a field of the current row as a bound widget would, for values
    // the operator never types (a password hash).
    void setValue(const QString &field, const QString &text);
    // A stored row of the snapshot, for grids.
    QString storedText(int row, int field) const { return mRows.at(row).text(field); }

    // Binds a widget's text (its user property, else "text") to a field.
    void bind(QObject *widget, const QString &field);
    // Empties what the given bound widgets (all when none are given) show,
    // without changing the row.
    void clearBoundDisplay(const QList<QObject *> &widgets = {});

signals:
    void currentRowChanged();
    void rowsReset();
    void rowInserted(int row);
    void rowChanged(int row);
    void rowRemoved(int row);

private:
    struct Binding
    {
        QPointer<QObject> widget;
        int field;
        QMetaProperty property;
    };
    friend class BindingRelay;

    enum class Leaving { StoreChanges, DropChanges };

    int fieldIndex(const QString &field) const;
    void leaveRow(Leaving how);
    void setPosition(int position);
    void showCurrentRow();
    void showOnWidgets(const QStringList &values);
    void writeBinding(const Binding &binding, const QString &text);
    void widgetChanged(int bindingIndex);
    void changeField(int field, const QString &text, const Binding *source);
    PackedRow readRow(qint64 key) const;
    std::optional<PackedRow> findRow(qint64 key) const;
    [[noreturn]] void dropRefusedEdit(std::optional<PackedRow> theirs);
    void insertNewRow();
    void storeChangedRow();
    void checkWholeNumber() const;
    // Inside a store's transaction: the work added for it, and the history.
    qint64 noteStore(ChangeAction action, std::optional<RowView> before, std::optional<RowView> after);
    void checkWritable() const;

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
    QList<Binding> mBindings;
    QList<std::function<qint64()>> mNextStoreWork;
    bool mShowing = false;
    bool mReadOnly = false;
};

} // namespace corvane
