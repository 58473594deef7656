#pragma once

#include "databaselocation.h"
#include "failure.h"
#include "sqldialect.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QUrl>

#include <functional>
#include <future>
#include <memory>

namespace corvane {


// The database's change mark before and after a write transaction, and how
// many rows the transaction inserted, updated or deleted.
struct WriteMarks
{
    QByteArray before;
    QByteArray after;
    qint64 rowsChanged = 0;
};

// The one database of the program. Opening checks that it can be used and
// adds whatever tables or fields are missing; anything else is refused with a
// message that names the database and the fault, leaving the file as it was.
// Its jobs live in files of their own: where it is (databaselocation.cpp),
// bringing the schema up to date (schemamigration.cpp), transactions
// (database.cpp) and surviving a lost server connection (reconnecting.cpp);
// what each engine does its own way, opening and vetting the database among
// it, is its engine's (SqlDialect, in sqlite/ and postgres/).
class Database
{
public:
    static std::unique_ptr<Database> open(const DatabaseLocation &location);
    ~Database();

    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QSqlDatabase connection() const;
    const SqlDialect &dialect() const { return *mDialect; }
    const DatabaseLocation &location() const { return mLocation; }

    // Runs the body as one write transaction: committed whole, or rolled back
    // and the failure passed on. Every write of the program goes through here,
    // so that other connections see that something changed. While one is open
    // (a pay run's store lets the windows work between its batches), another
    // is refused with Failure::Kind::Busy: it would join the open one and be
    // committed or rolled back with it.
    WriteMarks inWriteTransaction(const std::function<void()> &body) const;
    // Runs first in every write transaction, before its body: what a layer
    // above must find still true for any store (the session's account as it
    // logged in); it throws to refuse the store.
    static void setWriteCheck(std::function<void(const Database &)> check);
    // The same for a write of a hundred megabytes (an import of a whole
    // staff). On SQLite, copying its log into the database file (the
    // checkpoint, a fifth of the store's time) is left out of its commit and
    // runs on a thread of its own afterwards, so that whoever stored it need
    // not wait: the commit alone makes the write durable, and readers and
    // writers go on meanwhile (SqlDialect::writeLarge). (A larger page cache
    // than SQLite's 2 MB made such a write no faster.)
    WriteMarks inLargeWriteTransaction(const std::function<void()> &body) const;
    // Waits for such a checkpoint, if one is running.
    void waitForCheckpoint() const;
    // Runs work that only reads.
    void read(const std::function<void()> &work) const;

    // What a layer above keeps for this connection (the rows its data
    // controls share): it lives as long as this object, and hears when the
    // connection was opened again, after which what it kept means nothing.
    class Companion
    {
    public:
        virtual ~Companion() = default;
        virtual void connectionReopened() = 0;
    };
    Companion *companion() const { return mCompanion.get(); }

    // Gives each table that starts with rows of its own (the pay rules) and
    // holds none those rows: at start, and after a restore from a backup made
    // before the table existed. Inside the caller's write transaction.
    void giveEmptyTablesTheirStartingRows() const;
    void attach(std::unique_ptr<Companion> companion) const { mCompanion = std::move(companion); }

private:
    struct SchemaStep
    {
        QString sql;
        QString adds;
    };

    Database(DatabaseLocation location, QString connectionName);

    void openConnection();
    QList<SchemaStep> missingSchema() const;
    bool startingRowsMissing() const;
    void ensureSchema();
    WriteMarks writeTransaction(const std::function<void()> &body, bool marked) const;
    void removeConnection();
    [[noreturn]] void refuse(const QString &fault) const;
    [[noreturn]] void rethrowAsRefusal(const Failure &failure) const;

    void reconnectingOnce(const std::function<void()> &work,
                          const std::function<bool()> &repeatable) const;
    bool connectionAlive() const;
    void reconnect() const;
    Failure unreachable(const QString &reason, const QString &explanation = {}) const;

    DatabaseLocation mLocation;
    QString mConnectionName;
    const SqlDialect *mDialect;
    mutable std::unique_ptr<Companion> mCompanion;
    // One of this object's write transactions is open.
    mutable bool mWriting = false;
    mutable std::future<void> mCheckpoint;
};

} // namespace corvane
