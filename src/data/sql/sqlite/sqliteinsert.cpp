// Rows added into SQLite one at a time through SQLite's own interface, on
// one statement prepared once: Qt's driver costs ten times as much per value.

#include "sqlitedialect.h"

#include "batchinsert.h"
#include "sqliteapi.h"

#include <sqlite3.h>

namespace corvane {

namespace {

class SqliteInsertRows : public InsertRows
{
public:
    SqliteInsertRows(const QSqlDatabase &db, const QString &table, const QStringList &fields)
        : InsertRows(db, table, fields), mStatement(prepareSqlite(db, statement(1).toUtf8()))
    {}

    void add(const QVariant &value) override
    {
        const int position = ++mBound;
        if (value.isNull()) {
            bound(sqlite3_bind_null(mStatement.get(), position));
        } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            bound(sqlite3_bind_int64(mStatement.get(), position, value.toLongLong()));
        } else {
            const QByteArray text = value.toString().toUtf8();
            bound(sqlite3_bind_text(mStatement.get(), position, text.constData(),
                                    int(text.size()), SQLITE_TRANSIENT));
        }
    }

    void addText(QByteArrayView utf8) override
    {
        bound(sqlite3_bind_text(mStatement.get(), ++mBound, utf8.data() ? utf8.data() : "",
                                int(utf8.size()), SQLITE_STATIC));
    }

    // Every row is added as its last value comes.
    void flush() override {}

private:
    // Once the row's last value is bound, the row is added.
    void bound(int status)
    {
        if (status != SQLITE_OK)
            throw sqliteFailure(sqliteHandle(mDb), mDb.databaseName());
        if (mBound < mColumns)
            return;
        mBound = 0;
        const int stepped = sqlite3_step(mStatement.get());
        sqlite3_reset(mStatement.get());
        if (stepped != SQLITE_DONE)
            throw sqliteFailure(sqliteHandle(mDb), mDb.databaseName());
    }

    SqliteStatement mStatement;
    int mBound = 0;
};

} // namespace

std::unique_ptr<InsertRows> SqliteDialect::insertRows(const QSqlDatabase &db, const QString &table,
                                                      const QStringList &fields) const
{
    return std::make_unique<SqliteInsertRows>(db, table, fields);
}

} // namespace corvane
