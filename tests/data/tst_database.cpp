// Opening the database: what is created, what is kept, and how an unusable
// database is refused without being touched.

#include "database.h"
#include "appfixture.h"
#include "datacontrol.h"
#include "diagnosticlog.h"
#include "failure.h"
#include "files.h"
#include "schema.h"
#include "smalldisk.h"
#include "sqlrun.h"
#include "testdatabases.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <latch>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;
using namespace corvane;
using corvane::testing::contentsOf;
using corvane::testing::OtherConnection;
using corvane::testing::SmallDisk;
using corvane::testing::TestDatabases;

namespace {

// Runs SQL on a file through SQLite itself, as another program would.
void sqliteExec(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    char *error = nullptr;
    const int status = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    if (status != SQLITE_OK)
        throw Failure(message);
}

void addEmployee(const Database &database, const QString &id)
{
    DataControl people(database, Schema::employees());
    people.addNew();
    people.setValue(u"id"_s, id);
    people.update();
}

// Why opening the database at the path is refused; empty when it is taken.
QString refusalOf(const QString &path)
{
    try {
        Database::open(DatabaseLocation::parse(path));
    } catch (const Failure &failure) {
        return failure.reason();
    }
    return {};
}

using Why = std::pair<Failure::Kind, QString>;

// Why a store of the control's current row fails, as the operator is told.
Why storeFailure(DataControl &control)
{
    try {
        control.update();
    } catch (const Failure &failure) {
        return {failure.kind(), failure.explanation()};
    }
    return {Failure::Kind::Other, u"stored"_s};
}

QStringList storedIds(const Database &database)
{
    QStringList ids;
    for (DataControl people(database, Schema::employees()); !people.eof(); people.moveNext())
        ids << people.value(u"id"_s);
    return ids;
}


} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void createsTheThreeTables_data();
    void createsTheThreeTables();
    void keepsAnExistingDatabase_data();
    void keepsAnExistingDatabase();
    void addsAMissingFieldAndKeepsTheRows();
    void refusesAnUnusableFile_data();
    void refusesAnUnusableFile();
    void refusesADamagedFile();
    void refusesAnotherProgramsServerDatabase();
    void opensOnlyAnOrdinaryFile_data();
    void opensOnlyAnOrdinaryFile();
    void databaseFilesAreTheOwnersAlone();
    void takesAnEmptyFile_data();
    void takesAnEmptyFile();
    void refusesAFileInUse_data();
    void refusesAFileInUse();
    void saysWhenTheDiskIsFull();
    void refusesAReadOnlyDisk();
    void secondInstanceWaitsForTheFirst();
    void aStoreGivesUpOnAHeldLock_data();
    void aStoreGivesUpOnAHeldLock();
    void reconnectsOnceAfterTheConnectionDrops();
    void saysWhenTheServerCannotBeReached();
    void parsesLocations();
    void largeWritesLeaveTheConnectionAsItWas_data();
    void largeWritesLeaveTheConnectionAsItWas();

private:
    TestDatabases mDatabases;
};

