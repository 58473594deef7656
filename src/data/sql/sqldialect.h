#pragma once

#include "databaselocation.h"
#include "failure.h"
#include "schema.h"
#include "storedrows.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace corvane {

class InsertRows;

// How many rows a table holds, as a backup counts them.
struct TableCount
{
    QString name;
    qint64 rows = 0;
};

// What makes a database unusable, in the operator's words ("the file is
// read-only."): thrown by the engine while the connection opens, and told
// by the connection with the database's name.
class Unusable : public Failure
{
public:
    explicit Unusable(const QString &fault) : Failure(fault) {}
};

// Which rows of a table a read takes: all of them, in the order they were
// added, or only the one added last.
enum class TableRows { All, LastOnly };

// Everything that differs between SQLite and PostgreSQL, each engine in a
// class and folder of its own (sqlite/, postgres/): how rows keep the order
// in which they were added, how a table or an index is created, how a write
// transaction begins, how a whole table is read quickly and rows are added
// many at a time, how a connection tells that something was stored since it
// last looked, the few things a query asks of the engine itself (a text
// found in any case, an amount read exactly, texts gathered into one value);
// and beside the SQL, how the connection is opened and vetted, what its
// failures mean, whether it can be lost, how the database is copied into a
// backup file and where its backups go. The engines hold no state: one of
// each serves every connection.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // The engine of a connection, or of a database's location.
    static const SqlDialect &of(const QSqlDatabase &db);
    static const SqlDialect &of(const DatabaseLocation &location);
    // Refuses a database whose tables are another program's (Schema::foreignTables).
    [[noreturn]] static void refuseAnotherProgramsDatabase(const QStringList &foreign);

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
    // Rows added to a table through one statement used again and again (BatchInsert).
    virtual std::unique_ptr<InsertRows> insertRows(const QSqlDatabase &db, const QString &table,
                                                   const QStringList &fields) const = 0;
    // The highest key the table ever gave a row, where the engine takes it
    // back with a write rolled back, so that rows removed from the table's
    // end show; nothing where that cannot be told.
    virtual std::optional<qint64> highestKeyGiven(const QSqlDatabase &, const QString &) const
    {
        return std::nullopt;
    }

    // The connection.
    // Qt's name of the engine's driver, and the locations it serves.
    virtual QString driverName() const = 0;
    virtual DatabaseLocation::Kind kind() const = 0;
    // The location as shown in messages, without a password.
    virtual QString displayName(const DatabaseLocation &location) const = 0;
    // Before the connection opens: refuses (Unusable) what cannot be used
    // without touching it, and makes what must exist first. Whether it made
    // the database, which removeMade() takes away again on a refusal.
    virtual bool makeReady(const DatabaseLocation &) const { return false; }
    virtual void removeMade(const DatabaseLocation &) const {}
    // Sets what the connection is to open, waiting at most `lockWaitMs` for
    // another connection's lock.
    virtual void setUp(QSqlDatabase &db, const DatabaseLocation &location, int lockWaitMs) const = 0;
    // The fault told when the connection does not open, from the driver's text.
    virtual QString notOpened(const QString &error) const { return error; }
    // After it opened, before the schema is brought up to date: refuses
    // (Unusable, or the failure of a read) a database that cannot be used.
    // `made`: makeReady() made it just now.
    virtual void vetOpened(const QSqlDatabase &db, bool made) const = 0;
    // After the schema is up to date: how the connection writes from then on.
    virtual void settle(const QSqlDatabase &) const {}
    // The fault told when another program holds the database at start.
    virtual QString heldByAnother() const = 0;
    // The failure for a driver's error: a lock held too long, a full disk or
    // a read-only database get their kind and a word for the operator.
    virtual Failure failure(const QSqlDatabase &db, const QSqlError &error) const = 0;
    // Whether the connection can be lost (a server's) and is then opened again.
    virtual bool mayLoseConnection() const { return false; }
    // Runs a write of a hundred megabytes; what is left to do for it after its
    // commit, which the commit does not need, runs in the future returned.
    virtual std::future<void> writeLarge(const QSqlDatabase &db,
                                         const std::function<void()> &write) const;

    // The database's files and backups.
    // Whether nothing stands where the database should be (a file not made
    // yet); a server is asked only when connecting.
    virtual bool missing(const DatabaseLocation &) const { return false; }
    // Whether `path` names the database's own file.
    virtual bool isDatabaseFile(const DatabaseLocation &, const QString &) const { return false; }
    // Copies the database as it stands at one moment into a new SQLite file,
    // returning the rows of each data table it copied.
    virtual QList<TableCount> copyInto(const DatabaseLocation &source, const QString &copy) const = 0;
    // The folder the database's own files go into (its backups' folder): the
    // file's folder, or the per-user data folder for a server's database. And
    // the name its backups' files begin with; copies once named otherwise
    // begin with the earlier name.
    virtual QString homeFolder(const DatabaseLocation &location) const = 0;
    virtual QString backupName(const DatabaseLocation &location) const = 0;
    virtual QString earlierBackupName(const DatabaseLocation &location) const
    {
        return backupName(location);
    }

protected:
    QString selectAllSql(const QSqlDatabase &db, const TableSchema &table,
                         TableRows which = TableRows::All) const;
    // The key every index of the program ends with, where the engine does not
    // end each index with it by itself.
    virtual QStringList orderKeyInIndexes() const = 0;
    // The UNIQUE (...) clause of fields unique together; empty when none.
    QString uniqueTogether(const QSqlDatabase &db, const TableSchema &table) const;
    // Amounts are read with the decimal point the caller gives (the stored
    // form's point); one that SQL patterns cannot name plainly leaves every
    // amount to the caller.
    static bool plainPoint(QChar decimalPoint) { return decimalPoint == u'.' || decimalPoint == u','; }
};

} // namespace corvane
