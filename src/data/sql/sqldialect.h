#pragma once

#include "schema.h"
#include "storedrows.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>

namespace corvane {

// Which rows of a table a read takes: all of them, in the order they were
// added, or only the one added last.
enum class TableRows { All, LastOnly };

// What differs between SQLite and PostgreSQL: how rows keep the order in
// which they were added, how a table or an index is created, how a write
// transaction begins, how a whole table is read quickly, how a connection
// tells that something was stored since it last looked, and the few things
// a query asks of the engine itself (a text found in any case, an amount
// read exactly, texts gathered into one value).
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    static std::unique_ptr<SqlDialect> forDriver(const QString &driverName);

    QString quoted(const QSqlDatabase &db, const QString &identifier) const;

    virtual QString beginWrite() const = 0;
    // An expression that gives each row's insertion-order key.
    virtual QString orderKey() const = 0;
    virtual QString createTable(const QSqlDatabase &db, const TableSchema &table) const = 0;
    virtual QString addTextColumn(const QSqlDatabase &db, const TableSchema &table,
                                  const QString &field) const;
    // The statements that add the hidden order key to an existing table, if any are needed.
    virtual QStringList addOrderKey(const QSqlDatabase &db, const TableSchema &table) const = 0;
    // Inside a write transaction: keeps every other writer of the table
    // waiting until the transaction ends, so that what it read stays true
    // until it commits. Empty where beginWrite() does so already.
    virtual QStringList lockAgainstWriters(const QSqlDatabase &db, const TableSchema &table) const;
    // The table's columns as stored; empty when the table does not exist.
    virtual QStringList columns(const QSqlDatabase &db, const QString &table) const = 0;
    // Runs an INSERT statement already prepared and bound, returning the new row's key.
    virtual qint64 insert(const QSqlDatabase &db, const QString &insertSql,
                          const QVariantList &values) const = 0;
    // Reads every row of the table in insertion order, or only its last.
    virtual void readAll(const QSqlDatabase &db, const TableSchema &table,
                         StoredRows::Builder &rows, TableRows which = TableRows::All) const;

    // Whether the database has an index of this name.
    virtual bool hasIndex(const QSqlDatabase &db, const QString &name) const = 0;
    // Creates the index unless it exists. Its rows follow the keys given and
    // then, within equal keys, the order in which they were added, so that a
    // query can read the last added first straight from it.
    QString createIndex(const QSqlDatabase &db, const TableSchema &table, const QString &name,
                        const QStringList &keys) const;
    // What a new connection needs before the program's queries run on it.
    virtual void prepareConnection(const QSqlDatabase &db) const;
    // A condition that holds where the text of `column` contains `part`,
    // whatever its case, and the one value to bind for it.
    virtual std::pair<QString, QVariant> containsCaseless(const QString &column,
                                                          const QString &part) const = 0;
    // An expression that gives the amount in the text `amount` as a whole
    // number of paise when it is written plainly: an optional minus, at most
    // thirteen digits, then `decimalPoint` and one or two decimals, or none.
    // NULL for any other text, which the caller reads itself.
    virtual QString plainAmountInPaise(const QString &amount, QChar decimalPoint) const = 0;
    // An aggregate that sums the plain amounts of `amount` in paise and
    // counts the other non-empty ones in one exact number, with the pattern
    // tested once a row and in parallel: the count times `otherAmountWeight`
    // plus the sum. Empty where the one pass of textsAsJson costs no more.
    virtual QString foldedAmounts(const QString &, QChar) const { return {}; }
    static constexpr char otherAmountWeight[] = "1000000000000000000000000000000";
    // An aggregate that gathers the texts of `text` into one JSON array of
    // strings: a list read in the same pass as a sum, exactly whatever the
    // texts hold. NULL or an empty array when there are none.
    virtual QString textsAsJson(const QString &text) const = 0;
    // Ends a subquery whose computed columns the query around it uses more
    // than once, so that each is worked out once a row where the engine
    // would otherwise copy the expression into every use.
    virtual QString computedOnce() const { return {}; }

    // A mark that moves whenever anything is stored in the database, through
    // this connection or any other; empty when it cannot be told.
    virtual QByteArray changeMark(const QSqlDatabase &db) const = 0;
    // First thing in a write transaction: the mark before it. Nobody else
    // stores anything until the transaction ends.
    virtual QByteArray beginChange(const QSqlDatabase &db) const = 0;
    // Last thing in a write transaction: moves the mark past it; the new mark.
    virtual QByteArray endChange(const QSqlDatabase &db) const = 0;
    // Rows inserted, updated or deleted through this connection so far: the
    // difference across a transaction is how many rows it changed.
    virtual qint64 rowsChanged(const QSqlDatabase &db) const = 0;

protected:
    QString selectAllSql(const QSqlDatabase &db, const TableSchema &table,
                         TableRows which = TableRows::All) const;
    // The key every index of the program ends with, where the engine does not
    // end each index with it by itself.
    virtual QStringList orderKeyInIndexes() const = 0;
    // The UNIQUE (...) clause of fields unique together; empty when none.
    QString uniqueTogether(const QSqlDatabase &db, const TableSchema &table) const;
};

} // namespace corvane
