/*
 * Builds the INSERT text that each engine's row inserter prepares. Copies one table between two
 * databases by reading it in key order and feeding each value, field after field, into a
 * BatchInsert.
 */
#include "batchinsert.h"

#include "sqldialect.h"
#include "sqlrun.h"

using namespace Qt::StringLiterals;

namespace corvane {

InsertRows::InsertRows(const QSqlDatabase &db, const QString &table, const QStringList &fields)
    : mDb(db), mColumns(fields.size())
{
    QStringList columns;
    for (const QString &field : fields)
        columns << quotedName(db, field);
    mStart = u"INSERT INTO "_s + quotedName(db, table) + u" ("_s + columns.join(u", "_s)
             + u") VALUES "_s;
    // For fields a and b, mRowMarks is "(?, ?)", and statement(3) appends it three times, joined
    // by commas.
    mRowMarks = u"("_s + QStringList(mColumns, u"?"_s).join(u", "_s) + u")"_s;
}

QString InsertRows::statement(qsizetype rows) const
{
    return mStart + QStringList(rows, mRowMarks).join(u", "_s);
}

// The dialect of `db` chooses which InsertRows subclass does the work.
BatchInsert::BatchInsert(const QSqlDatabase &db, const QString &table, const QStringList &fields)
    : mRows(SqlDialect::of(db).insertRows(db, table, fields))
{}

BatchInsert::~BatchInsert() = default;

void BatchInsert::addRow(const QVariantList &values)
{
    for (const QVariant &value : values)
        add(value);
}

qint64 copyRows(const QSqlDatabase &from, const QString &orderKey, const QString &table,
                const QStringList &fields, const QSqlDatabase &to)
{
    QStringList columns;
    for (const QString &field : fields)
        columns << quotedName(from, field);
    QSqlQuery rows = runSql(from, u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s
                                      + quotedName(from, table) + u" ORDER BY "_s + orderKey);
    BatchInsert insert(to, table, fields);
    qint64 copied = 0;
    while (rows.next()) {
        for (int column = 0; column < fields.size(); ++column)
            insert.add(rows.value(column));
        ++copied;
    }
    // A read error is thrown before flush, so rows still held in a batch not yet full are never
    // added.
    if (rows.lastError().isValid())
        throw sqlFailure(from, rows.lastError());
    insert.flush();
    return copied;
}

} // namespace corvane
