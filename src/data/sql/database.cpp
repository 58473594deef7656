/*
 * Opens the connection under a name of its own and turns any failure during opening into a Refusal
 * worded for the operator, removing any file made for it. Writes run through writeTransaction: one
 * open transaction per object, with the write check and the body inside BEGIN and COMMIT. After a
 * lost connection the work is repeated only if COMMIT was not yet sent. A large write leaves a
 * checkpoint future behind, which later calls wait for.
 */
#include "database.h"

#include "failure.h"
#include "sqlrun.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// How long a start-up or a store waits for another connection's lock before
// giving up: far longer than another workstation's store takes, short
// enough that the window does not seem frozen.
constexpr int lockWaitMs = 4000;

// A refusal already worded for the operator, as opposed to a driver's text.
class Refusal : public Failure
{
public:
    using Failure::Failure;
};

// Backups open databases on threads of their own, beside the program's.
QString nextConnectionName()
{
    static std::atomic<int> counter = 0;
    // Gives "corvane-1", "corvane-2" and so on; the atomic counter keeps names distinct across
    // threads.
    return u"corvane-%1"_s.arg(++counter);
}

} // namespace

std::unique_ptr<Database> Database::open(const DatabaseLocation &location)
{
    std::unique_ptr<Database> database(new Database(location, nextConnectionName()));
    database->openConnection();
    return database;
}

Database::Database(DatabaseLocation location, QString connectionName)
    : mLocation(std::move(location)), mConnectionName(std::move(connectionName)),
      mDialect(&SqlDialect::of(mLocation))
{}

Database::~Database()
{
    waitForCheckpoint();
    removeConnection();
}

void Database::removeConnection()
{
    if (QSqlDatabase::contains(mConnectionName)) {
        // The handle from database() is a temporary, destroyed by the end of this line, so no copy
        // is held when the connection is removed. The contains check makes this do nothing when
        // addDatabase was never reached.
        QSqlDatabase::database(mConnectionName, false).close();
        QSqlDatabase::removeDatabase(mConnectionName);
    }
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(mConnectionName, false);
}

void Database::refuse(const QString &fault) const
{
    throw Refusal(u"The database %1 cannot be used: %2"_s.arg(mLocation.displayName(), fault));
}

void Database::rethrowAsRefusal(const Failure &failure) const
{
    // A Refusal already names the database and is passed on unchanged, so it is never worded
    // twice.
    if (dynamic_cast<const Refusal *>(&failure))
        throw failure;
    if (dynamic_cast<const Unusable *>(&failure))
        refuse(failure.reason());
    switch (failure.kind()) {
    case Failure::Kind::Busy:
        refuse(mDialect->heldByAnother());
    case Failure::Kind::Full:
        refuse(u"the disk is full. Free some space, then start Corvane again."_s);
    case Failure::Kind::ReadOnly:
        refuse(u"it is read-only."_s);
    default:
        refuse(failure.reason());
    }
}

// Nothing is written to a database that cannot be used; a file made for it
// just now is taken away again.
void Database::openConnection()
{
    bool made = false;
    try {
        // makeReady reports whether it made a new file; that file is removed again if any later
        // step fails.
        made = mDialect->makeReady(mLocation);
        QSqlDatabase db = QSqlDatabase::addDatabase(mDialect->driverName(), mConnectionName);
        mDialect->setUp(db, mLocation, lockWaitMs);
        if (!db.open())
            throw Unusable(mDialect->notOpened(db.lastError().text()));
        mDialect->vetOpened(db, made);
        ensureSchema();
        mDialect->settle(db);
    } catch (const Failure &failure) {
        // The try block's local db handle is already destroyed when the handler runs, so
        // removeConnection holds no competing copy.
        removeConnection();
        if (made)
            mDialect->removeMade(mLocation);
        rethrowAsRefusal(failure);
    }
}

namespace {

std::function<void(const Database &)> &writeCheck()
{
    static std::function<void(const Database &)> check;
    return check;
}

} // namespace

void Database::setWriteCheck(std::function<void(const Database &)> check)
{
    writeCheck() = std::move(check);
}

WriteMarks Database::inWriteTransaction(const std::function<void()> &body) const
{
    return writeTransaction(body, true);
}

WriteMarks Database::writeTransaction(const std::function<void()> &body, bool marked) const
{
    // A second transaction on this object, even from inside a body, is refused rather than nested.
    // The scope guard clears the flag however the call ends.
    if (mWriting)
        throw Failure(u"a write transaction is open on this connection already"_s,
                      Failure::Kind::Busy,
                      u"Another change is being stored; try again when it has finished."_s);
    mWriting = true;
    const auto done = qScopeGuard([this] { mWriting = false; });
    WriteMarks marks;
    bool committing = false;
    reconnectingOnce(
        [&] {
            const QSqlDatabase db = connection();
            // This is reset on each attempt, because reconnectingOnce may run the lambda again,
            // and the check below reads the flag left by the failed attempt.
            committing = false;
            runSql(db, mDialect->beginWrite());
            try {
                qint64 rowsBefore = 0;
                if (marked) {
                    marks.before = mDialect->beginChange(db);
                    rowsBefore = mDialect->rowsChanged(db);
                }
                if (writeCheck())
                    writeCheck()(*this);
                body();
                if (marked) {
                    // The count is a difference, so earlier changes are left out: 120 before and
                    // 125 after gives 5.
                    marks.rowsChanged = mDialect->rowsChanged(db) - rowsBefore;
                    marks.after = mDialect->endChange(db);
                }
                committing = true;
                runSql(db, u"COMMIT"_s);
            } catch (...) {
                // ROLLBACK goes through a plain QSqlQuery, which does not throw, so the original
                // exception is the one passed on.
                QSqlQuery(db).exec(u"ROLLBACK"_s);
                throw;
            }
        },
        // A transaction cut off before its COMMIT was rolled back by the server.
        [&] { return !committing; });
    return marks;
}

WriteMarks Database::inLargeWriteTransaction(const std::function<void()> &body) const
{
    waitForCheckpoint();
    WriteMarks marks;
    // writeLarge runs the transaction and returns the pending checkpoint. The previous one was
    // waited for above, so only one is held at a time.
    mCheckpoint = mDialect->writeLarge(connection(), [&] { marks = inWriteTransaction(body); });
    return marks;
}

void Database::waitForCheckpoint() const
{
    // get also rethrows an exception from the checkpoint's thread and leaves the future invalid,
    // so a second call returns at once.
    if (mCheckpoint.valid())
        mCheckpoint.get();
}

void Database::read(const std::function<void()> &work) const
{
    // Read work counts as repeatable, so after a lost connection it may run a second time.
    reconnectingOnce(work, [] { return true; });
}

} // namespace corvane
