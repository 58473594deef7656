#pragma once

#include "database.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace corvane::testing {

// Fresh databases for tests: an SQLite file in a temporary folder, or the
// PostgreSQL server that the test command starts (CORVANE_TEST_POSTGRES),
// where each test program gets a database of its own, emptied per test.
class TestDatabases
{
public:
    static QStringList backends() { return {QStringLiteral("sqlite"), QStringLiteral("postgresql")}; }
    static bool postgresAvailable();

    // Throws Failure when the backend cannot be had.
    std::unique_ptr<Database> openFresh(const QString &backend);
    // Opens the same database again, as a second workstation would.
    std::unique_ptr<Database> reopen(const QString &backend);

    QString sqlitePath() const { return mFolder.filePath(QStringLiteral("corvane.sqlite")); }
    DatabaseLocation location(const QString &backend) const;

private:
    void emptyPostgres() const;

    QTemporaryDir mFolder;
};

// A connection of its own to a test database, outside the code under test:
// another program or another workstation.
class OtherConnection
{
public:
    explicit OtherConnection(const DatabaseLocation &location);
    ~OtherConnection();

    OtherConnection(const OtherConnection &) = delete;
    OtherConnection &operator=(const OtherConnection &) = delete;

    // Runs one statement; throws Failure when it fails.
    void exec(const QString &sql);
    // Ends every other session on the PostgreSQL database, as a server
    // restart does.
    void dropOtherSessions();

private:
    QString mName;
};

} // namespace corvane::testing

// Skips the running test when it asks for PostgreSQL and no server was started.
#define CORVANE_REQUIRE_BACKEND(backend)                                                     \
    do {                                                                                     \
        if ((backend) == QStringLiteral("postgresql")                                        \
            && !corvane::testing::TestDatabases::postgresAvailable())                        \
            QSKIP("CORVANE_TEST_POSTGRES is not set: run the tests with ./test");           \
    } while (false)
