// Surviving a lost PostgreSQL connection: opened again once, and the work
// repeated when nothing of it can have taken effect.

#include "database.h"

#include "diagnosticlog.h"
#include "failure.h"
#include "sqlrun.h"

#include <QSqlQuery>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace corvane {

// After a server restart or a dropped connection the PostgreSQL connection
// stays dead until it is opened again: it is opened once more and the work
// repeated, if nothing of its first run can have taken effect.
void Database::reconnectingOnce(const std::function<void()> &work,
                                const std::function<bool()> &repeatable) const
{
    // Closed when the driver noticed the loss, or an earlier reconnect failed.
    if (mDialect->mayLoseConnection() && !connection().isOpen())
        reconnect();
    try {
        work();
        return;
    } catch (const Failure &failure) {
        if (!mDialect->mayLoseConnection() || connectionAlive())
            throw;
        reconnect();
        if (!repeatable())
            throw unreachable(failure.reason(),
                              u"The connection to the database server was lost while the change "
                              "was being stored; search again to see whether it was stored."_s);
    }
    try {
        work();
    } catch (const Failure &failure) {
        if (connectionAlive())
            throw;
        throw unreachable(failure.reason());
    }
}

bool Database::connectionAlive() const
{
    const QSqlDatabase db = connection();
    return db.isOpen() && QSqlQuery(db).exec(u"SELECT 1"_s);
}

// A connection's change marks mean nothing to the next one: the shared rows
// are read again.
void Database::reconnect() const
{
    if (mCompanion)
        mCompanion->connectionReopened();
    QSqlDatabase db = connection();
    db.close();
    const bool opened = db.open();
    DiagnosticLog::write(DiagnosticLog::Kind::Reconnect,
                         u"%1: the connection was %2"_s.arg(
                             mLocation.displayName(),
                             opened ? u"opened again"_s
                                    : u"not opened again: "_s + db.lastError().text()));
    if (!opened)
        throw unreachable(db.lastError().text());
}

Failure Database::unreachable(const QString &reason, const QString &explanation) const
{
    const QUrl &url = mLocation.url;
    const QString server = u"%1:%2"_s.arg(url.host()).arg(url.port(5432));
    return Failure(reason, Failure::Kind::Unreachable,
                   explanation.isEmpty()
                       ? u"The database server %1 cannot be reached; check that it is running "
                         "and that the network is up, then try again."_s.arg(server)
                       : explanation);
}

} // namespace corvane
