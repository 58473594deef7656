#include "batchinsert.h"

#include "failure.h"
#include "sqlrun.h"

#include <sqlite3.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Bound values per statement on PostgreSQL: few round trips (a pay run writes
// hundreds of thousands of history values), well under the server's limit of
// 65,535.
constexpr int valuesPerInsert = 4000;

} // namespace

BatchInsert::BatchInsert(const QSqlDatabase &db, const QString &table, const QStringList &fields)
    : mDb(db), mColumns(fields.size()), mQuery(db)
{
    QStringList columns;
    for (const QString &field : fields)
        columns << quotedName(db, field);
    mStart = u"INSERT INTO "_s + quotedName(db, table) + u" ("_s + columns.join(u", "_s)
             + u") VALUES "_s;
    mRowMarks = u"("_s + QStringList(mColumns, u"?"_s).join(u", "_s) + u")"_s;
    if (db.driverName() == u"QSQLITE") {
        mStatement = prepareSqlite(db, statement(1).toUtf8());
        return;
    }
    mRowsPerInsert = std::max<int>(1, valuesPerInsert / int(fields.size()));
    if (!mQuery.prepare(statement(mRowsPerInsert)))
        throw sqlFailure(db, mQuery.lastError());
}

void BatchInsert::add(const QVariant &value)
{
    if (mStatement) {
        addToSqlite(value);
        return;
    }
    mQuery.bindValue(int(mValues.size()), value);
    mValues.append(value);
    if (mValues.size() < mRowsPerInsert * mColumns)
        return;
    if (!mQuery.exec())
        throw sqlFailure(mDb, mQuery.lastError());
    mValues.clear();
}

void BatchInsert::addRow(const QVariantList &values)
{
    for (const QVariant &value : values)
        add(value);
}

void BatchInsert::flush()
{
    if (!mValues.isEmpty())
        runSql(mDb, statement(mValues.size() / mColumns), mValues);
    mValues.clear();
}

QString BatchInsert::statement(qsizetype rows) const
{
    return mStart + QStringList(rows, mRowMarks).join(u", "_s);
}

void BatchInsert::addText(QByteArrayView utf8)
{
    if (!mStatement) {
        add(QString::fromUtf8(utf8));
        return;
    }
    bound(sqlite3_bind_text(mStatement.get(), ++mBound, utf8.data() ? utf8.data() : "",
                            int(utf8.size()), SQLITE_STATIC));
}

void BatchInsert::addToSqlite(const QVariant &value)
{
    const int position = ++mBound;
    if (value.isNull()) {
        bound(sqlite3_bind_null(mStatement.get(), position));
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        bound(sqlite3_bind_int64(mStatement.get(), position, value.toLongLong()));
    } else {
        const QByteArray text = value.toString().toUtf8();
        bound(sqlite3_bind_text(mStatement.get(), position, text.constData(), int(text.size()),
                                SQLITE_TRANSIENT));
    }
}

// Once the row's last value is bound, the row is added.
void BatchInsert::bound(int status)
{
    if (status != SQLITE_OK)
        throw failure();
    if (mBound < mColumns)
        return;
    mBound = 0;
    const int stepped = sqlite3_step(mStatement.get());
    sqlite3_reset(mStatement.get());
    if (stepped != SQLITE_DONE)
        throw failure();
}

Failure BatchInsert::failure() const
{
    sqlite3 *handle = sqliteHandle(mDb);
    return sqliteFailure(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)),
                         mDb.databaseName());
}

} // namespace corvane
