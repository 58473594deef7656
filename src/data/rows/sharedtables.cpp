/*
 * Keeps one connection's latest read of each table and reuses it while the database's change mark
 * has not moved. SharedTables is attached once to a Database as its companion, and table() hands
 * out one SharedTable per table name and row kind, held through weak pointers so that it lives
 * only while a store holds it. SharedTable::current() rereads the whole table, or its last row,
 * when the mark has moved, and otherwise returns the cached snapshot. After a write commits,
 * written() either patches that write's row into every cached table still at the pre-write mark
 * and moves them to the new mark, or drops the cache.
 */
#include "sharedtables.h"

#include "busynotice.h"
#include "database.h"
#include "schema.h"

#include <algorithm>

namespace corvane {

namespace {

// Changes kept beside a full read before they are packed into one of their
// own: finding a row through them costs a little more with each one.
int mostChangedRows(int rows)
{
    // A worked case: a 20000-row table takes max(1000, 2500) = 2500 changes before it is repacked;
    // any table below 8000 rows takes 1000.
    return std::max(1000, rows / 8);
}

bool sameMark(const QByteArray &a, const QByteArray &b)
{
    // An empty mark, as left by forget(), never counts as a match, not even against another empty
    // one, so the next current() reads again.
    return !a.isEmpty() && a == b;
}

} // namespace

SharedTable::SharedTable(const Database &database, const TableSchema &table, TableRows rows)
    : mDatabase(database), mTable(table), mRows(rows)
{}

Snapshot SharedTable::current()
{
    Snapshot rows;
    mDatabase.read([&] {
        const QSqlDatabase db = mDatabase.connection();
        // The mark is taken before the rows are read, so a change that lands during the read
        // leaves the mark older than the rows and causes another read later, never a stale reuse.
        const QByteArray mark = mDatabase.dialect().changeMark(db);
        if (mLatest && sameMark(mark, mMark)) {
            rows = *mLatest;
            return;
        }
        // Whatever is read now is at least as new as the mark taken before it.
        forget();
        const BusyNotice busy(mLastRowCount);
        StoredRows::Builder read(int(mTable.fields.size()),
                                 mTable.fieldIndex(mTable.wholeNumberField),
                                 std::max(mLastRowCount, 0));
        // mRows tells the dialect whether to read every row or the last one alone.
        mDatabase.dialect().readAll(db, mTable, read, mRows);
        rows = Snapshot(read.finish());
        mLatest = rows;
        mMark = mark;
        mLastRowCount = rows.size();
    });
    return rows;
}

// Called only from written() after it has checked that mLatest holds a value. Deleting a key that
// is not there changes nothing; a refused put() makes the caller forget the table.
bool SharedTable::take(qint64 key, const std::optional<PackedRow> &row)
{
    Snapshot &latest = *mLatest;
    if (!row)
        latest.removeKey(key);
    else if (!latest.put(*row))
        return false;
    // Once the overlay of changes outgrows mostChangedRows(), it is folded into a fresh base, so
    // key lookups stay cheap.
    if (latest.changedRows() > mostChangedRows(latest.size()))
        latest = latest.packed();
    return true;
}

void SharedTable::forget()
{
    mLatest.reset();
    mMark.clear();
}

SharedTables &SharedTables::of(const Database &database)
{
    // The first call creates the companion and hands it to the database; later calls find it again
    // through the cast.
    if (auto *shared = dynamic_cast<SharedTables *>(database.companion()))
        return *shared;
    auto created = std::make_unique<SharedTables>(database);
    SharedTables &shared = *created;
    database.attach(std::move(created));
    return shared;
}

std::shared_ptr<SharedTable> SharedTables::table(const TableSchema &table, TableRows rows)
{
    // operator[] adds an empty entry for a new name, so lock() fails and a fresh table is made.
    // Expired entries are cleared later, in written().
    std::weak_ptr<SharedTable> &kept = mTables[{table.name, rows}];
    std::shared_ptr<SharedTable> shared = kept.lock();
    if (!shared) {
        shared = std::make_shared<SharedTable>(mDatabase, table, rows);
        kept = shared;
    }
    return shared;
}

void SharedTables::written(const WriteMarks &marks, const TableSchema &table, qint64 key,
                           const std::optional<PackedRow> &row, qint64 rowsChanged,
                           qint64 rowsElsewhere)
{
    // For example, a store of one row whose history wrote 3 rows expects marks.rowsChanged to be
    // 4; any other count means the transaction wrote something undescribed, and every cache is
    // dropped.
    if (marks.rowsChanged != rowsChanged + rowsElsewhere)
        return forgetAll();
    for (auto entry = mTables.begin(); entry != mTables.end();) {
        const std::shared_ptr<SharedTable> shared = entry->second.lock();
        if (!shared) {
            entry = mTables.erase(entry);
            continue;
        }
        ++entry;
        // A table whose mark differs from the mark before this write has missed some other change,
        // so patching it would hide that change.
        if (!shared->mLatest || !sameMark(shared->mMark, marks.before)) {
            shared->forget();
            continue;
        }
        const bool same = shared->mTable.name == table.name;
        // Which row is last after a store or a delete takes a read to tell;
        // reading one row costs next to nothing.
        const bool lastOnly = shared->mRows == TableRows::LastOnly;
        // Rows written elsewhere are not tied to any named table, so every other table is
        // forgotten when there are any.
        if ((same && (lastOnly || !shared->take(key, row))) || (!same && rowsElsewhere > 0)) {
            shared->forget();
            continue;
        }
        // Now at the post-write mark, the next current() returns the patched rows without reading.
        shared->mMark = marks.after;
    }
}

void SharedTables::forgetAll()
{
    for (const auto &[name, kept] : mTables)
        if (const std::shared_ptr<SharedTable> shared = kept.lock())
            shared->forget();
}

} // namespace corvane
