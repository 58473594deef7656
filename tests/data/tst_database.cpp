// Opening the database: what is created, what is kept, and how an unusable
// database is refused without being touched.

#include "database.h"
#include "datacontrol.h"
#include "failure.h"
#include "schema.h"
#include "sqlrun.h"
#include "testdatabases.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace corvane;
using corvane::testing::TestDatabases;

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    void secondInstanceWaitsForTheFirst();
    void parsesLocations();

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
}

void TestDatabase::refusesAnUnusableFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, setup);
    QFETCH(QString, fault);
    QTemporaryDir folder;
    const QString path = folder.filePath(fileName);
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
    }
    const QByteArray before = contentsOf(path);

    try {
        Database::open(DatabaseLocation::parse(path));
        QFAIL("the database was accepted");
    } catch (const Failure &failure) {
        QVERIFY2(failure.reason().contains(QDir::toNativeSeparators(path)), failure.what());
        QVERIFY2(failure.reason().contains(fault), failure.what());
    }
    QCOMPARE(contentsOf(path), before);
    if (setup.isEmpty())
        QVERIFY(!QFile::exists(path));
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
    try {
        Database::open(DatabaseLocation::parse(path));
        QFAIL("the damaged database was accepted");
    } catch (const Failure &failure) {
        QVERIFY2(failure.reason().contains(u"damaged"_s), failure.what());
    }
    QCOMPARE(contentsOf(path), bytes);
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
}

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