void TestDatabase::createsTheThreeTables_data()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : TestDatabases::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestDatabase::createsTheThreeTables()
{
    QFETCH(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    auto database = mDatabases.openFresh(backend);
    for (const TableSchema *table : Schema::tables()) {
        QStringList columns = database->dialect().columns(database->connection(), table->name);
        QVERIFY(columns.removeOne(QString::fromUtf16(Schema::orderKeyColumn)));
        QCOMPARE(columns, table->fields);
    }
}

void TestDatabase::keepsAnExistingDatabase_data()
{
    createsTheThreeTables_data();
}

void TestDatabase::keepsAnExistingDatabase()
{
    QFETCH(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    {
        auto database = mDatabases.openFresh(backend);
        DataControl credentials(*database, Schema::credentials());
        QLineEdit uid;
        credentials.bind(&uid, u"uid"_s);
        credentials.addNew();
        uid.setText(u"office"_s);
        credentials.update();
    }
    auto again = mDatabases.reopen(backend);
    DataControl credentials(*again, Schema::credentials());
    QCOMPARE(credentials.recordCount(), 1);
    QCOMPARE(credentials.value(u"uid"_s), u"office"_s);
}

void TestDatabase::addsAMissingFieldAndKeepsTheRows()
{
    const QString path = mDatabases.sqlitePath();
    QFile::remove(path);
    sqliteExec(path, "CREATE TABLE uidpasstable (uid TEXT);"
                     "INSERT INTO uidpasstable VALUES ('old');");
    auto database = Database::open(DatabaseLocation::parse(path));
    DataControl credentials(*database, Schema::credentials());
    QCOMPARE(credentials.recordCount(), 1);
    QCOMPARE(credentials.value(u"uid"_s), u"old"_s);
    QCOMPARE(credentials.value(u"password"_s), QString());
    QCOMPARE(DataControl(*database, Schema::employees()).recordCount(), 0);
}

void TestDatabase::refusesAnUnusableFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QString>("fault");
    QTest::newRow("missing folder") << u"missing/corvane.sqlite"_s << QByteArray()
                                    << u"does not exist"_s;
    QTest::newRow("read-only file") << u"readonly.sqlite"_s << QByteArray("read-only")
                                    << u"the file is read-only"_s;
    QTest::newRow("garbage") << u"garbage.sqlite"_s << QByteArray("garbage")
                             << u"not a database"_s;
    QTest::newRow("a folder") << u"folder.sqlite"_s << QByteArray("folder")
                              << u"is a folder"_s;
    QTest::newRow("table cannot be added")
        << u"view.sqlite"_s << QByteArray("view") << u"the table \"Payements_record\" is missing"_s;
    QTest::newRow("id field missing")
        << u"noid.sqlite"_s << QByteArray("noid") << u"the field \"id\""_s;
    QTest::newRow("another program's file")
        << u"shop.db"_s << QByteArray("foreign")
        << u"it is another program's database (it holds \"customers\", \"orders\", which "
           "Corvane does not know), so Corvane leaves it as it is."_s;
    QTest::newRow("ours beside another program's")
        << u"mixed.db"_s << QByteArray("mixed") << u"(it holds \"notes\", which"_s;
    QTest::newRow("read-only folder, new file")
        << u"locked/corvane.sqlite"_s << QByteArray("read-only folder")
        << u"its folder is read-only"_s;
    QTest::newRow("read-only folder, existing file")
        << u"locked/corvane.sqlite"_s << QByteArray("read-only folder, file")
        << u"its folder is read-only"_s;
}

void TestDatabase::refusesAnUnusableFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, setup);
    QFETCH(QString, fault);
    QTemporaryDir folder;
    const QString path = folder.filePath(fileName);
    // Writable again afterwards, so that the folder can be removed.
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(QFileInfo(path).path(), QFile::ReadOwner | QFile::WriteOwner
                                                          | QFile::ExeOwner);
    });
    if (setup == "read-only") {
        sqliteExec(path, "CREATE TABLE uidpasstable (uid TEXT, password TEXT)");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    } else if (setup == "garbage") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'g'));
    } else if (setup == "folder") {
        QVERIFY(QDir(folder.path()).mkdir(fileName));
    } else if (setup == "view") {
        sqliteExec(path, "CREATE VIEW Payements_record AS SELECT 1 AS eid");
    } else if (setup == "noid") {
        sqliteExec(path, "CREATE TABLE employeedetails (\"Full Name\" TEXT);"
                         "INSERT INTO employeedetails VALUES ('kept')");
    } else if (setup == "foreign") {
        sqliteExec(path, "CREATE TABLE customers (name TEXT); CREATE TABLE orders (item TEXT);"
                         "INSERT INTO customers VALUES ('kept')");
    } else if (setup == "mixed") {
        sqliteExec(path, "CREATE TABLE uidpasstable (uid TEXT, password TEXT);"
                         "CREATE TABLE notes (t TEXT)");
    } else if (setup.startsWith("read-only folder")) {
        QVERIFY(QDir(folder.path()).mkdir(u"locked"_s));
        if (setup.endsWith("file"))
            Database::open(DatabaseLocation::parse(path));
        QVERIFY(QFile::setPermissions(folder.filePath(u"locked"_s),
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup));
    }
    const QByteArray before = contentsOf(path);

    const QString refusal = refusalOf(path);
    QVERIFY2(refusal.contains(QDir::toNativeSeparators(path)), qPrintable(refusal));
    QVERIFY2(refusal.contains(fault), qPrintable(refusal));
    QCOMPARE(contentsOf(path), before);
    if (setup.isEmpty() || setup == "read-only folder")
        QVERIFY(!QFile::exists(path));
    QVERIFY(QDir(QFileInfo(path).path()).entryList({u".corvane*"_s}, QDir::Hidden | QDir::Files)
                .isEmpty());
}

