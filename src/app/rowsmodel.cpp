/*
 * Presents a RowStore as a flat table, passing each cell's stored text through for both display
 * and tooltip. With no filter or sort set, a grid line is the same number as the store's row.
 * Otherwise mLines maps each line to a store row, and arrangeLines rebuilds it on every refresh.
 * Store signals become exact inserts, removals and changes in the plain case, but a full reset
 * once narrowed or sorted, since one row may then move or appear anywhere. storedRow and line
 * convert between the two numberings.
 */
#include "rowsmodel.h"

#include "busynotice.h"
#include "rowstore.h"

#include <algorithm>
#include <optional>

namespace corvane {

RowsModel::RowsModel(RowStore *store, QObject *parent)
    : QAbstractTableModel(parent), mStore(store)
{
    connect(store, &RowStore::rowsReset, this, &RowsModel::refresh);
    // A row added, removed or changed may move in a narrowed or sorted grid.
    connect(store, &RowStore::rowInserted, this, [this](int row) {
        // A reset rebuilds mLines from scratch; inserting a single line would leave that mapping
        // stale.
        if (isNarrowedOrSorted())
            return refresh();
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(store, &RowStore::rowRemoved, this, [this](int row) {
        if (isNarrowedOrSorted())
            return refresh();
        beginRemoveRows({}, row, row);
        endRemoveRows();
    });
    connect(store, &RowStore::rowChanged, this, [this](int row) {
        if (isNarrowedOrSorted())
            return refresh();
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int RowsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !mStore)
        return 0;
    return isNarrowedOrSorted() ? int(mLines.size()) : mStore->recordCount();
}

int RowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !mStore ? 0 : int(mStore->table().fields.size());
}

int RowsModel::storedRow(int line) const
{
    if (line < 0 || line >= rowCount())
        return -1;
    return isNarrowedOrSorted() ? mLines.at(line) : line;
}

int RowsModel::line(int storedRow) const
{
    // indexOf yields -1 for a row the filter left out; without narrowing, every store row is its
    // own line and nothing is checked.
    return isNarrowedOrSorted() ? int(mLines.indexOf(storedRow)) : storedRow;
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !mStore || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return mStore->storedText(storedRow(index.row()), index.column());
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !mStore)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return mStore->table().fields.value(section);
}

void RowsModel::sort(int column, Qt::SortOrder order)
{
    mSortColumn = column;
    mSortOrder = order;
    refresh();
}

void RowsModel::setFilter(const QString &text, const QList<int> &fields)
{
    mFilter = text.trimmed();
    mFilterFields = fields;
    refresh();
}

namespace {

struct SortKey
{
    std::optional<double> number;
    QString text;
};

SortKey sortKey(const QString &text)
{
    bool isNumber = false;
    // Surrounding spaces are ignored for the number test, so " 12 " sorts as 12; the key keeps the
    // untrimmed text.
    const double number = text.trimmed().toDouble(&isNumber);
    return {isNumber ? std::optional<double>(number) : std::nullopt, text};
}

// Numbers before text; numbers by value, text ignoring case.
bool keyBefore(const SortKey &a, const SortKey &b)
{
    if (a.number && b.number)
        return *a.number < *b.number;
    if (a.number || b.number)
        return bool(a.number);
    return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
}

} // namespace

// Each value is read once: a sort of a hundred thousand rows compares keys,
// not rows.
void RowsModel::arrangeLines()
{
    mLines.clear();
    if (!mStore)
        return;
    const int rows = mStore->recordCount();
    const BusyNotice busy(rows);
    for (int row = 0; row < rows; ++row) {
        // A row is kept when the filter is empty or any listed field contains it; with a non-empty
        // filter and no fields listed, no row is kept.
        bool shown = mFilter.isEmpty();
        for (int field : std::as_const(mFilterFields))
            shown = shown || mStore->storedText(row, field).contains(mFilter, Qt::CaseInsensitive);
        if (shown)
            mLines.append(row);
    }
    // A sort column outside the table leaves the filtered rows in store order.
    if (mSortColumn < 0 || mSortColumn >= columnCount())
        return;
    // Keys are indexed by store row and sized for every row, though only shown rows get a key.
    QList<SortKey> keys(rows);
    for (int row : std::as_const(mLines))
        keys[row] = sortKey(mStore->storedText(row, mSortColumn));
    // Descending swaps the arguments instead of negating the result, so under stable_sort equal
    // keys still keep store order.
    std::stable_sort(mLines.begin(), mLines.end(), [&](int a, int b) {
        return mSortOrder == Qt::AscendingOrder ? keyBefore(keys.at(a), keys.at(b))
                                                : keyBefore(keys.at(b), keys.at(a));
    });
}

void RowsModel::refresh()
{
    beginResetModel();
    // Neither filter nor sort: mLines is emptied, and lines map one to one onto store rows.
    if (isNarrowedOrSorted())
        arrangeLines();
    else
        mLines.clear();
    endResetModel();
}

} // namespace corvane