void TestDatabase::refusesADamagedFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"damaged.sqlite"_s);
    sqliteExec(path, "PRAGMA page_size=1024; CREATE TABLE filler (t TEXT);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<400)"
                     " INSERT INTO filler SELECT printf('%0200d', i) FROM n;");
    QByteArray bytes = contentsOf(path);
    QVERIFY(bytes.size() > 20 * 1024);
    for (int offset = 3 * 1024; offset < 12 * 1024; ++offset)
        bytes[offset] = char(0xA5);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString refusal = refusalOf(path);
    QVERIFY2(refusal.contains(u"damaged"_s), qPrintable(refusal));
    QCOMPARE(contentsOf(path), bytes);
}

// A server database of another program gets no Corvane tables beside its
// own, as another program's SQLite file does not.
void TestDatabase::refusesAnotherProgramsServerDatabase()
{
    CORVANE_REQUIRE_BACKEND(u"postgresql"_s);
    mDatabases.openFresh(u"postgresql"_s).reset();
    const DatabaseLocation location = mDatabases.location(u"postgresql"_s);
    OtherConnection other(location);
    for (const TableSchema *table : Schema::tables())
        other.exec(u"DROP TABLE \"%1\" CASCADE"_s.arg(table->name));
    other.exec(u"CREATE TABLE invoices (item TEXT)"_s);
    const auto dropInvoices = qScopeGuard([&] { other.exec(u"DROP TABLE invoices"_s); });

    QString refusal;
    try {
        Database::open(location);
    } catch (const Failure &failure) {
        refusal = failure.reason();
    }
    QVERIFY2(refusal.contains(u"it is another program's database (it holds \"invoices\", which "
                              "Corvane does not know), so Corvane leaves it as it is."_s),
             qPrintable(refusal));
    QVERIFY_THROWS_EXCEPTION(Failure, other.exec(u"SELECT 1 FROM employeedetails"_s));
}

// Only an ordinary file, or none yet, is opened as the database, and so are
// its journal and log: SQLite would write pages onto a device or wait on a
// pipe. A link leads to what it names. Nothing is made or changed.
void TestDatabase::opensOnlyAnOrdinaryFile_data()
{
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QString>("refused"); // which file is named, and as what
    QTest::newRow("a device") << u"device"_s << u"corvane.sqlite is a device"_s;
    QTest::newRow("a link to a device") << u"link to device"_s << u"null is a device"_s;
    QTest::newRow("a named pipe") << u"pipe"_s << u"corvane.sqlite is a named pipe"_s;
    QTest::newRow("a pipe as its journal")
        << u"pipe as journal"_s << u"corvane.sqlite-journal is a named pipe"_s;
    QTest::newRow("a link to a device as its log")
        << u"device as log"_s << u"corvane.sqlite-wal is a device"_s;
}

void TestDatabase::opensOnlyAnOrdinaryFile()
{
    QFETCH(QString, standing);
    QFETCH(QString, refused);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"corvane.sqlite"_s);
    const QString device = folder.filePath(standing == u"device"_s ? u"corvane.sqlite"_s : u"null"_s);
    if (standing.contains(u"device"_s) && !testing::makeNullDevice(device))
        QSKIP("making a device needs root");
    const auto link = [](const QString &name, const QString &to) {
        return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(name).constData())
               == 0;
    };
    if (standing == u"link to device")
        QVERIFY(link(path, device));
    else if (standing == u"device as log")
        QVERIFY(link(path + u"-wal"_s, device));
    else if (standing.startsWith(u"pipe"_s))
        QCOMPARE(::mkfifo(QFile::encodeName(standing == u"pipe"_s ? path : path + u"-journal"_s)
                              .constData(),
                          0600),
                 0);
    const QStringList before = testing::whatIsIn(folder.path());

    const QString refusal = refusalOf(path);
    QVERIFY2(refusal.contains(u"/%1, not an ordinary file; Corvane only replaces ordinary files."_s
                                  .arg(refused)),
             qPrintable(refusal));
    QCOMPARE(testing::whatIsIn(folder.path()), before);
    if (standing.contains(u"device"_s))
        QVERIFY(testing::isNullDevice(device));
}

// The database and its -wal and -shm files are the owner's alone whatever
// the umask; one that an earlier version made readable by others is
// narrowed once, which the log says.
void TestDatabase::databaseFilesAreTheOwnersAlone()
{
    const mode_t umaskBefore = ::umask(022);
    QTemporaryDir folder;
    DiagnosticLog::writeInto(folder.filePath(u"log"_s));
    const auto restore = qScopeGuard([&] {
        ::umask(umaskBefore);
        DiagnosticLog::writeInto({});
    });
    const QString path = folder.filePath(u"new/corvane.sqlite"_s);
    QVERIFY(QDir(folder.path()).mkdir(u"new"_s));
    {
        const auto database = Database::open(DatabaseLocation::parse(path));
        addEmployee(*database, u"1"_s);
        for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
            QCOMPARE(testing::modeOf(path + suffix), 0600);
    }
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    for (int start = 0; start < 2; ++start) {
        const auto database = Database::open(DatabaseLocation::parse(path));
        QCOMPARE(storedIds(*database), QStringList{u"1"_s});
        QCOMPARE(testing::modeOf(path), 0600);
    }
    const QString log = QString::fromUtf8(contentsOf(DiagnosticLog::file()));
    QCOMPARE(log.count(u"NOTE %1 was readable by others; now only by its owner."_s.arg(path)), 1);
}

void TestDatabase::takesAnEmptyFile_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::newRow("zero bytes") << QByteArray();
    QTest::newRow("no tables") << QByteArray("CREATE TABLE t (x); DROP TABLE t;");
}

void TestDatabase::takesAnEmptyFile()
{
    QFETCH(QByteArray, setup);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"empty.sqlite"_s);
    QFile(path).open(QIODevice::WriteOnly);
    if (!setup.isEmpty())
        sqliteExec(path, setup.constData());
    auto database = Database::open(DatabaseLocation::parse(path));
    addEmployee(*database, u"1"_s);
    QCOMPARE(storedIds(*database), QStringList{u"1"_s});
}

void TestDatabase::refusesAFileInUse_data()
{
    QTest::addColumn<QByteArray>("lock");
    // Another program reads or writes it alone.
    QTest::newRow("exclusive") << QByteArray("PRAGMA locking_mode=EXCLUSIVE;BEGIN EXCLUSIVE;COMMIT");
    // Another program is in the middle of a write to a file Corvane must add its tables to.
    QTest::newRow("writing")
        << QByteArray("PRAGMA journal_mode=DELETE;BEGIN IMMEDIATE;CREATE TABLE t (x)");
}

// A file that another program holds is "in use", not damaged, and is left
// as it was.
void TestDatabase::refusesAFileInUse()
{
    QFETCH(QByteArray, lock);
    const QString path = mDatabases.sqlitePath();
    if (lock.contains("EXCLUSIVE;COMMIT"))
        mDatabases.openFresh(u"sqlite"_s);
    else
        QFile::remove(path);
    // Read before the lock is taken: closing any descriptor of the file would
    // release this process's locks on it.
    const QByteArray before = contentsOf(path);
    auto other = std::make_unique<OtherConnection>(DatabaseLocation::parse(path));
    for (const QByteArray &statement : lock.split(';'))
        other->exec(QString::fromLatin1(statement));
    QCOMPARE(refusalOf(path), u"The database %1 cannot be used: %2"_s.arg(
                                  QDir::toNativeSeparators(path),
                                  u"the file is in use by another program. Close that "
                                  "program, then start Corvane again."_s));
    other.reset();
    QCOMPARE(contentsOf(path), before);
}

void TestDatabase::saysWhenTheDiskIsFull()
{
    SmallDisk disk;
    if (!disk.mounted())
        QSKIP("a small disk of its own needs root");
    const QString path = disk.filePath(u"corvane.sqlite"_s);
    const QString closed = disk.filePath(u"closed.sqlite"_s);
    Database::open(DatabaseLocation::parse(closed));
    {
        auto database = Database::open(DatabaseLocation::parse(path));
        DataControl people(*database, Schema::employees());
        disk.fill();

        people.addNew();
        people.setValue(u"id"_s, u"1"_s);
        people.setValue(u"Address"_s, QString(200000, u'a'));
        QCOMPARE(storeFailure(people), Why(Failure::Kind::Full, u"The disk that holds the "
                                                                "database is full; free some "
                                                                "space, then try again."_s));
        QVERIFY(people.isNewRow());
    }

    // At start-up, for a database there and for a new one. Closing the
    // other database above gave its journal's space back.
    disk.fill();
    for (const QString &file : {closed, disk.filePath(u"second.sqlite"_s)}) {
        const QByteArray before = contentsOf(file);
        const QString refusal = refusalOf(file);
        QVERIFY2(refusal.endsWith(u"the disk is full. Free some space, then start Corvane "
                                  "again."_s),
                 qPrintable(refusal));
        QCOMPARE(contentsOf(file), before);
    }
    QVERIFY(!QFile::exists(disk.filePath(u"second.sqlite"_s)));
}

// Root may write to any file or folder; a read-only mount still refuses.
void TestDatabase::refusesAReadOnlyDisk()
{
    SmallDisk disk;
    if (!disk.mounted())
        QSKIP("a small disk of its own needs root");
    const QString path = disk.filePath(u"corvane.sqlite"_s);
    Database::open(DatabaseLocation::parse(path));
    const QByteArray before = contentsOf(path);
    QVERIFY(disk.makeReadOnly());
    const QString refusal = refusalOf(path);
    QVERIFY2(refusal.endsWith(u"the file is read-only."_s), qPrintable(refusal));
    QCOMPARE(contentsOf(path), before);
}

// Another program holds the write lock for a moment; a store waits for it
// instead of failing at once.
void TestDatabase::secondInstanceWaitsForTheFirst()
{
    auto database = mDatabases.openFresh(u"sqlite"_s);
    DataControl credentials(*database, Schema::credentials());
    std::latch locked(1);
    std::thread other([&, path = mDatabases.sqlitePath().toUtf8()] {
        sqlite3 *db = nullptr;
        sqlite3_open(path.constData(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        locked.count_down();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    locked.wait();
    credentials.addNew();
    credentials.update();
    other.join();
    QCOMPARE(DataControl(*database, Schema::credentials()).recordCount(), 1);
}

void TestDatabase::aStoreGivesUpOnAHeldLock_data()
{
    createsTheThreeTables_data();
}

// Another connection holds the row (or the file) a store needs: the store
// gives up after a few seconds and says why; the edit stays and is stored
// once the other lets go.
void TestDatabase::aStoreGivesUpOnAHeldLock()
{
    QFETCH(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    auto database = mDatabases.openFresh(backend);
    addEmployee(*database, u"1"_s);
    DataControl people(*database, Schema::employees());
    OtherConnection other(mDatabases.location(backend));
    other.exec(backend == u"sqlite" ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s);
    other.exec(u"UPDATE employeedetails SET \"Address\" = 'theirs'"_s);

    people.setValue(u"Full Name"_s, u"Mine"_s);
    QCOMPARE(storeFailure(people), Why(Failure::Kind::Busy, u"Another user or program is "
                                                            "changing the same records right "
                                                            "now; try again in a moment."_s));
    QVERIFY(people.isChanged());
    other.exec(u"ROLLBACK"_s);
    people.update();
    QCOMPARE(DataControl(*database, Schema::employees()).value(u"Full Name"_s), u"Mine"_s);
}

// The server restarts, or the connection drops, between two stores: the
// next store and the next refresh reconnect by themselves, and nothing is
// stored twice.
void TestDatabase::reconnectsOnceAfterTheConnectionDrops()
{
    CORVANE_REQUIRE_BACKEND(u"postgresql"_s);
    auto database = mDatabases.openFresh(u"postgresql"_s);
    OtherConnection server(mDatabases.location(u"postgresql"_s));
    DataControl people(*database, Schema::employees());
    people.addNew();
    people.setValue(u"id"_s, u"1"_s);
    people.update();

    server.dropOtherSessions();
    people.addNew();
    people.setValue(u"id"_s, u"2"_s);
    people.update();
    server.dropOtherSessions();
    people.refresh();
    QCOMPARE(people.recordCount(), 2);
    server.dropOtherSessions();
    people.setValue(u"Full Name"_s, u"One"_s);
    people.moveNext();
    QCOMPARE(storedIds(*database), (QStringList{u"1"_s, u"2"_s}));
    people.moveFirst();
    QCOMPARE(people.value(u"Full Name"_s), u"One"_s);
}

void TestDatabase::saysWhenTheServerCannotBeReached()
{
    CORVANE_REQUIRE_BACKEND(u"postgresql"_s);
    const DatabaseLocation location = mDatabases.location(u"postgresql"_s);
    auto database = mDatabases.openFresh(u"postgresql"_s);
    DataControl people(*database, Schema::employees());
    // The server's own database, from which connections to ours can be barred.
    OtherConnection server(DatabaseLocation::parse(qEnvironmentVariable("CORVANE_TEST_POSTGRES")));
    OtherConnection other(location);
    const QString name = location.url.path().mid(1);
    server.exec(u"ALTER DATABASE %1 ALLOW_CONNECTIONS false"_s.arg(name));
    auto allow = qScopeGuard(
        [&] { server.exec(u"ALTER DATABASE %1 ALLOW_CONNECTIONS true"_s.arg(name)); });
    other.dropOtherSessions();

    people.addNew();
    people.setValue(u"id"_s, u"1"_s);
    QCOMPARE(storeFailure(people),
             Why(Failure::Kind::Unreachable,
                 u"The database server %1:%2 cannot be reached; check that it is running and "
                 "that the network is up, then try again."_s
                     .arg(location.url.host())
                     .arg(location.url.port())));
    allow.dismiss();
    server.exec(u"ALTER DATABASE %1 ALLOW_CONNECTIONS true"_s.arg(name));
    people.update();
    QCOMPARE(storedIds(*database), QStringList{u"1"_s});
}

void TestDatabase::parsesLocations()
{
    const DatabaseLocation file = DatabaseLocation::parse(u"some/where.sqlite"_s);
    QCOMPARE(file.kind, DatabaseLocation::Kind::Sqlite);
    QVERIFY(QDir::isAbsolutePath(file.path));

    const DatabaseLocation server =
        DatabaseLocation::parse(u"postgresql://clerk:secret@db.office:5433/payroll"_s);
    QCOMPARE(server.kind, DatabaseLocation::Kind::Postgres);
    QCOMPARE(server.url.port(), 5433);
    QVERIFY(!server.displayName().contains(u"secret"_s));

    QVERIFY_THROWS_EXCEPTION(Failure, DatabaseLocation::parse(u"postgresql://db.office"_s));
    // A malformed address is shown as typed, without its password.
    try {
        DatabaseLocation::parse(u"postgresql://clerk:p@ss:w0rd@db.office:54x2/payroll"_s);
        QFAIL("a malformed address was accepted");
    } catch (const Failure &failure) {
        QCOMPARE(failure.reason(), u"The database address postgresql://clerk@db.office:54x2/payroll "
                                   "is not of the form postgresql://user@host:port/dbname."_s);
    }
}

void TestDatabase::largeWritesLeaveTheConnectionAsItWas_data()
{
    createsTheThreeTables_data();
}

// A large write is stored and visible to others at once; on SQLite its log
// reaches the database file afterwards, and the connection checkpoints as
// it did, after a failure too.
void TestDatabase::largeWritesLeaveTheConnectionAsItWas()
{
    QFETCH(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    auto database = mDatabases.openFresh(backend);
    const QSqlDatabase db = database->connection();
    const bool sqlite = backend == u"sqlite"_s;
    const auto pragmas = [&] {
        QStringList values;
        for (const QString &pragma : {u"cache_size"_s, u"wal_autocheckpoint"_s}) {
            QSqlQuery query = runSql(db, u"PRAGMA "_s + pragma);
            values << (query.next() ? query.value(0).toString() : QString());
        }
        return values;
    };
    const QStringList before = sqlite ? pragmas() : QStringList();
    const qint64 sizeBefore = QFileInfo(mDatabases.sqlitePath()).size();
    const QString insert = u"INSERT INTO employeedetails (id, \"Full Name\", \"Address\") VALUES (?, ?, ?)"_s;
    database->inLargeWriteTransaction([&] {
        for (int id = 1; id <= 2000; ++id)
            runSql(db, insert, {id, u"Employee %1"_s.arg(id), QString(1000, u'x')});
    });
    QVERIFY_THROWS_EXCEPTION(Failure, database->inLargeWriteTransaction([&] {
        runSql(db, insert, {3000, u"Never stored"_s, QString()});
        runSql(db, insert, {1, u"A taken id"_s, QString()});
    }));
    QCOMPARE(testing::storedRows(*mDatabases.reopen(backend), Schema::employees()).size(), 2000);
    if (!sqlite)
        return;
    database->waitForCheckpoint();
    QCOMPARE(pragmas(), before);
    QVERIFY2(QFileInfo(mDatabases.sqlitePath()).size() > sizeBefore + 2'000'000,
             "the log was not copied into the database file");
}

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
