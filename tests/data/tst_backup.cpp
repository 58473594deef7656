// Backups, restores and CSV on real files and the real PostgreSQL server:
// a backup is one moment of the database, survives every text, and is
// checked; a restore takes only a sound Corvane backup, changes all or
// nothing and never weakens the installation; the daily copies are kept to
// their number for each database, and unfinished backups do not linger.

#include "appfixture.h"
#include "backup.h"
#include "backupfolder.h"
#include "changehistory.h"
#include "csvexport.h"
#include "csvreader.h"
#include "datacontrol.h"
#include "failure.h"
#include "partialfile.h"
#include "files.h"
#include "rights.h"
#include "schema.h"
#include "smalldisk.h"
#include "testdatabases.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// Exercises backUpDatabase, inspectBackup, restoreBackup, BackupFolder and the CSV writer on real
// files, once for each backend from TestDatabases through one global data row per backend. Each
// test gets a fresh database and a temporary folder, and cleanup ends any Rights session so that a
// role begun in one test does not reach the next. The helpers read whole tables as CSV text, so
// comparing everything before and after shows whether a restore or a refused backup changed any
// row. whyRefused turns a thrown Failure into the text the operator reads. Tests that need root,
// for a device or a small disk, skip without it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray csvOf(const Database &database, const TableSchema &table)
{
    // The buffer lives in memory; finish runs before its data is taken, so the returned bytes are
    // the complete CSV.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CsvWriter csv(buffer);
    writeTableRows(database, table, csv);
    csv.finish();
    return buffer.data();
}

// Every table as text, to tell whether anything changed; or only the
// office's data, which a restore replaces.
QByteArray everything(const Database &database, bool officeDataOnly = false)
{
    QByteArray all;
    // Tables in Schema::dataTables order, joined end to end, so two results are equal only when
    // every table's rows are.
    for (const TableSchema *table : Schema::dataTables())
        if (!officeDataOnly
            || (table != &Schema::changeHistory() && table != &Schema::accessGuard()
                && table != &Schema::users()))
            all += csvOf(database, *table);
    return all;
}

QStringList column(const Database &database, const TableSchema &table, const QString &field)
{
    QStringList values;
    // Rows from the first to eof in the DataControl's order, e.g. the writer's ids after the 300
    // seed rows in backupHoldsEveryRowCommittedBeforeIt.
    for (DataControl rows(database, table); !rows.eof(); rows.moveNext())
        values << rows.value(field);
    return values;
}

QList<Fields> employees(const QStringList &names, int firstId = 1, const QString &address = {})
{
    QList<Fields> rows;
    // Ids count up from firstId: names {A, B} with firstId 9 get ids 9 and 10.
    for (int index = 0; index < names.size(); ++index)
        rows.append({{u"id"_s, QString::number(firstId + index)},
                     {u"Full Name"_s, names.at(index)},
                     {u"Address"_s, address}});
    return rows;
}

QStringList without(QStringList entries, const QString &name)
{
    // Drops every entry that starts with the name and a space, so the file a backup replaces is
    // left out when listings are compared.
    entries.removeIf([&](const QString &entry) { return entry.startsWith(name + u' '); });
    return entries;
}

// A symbolic link at `name` whose text is `to`, as given: a relative one
// leads from the link's own folder.
bool makeLink(const QString &name, const QString &to)
{
    // True only when symlink succeeds; the target is not checked, so a link to no file can be
    // made.
    return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(name).constData()) == 0;
}

QString whyRefused(const std::function<void()> &work)
{
    // Empty when the work finishes. A Failure gives its explanation, or its reason when the
    // explanation is empty; other exceptions pass through.
    try {
        work();
    } catch (const Failure &failure) {
        return failure.explanation().isEmpty() ? failure.reason() : failure.explanation();
    }
    return {};
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void backupHoldsEveryRowCommittedBeforeIt();
    void textSurvivesBackupRestoreAndCsv();
    void restoreChangesNothingUnlessSound_data();
    void restoreChangesNothingUnlessSound();
    void restoreKeepsWhatGuardsTheInstallation_data();
    void restoreKeepsWhatGuardsTheInstallation();
    void restoreIsForAdministrators();
    void safetyBackupBringsTheOldDataBack();
    void failedBackupLeavesNothingUnderTheName();
    void onlyOrdinaryFilesAreReplaced_data();
    void onlyOrdinaryFilesAreReplaced();
    void unfinishedBackupsAreRemoved_data();
    void unfinishedBackupsAreRemoved();
    void backupsAtOnceIntoOneFolderAreTheOwners();
    void dailyCopiesKeepTheNewestOfEachDatabase();
    void csvIsWhatSpreadsheetsRead();

private:
    // Where the current backend's fresh database lives; every backup and restore is given this
    // location.
    DatabaseLocation location() const { return mDatabases.location(mBackend); }
    QString file(const QString &name) const { return mFiles->filePath(name); }

    TestDatabases mDatabases;
    std::unique_ptr<Database> mDatabase;
    std::unique_ptr<QTemporaryDir> mFiles;
    QString mBackend;
};

void TestBackup::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : TestDatabases::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestBackup::init()
{
    QFETCH_GLOBAL(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    mBackend = backend;
    // A new empty database per test, so no rows carry over between tests or backends.
    mDatabase = mDatabases.openFresh(backend);
    mFiles = std::make_unique<QTemporaryDir>();
}

void TestBackup::cleanup()
{
    // Ends any session begun by restoreIsForAdministrators, so later tests run without a role.
    Rights::clearSession();
    mDatabase.reset();
    mFiles.reset();
}

// Another workstation adds employees, each in a transaction of its own,
// all through the backup: the copy holds every one committed before it
// began, and the ones after it either whole or not at all.
void TestBackup::backupHoldsEveryRowCommittedBeforeIt()
{
    // 300 seed rows with 2000-character addresses and ids from 100000 make the backup last long
    // enough for the writer to commit during it.
    addRows(*mDatabase, Schema::employees(), employees(QStringList(300, u"Seed"_s), 100000,
                                                       QString(2000, u'a')));
    std::atomic<int> committed = 0;
    std::atomic<bool> stop = false;
    // The writer has its own connection to the same location and inserts ids 1, 2, 3 and so on,
    // one statement at a time, until stop is set.
    std::thread writer([&, where = location()] {
        OtherConnection other(where);
        for (int id = 1; !stop; ++id) {
            other.exec(u"INSERT INTO employeedetails (id, \"Full Name\") VALUES (%1, 'Writer %1')"_s
                               .arg(id));
            // Updated only after the insert returns, so committed may lag one row behind the
            // database.
            committed = id;
        }
    });
    // Waits until at least 20 rows are committed, so some certainly come before the backup.
    QTRY_VERIFY(committed >= 20);
    const int before = committed;
    const QString path = file(u"while-writing.sqlite"_s);
    const BackupContents contents = backUpDatabase(location(), path);
    const int after = committed;
    stop = true;
    writer.join();

    const auto copy = Database::open(DatabaseLocation::parse(path));
    // The seed rows come first; what follows them are the writer's rows.
    QStringList written = column(*copy, Schema::employees(), u"id"_s).mid(300);
    // At least the rows committed before the backup began, and at most one more than were recorded
    // after it, for an insert that finished before committed was updated: before 25 and after 40
    // allow 25 to 41.
    QVERIFY2(written.size() >= before && written.size() <= after + 1,
             qPrintable(u"%1 rows, %2 committed before, %3 after"_s.arg(written.size())
                                .arg(before)
                                .arg(after)));
    // The writer's ids run 1 to n with no gap, so the copy holds no later row without every
    // earlier one.
    for (int index = 0; index < written.size(); ++index)
        QCOMPARE(written.at(index), QString::number(index + 1));
    QCOMPARE(contents.rows(Schema::employees()), 300 + written.size());
    // The contents report the copy's absolute path.
    QCOMPARE(contents.path, QFileInfo(path).absoluteFilePath());
}

void TestBackup::textSurvivesBackupRestoreAndCsv()
{
    QString longText;
    // 10000 characters mixing Kannada, Devanagari, Chinese, double quotes and commas, cut to
    // exactly 10000.
    while (longText.size() < 10000)
        longText += u"ಕನ್ನಡ नमस्ते 王小明 \"quoted\", "_s;
    longText.truncate(10000);
    // Names with accents, Devanagari, Chinese with an emoji, and CSV's own separators and quotes.
    const QStringList names{u"Anaïs Ødegård-Łukasz"_s, u"अनीता देशमुख"_s, u"王小明 🙂"_s,
                            u"Line one; \"and\", more"_s};
    addRows(*mDatabase, Schema::employees(), employees(names, 1, longText));
    // Two payments; the second has a negative fractional adjustment and a reason holding a
    // semicolon and quotes.
    addRows(*mDatabase, Schema::payments(),
            {{{u"eid"_s, u"2"_s},
              {u"ename"_s, names.at(1)},
              {u"date of payment"_s, u"01/03/2025"_s}},
             {{u"eid"_s, u"3"_s},
              {u"ename"_s, names.at(2)},
              {u"date of payment"_s, u"31/03/2025"_s},
              {u"adjustment"_s, u"-500.5"_s},
              {u"adjustment reason"_s, names.at(3)}}});
    // before covers every table; officeData leaves out the tables a restore keeps.
    const QByteArray before = everything(*mDatabase);
    const QByteArray officeData = everything(*mDatabase, true);

    const QString path = file(u"texts.sqlite"_s);
    const BackupContents contents = backUpDatabase(location(), path);
    // The summary names 31/03/2025, the later of the two payment dates.
    QCOMPARE(contents.summary(), u"4 employees, 2 payments (the newest paid on 31/03/2025), "
                                 "0 sets of login credentials"_s);
    // One SQLite file that Corvane opens as its database, whatever the engine.
    QCOMPARE(everything(*Database::open(DatabaseLocation::parse(path))), before);

    // A fresh empty database, so the restore alone brings the rows back.
    mDatabase = mDatabases.openFresh(mBackend);
    restoreBackup(location(), path);
    QCOMPARE(column(*mDatabase, Schema::employees(), u"Full Name"_s), names);
    QCOMPARE(column(*mDatabase, Schema::employees(), u"Address"_s), QStringList(4, longText));
    // Only office data is compared, since the change history and the guarding tables are not taken
    // from the backup.
    QCOMPARE(everything(*mDatabase, true), officeData);

    const std::optional<QList<QStringList>> rows = readCsv(csvOf(*mDatabase, Schema::employees()));
    QVERIFY(rows);
    // Five rows: the header and the four employees.
    QCOMPARE(rows->size(), 5);
    const int name = Schema::employees().fieldIndex(u"Full Name"_s);
    const int address = Schema::employees().fieldIndex(u"Address"_s);
    for (int index = 0; index < names.size(); ++index) {
        QCOMPARE(rows->at(index + 1).at(name), names.at(index));
        QCOMPARE(rows->at(index + 1).at(address), longText);
    }
}

void TestBackup::restoreChangesNothingUnlessSound_data()
{
    QTest::addColumn<QString>("kind");
    // For a file made by hand: its statements.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("words");
    // Each row gives how the offered file is made and words that the refusal must contain.
    QTest::newRow("garbage") << u"garbage"_s << QStringList() << u"is not a database."_s;
    QTest::newRow("truncated") << u"truncated"_s << QStringList() << u"is damaged"_s;
    // Zero bytes are refused as having no table.
    QTest::newRow("empty file") << u"empty"_s << QStringList() << u"it has no table"_s;
    // For missing, no file is written at all.
    QTest::newRow("missing") << u"missing"_s << QStringList() << u"does not exist."_s;
    QTest::newRow("another program's")
            << u"made"_s << QStringList{u"CREATE TABLE customers (name TEXT)"_s}
            << u"is another program's database (it holds \"customers\")"_s;
    const QStringList others{u"CREATE TABLE uidpasstable (uid TEXT, password TEXT)"_s,
                             u"CREATE TABLE Payements_record (eid TEXT)"_s};
    // Tables with the older names, but no employeedetails.
    QTest::newRow("no employees table")
            << u"made"_s << others
            << u"is not a Corvane database: it has no table \"employeedetails\"."_s;
    // Sound to look at, yet a row breaks a rule of the database or would not
    // come back as it is: refused before the question, row and all named.
    const QStringList employees = others + QStringList{
            u"CREATE TABLE employeedetails (id, \"Full Name\", Address)"_s};
    // '7' as text and 7 as a number count as one id, so row 3 clashes with row 1.
    QTest::newRow("one id twice")
            << u"made"_s
            << employees + QStringList{u"INSERT INTO employeedetails VALUES "
                                       "('7', 'One', ''), (8, 'Two', ''), (7, 'Other', '')"_s}
            << u"The backup's table \"employeedetails\", row 3 (id \"7\"): row 1 has the same "
               "id."_s;
    QTest::newRow("an id no whole number")
            << u"made"_s
            << employees + QStringList{u"INSERT INTO employeedetails VALUES "
                                       "(1, 'One', ''), (2, 'Two', ''), ('abc', 'Three', '')"_s}
            << u"The backup's table \"employeedetails\", row 3 (id \"abc\"): the id is not a "
               "whole number."_s;
    QTest::newRow("an id with a fraction")
            << u"made"_s
            << employees + QStringList{u"INSERT INTO employeedetails VALUES (7.5, 'One', '')"_s}
            << u"row 1 (id \"7.5\"): the id is not a whole number."_s;
    QTest::newRow("no id")
            << u"made"_s
            << employees + QStringList{u"INSERT INTO employeedetails VALUES "
                                       "(1, 'One', ''), (NULL, 'None', '')"_s}
            << u"The backup's table \"employeedetails\", row 2: it has no id."_s;
    // char(27) puts an escape character inside the name.
    QTest::newRow("an escape in a name")
            << u"made"_s
            << employees + QStringList{u"INSERT INTO employeedetails VALUES "
                                       "(1, 'One', ''), (2, 'T' || char(27) || '[2Jwo', '')"_s}
            << u"The backup's table \"employeedetails\", row 2, field \"Full Name\": holds the "
               "character U+001B (a control character, an escape sequence or a bidi override), "
               "which no text may hold."_s;
    QTest::newRow("a NUL in a name")
            << u"made"_s
            << employees + QStringList{u"INSERT INTO employeedetails VALUES "
                                       "(1, 'One' || char(0) || 'x', '')"_s}
            << u"row 1, field \"Full Name\": holds the character U+0000"_s;
    // A blob in the Address column is refused as binary data.
    QTest::newRow("binary data")
            << u"made"_s
            << employees + QStringList{u"INSERT INTO employeedetails VALUES "
                                       "(1, 'One', x'00ff10')"_s}
            << u"The backup's table \"employeedetails\", row 1, field \"Address\": it holds "
               "binary data, not text."_s;
    // '3' as text and 3 as a number with the same date, so row 3 repeats row 1's eid and date.
    QTest::newRow("one attendance mark twice")
            << u"made"_s
            << employees + QStringList{u"CREATE TABLE attendance_marks (eid, date)"_s,
                                       u"INSERT INTO attendance_marks VALUES ('3', '2025-03-01'), "
                                       "('4', '2025-03-01'), (3, '2025-03-01')"_s}
            << u"The backup's table \"attendance_marks\", row 3 (eid \"3\", date "
               "\"2025-03-01\"): row 1 has the same eid and date."_s;
}

void TestBackup::restoreChangesNothingUnlessSound()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, statements);
    QFETCH(QString, words);
    addRows(*mDatabase, Schema::employees(), employees({u"Kept"_s, u"Also kept"_s}));
    const QString path = file(u"offered.sqlite"_s);
    if (kind == u"garbage") {
        // 8192 bytes filled by a fixed arithmetic pattern, not a database file.
        QByteArray noise(8192, '\0');
        for (int index = 0; index < noise.size(); ++index)
            noise[index] = char(index * 7919 % 251);
        writeFile(path, noise);
    } else if (kind == u"truncated") {
        const QString whole = file(u"whole.sqlite"_s);
        backUpDatabase(location(), whole);
        const QByteArray bytes = contentsOf(whole);
        // A real backup cut to its first half.
        writeFile(path, bytes.left(bytes.size() / 2));
    } else if (kind == u"made") {
        // A new SQLite file built from the row's statements through a connection of its own.
        OtherConnection other(DatabaseLocation::parse(path));
        for (const QString &statement : statements)
            other.exec(statement);
    } else if (kind == u"empty") {
        writeFile(path, {});
    }
    // The live SQLite file and its write-ahead log, captured to show that a refused restore writes
    // nothing.
    const QString live = mDatabases.sqlitePath();
    const QByteArray bytes = contentsOf(live) + contentsOf(live + u"-wal"_s);
    const QByteArray rows = everything(*mDatabase);

    // What the operator is told before being asked anything.
    const QString seen = whyRefused([&] { inspectBackup(path); });
    // The refusal must contain the row's words, whatever their case.
    QVERIFY2(seen.contains(words, Qt::CaseInsensitive), qPrintable(seen));
    const QString why = whyRefused([&] { restoreBackup(location(), path); });
    // restoreBackup refuses with exactly the text inspectBackup gave.
    QCOMPARE(why, seen);
    QCOMPARE(everything(*mDatabase), rows);
    // Bytes are compared only for SQLite, where the live database is a file.
    if (mBackend == u"sqlite")
        QCOMPARE(contentsOf(live) + contentsOf(live + u"-wal"_s), bytes);
}

// The change history only grows, and records the restore; the security
// answers, the wrong tries and the user accounts stay; credentials in force
// never give way to none. Whatever the backup holds of them, and whether it has those tables.
void TestBackup::restoreKeepsWhatGuardsTheInstallation_data()
{
    QTest::addColumn<QString>("backup");
    // earlier is the backup as taken; older lacks the access guard, change history and users
    // tables; no credentials has an empty uidpasstable.
    QTest::newRow("taken earlier") << u"earlier"_s;
    QTest::newRow("of an older version") << u"older"_s;
    QTest::newRow("without credentials") << u"no credentials"_s;
}

void TestBackup::restoreKeepsWhatGuardsTheInstallation()
{
    QFETCH(QString, backup);
    // The user the change history records, the restore's row included.
    ChangeHistory::setUser(u"office"_s);
    addRows(*mDatabase, Schema::employees(), employees({u"Then"_s}));
    addRows(*mDatabase, Schema::credentials(), {{{u"uid"_s, u"then"_s}, {u"password"_s, u"h1"_s}}});
    addRows(*mDatabase, Schema::accessGuard(),
            {{{u"answers"_s, u"answers then"_s}, {u"failures"_s, u"0"_s}}});
    addRows(*mDatabase, Schema::users(),
            {{{u"uid"_s, u"asha"_s}, {u"role"_s, u"Administrator"_s}, {u"active"_s, u"1"_s}}});
    const QString path = file(u"offered.sqlite"_s);
    // The backup holds Then, then/h1, answers then, and asha active.
    backUpDatabase(location(), path);
    {
        // Changes the offered file, not the live database; the connection closes at the end of the
        // block.
        OtherConnection offered(DatabaseLocation::parse(path));
        if (backup == u"older") {
            offered.exec(u"DROP TABLE accessguard"_s);
            offered.exec(u"DROP TABLE change_history"_s);
            offered.exec(u"DROP TABLE users"_s);
        } else if (backup == u"no credentials") {
            offered.exec(u"DELETE FROM uidpasstable"_s);
        }
    }
    // After the backup the live database moves on: Later, credentials now/h2, new answers with 4
    // failures, asha disabled and ravi added.
    addRows(*mDatabase, Schema::employees(), employees({u"Later"_s}, 2));
    addRows(*mDatabase, Schema::credentials(), {{{u"uid"_s, u"now"_s}, {u"password"_s, u"h2"_s}}});
    DataControl guarded(*mDatabase, Schema::accessGuard());
    guarded.setValue(u"answers"_s, u"answers now"_s);
    guarded.setValue(u"failures"_s, u"4"_s);
    guarded.update();
    // Disabled since the backup, and a newcomer: neither is undone.
    DataControl accounts(*mDatabase, Schema::users());
    accounts.setValue(u"active"_s, u"0"_s);
    accounts.update();
    addRows(*mDatabase, Schema::users(), {{{u"uid"_s, u"ravi"_s}, {u"role"_s, u"Viewer"_s}}});
    // Snapshots of the guarding tables and the credentials just before the restore.
    const QStringList users = storedRows(*mDatabase, Schema::users());
    const QStringList guard = storedRows(*mDatabase, Schema::accessGuard());
    const QStringList history = storedRows(*mDatabase, Schema::changeHistory());
    const QStringList credentials = storedRows(*mDatabase, Schema::credentials());

    const BackupContents contents = inspectBackup(path);
    restoreBackup(location(), path);
    // Employees come from the backup, so only Then is left.
    QCOMPARE(column(*mDatabase, Schema::employees(), u"Full Name"_s), QStringList{u"Then"_s});
    QCOMPARE(storedRows(*mDatabase, Schema::accessGuard()), guard);
    QCOMPARE(storedRows(*mDatabase, Schema::users()), users);
    // Credentials come from the backup as then|h1, unless the backup has none; then the live ones
    // stay, both then and now.
    QCOMPARE(storedRows(*mDatabase, Schema::credentials()),
             backup == u"no credentials" ? credentials : QStringList{u"then|h1"_s});
    const QStringList after = storedRows(*mDatabase, Schema::changeHistory());
    // The history keeps every earlier row in place and gains exactly one.
    QCOMPARE(after.mid(0, history.size()), history);
    QCOMPARE(after.size(), history.size() + 1);
    QVERIFY(ChangeHistory::verify(*mDatabase).intact);
    // time|user|workstation|table|record|action|field|old value|new value|number|hash
    const QStringList restore = after.last().split(u'|');
    QCOMPARE(restore.mid(1, 1), QStringList{u"office"_s});
    // Table and record are empty, the action is restore, the field is backup, there is no old
    // value, and the new value is the path with the backup's summary.
    QCOMPARE(restore.mid(3, 6), (QStringList{u""_s, u""_s, u"restore"_s, u"backup"_s, u""_s,
                                          path + u": "_s + contents.summary()}));
    // The summary counts what the backup holds: one employee and no payments.
    QVERIFY2(contents.summary().startsWith(u"1 employee, 0 payments"_s),
             qPrintable(contents.summary()));
}

// Only an Administrator restores; another role is refused, saying why,
// before anything changes.
void TestBackup::restoreIsForAdministrators()
{
    addRows(*mDatabase, Schema::employees(), employees({u"Then"_s}));
    const QString offered = file(u"offered.sqlite"_s);
    backUpDatabase(location(), offered);
    addRows(*mDatabase, Schema::employees(), employees({u"Later"_s}, 2));
    const QByteArray before = everything(*mDatabase);
    // Each role other than Administrator is refused, with the role's name in the message.
    for (const Role role : {Role::Payroll, Role::Records, Role::Viewer}) {
        Rights::beginSession(u"clerk"_s, role);
        QCOMPARE(whyRefused([&] { restoreBackup(location(), offered); }),
                 u"Your role (%1) does not allow you to restore a backup."_s.arg(
                     Rights::roleName(role)));
    }
    // Nothing changed after the three refusals.
    QCOMPARE(everything(*mDatabase), before);
    Rights::beginSession(u"boss"_s, Role::Administrator);
    restoreBackup(location(), offered);
    // An Administrator's restore replaces Later with the backup's Then.
    QCOMPARE(column(*mDatabase, Schema::employees(), u"Full Name"_s), QStringList{u"Then"_s});
}

void TestBackup::safetyBackupBringsTheOldDataBack()
{
    addRows(*mDatabase, Schema::employees(), employees({u"Before One"_s, u"Before Two"_s}));
    addRows(*mDatabase, Schema::payments(), {{{u"eid"_s, u"1"_s}, {u"final salary"_s, u"1200"_s}}});
    const QByteArray before = everything(*mDatabase, true);

    const QString other = file(u"other.sqlite"_s);
    // A second database holding only Restored, id 9, is backed up into the offered file.
    addRows(*Database::open(DatabaseLocation::parse(other)), Schema::employees(),
            employees({u"Restored"_s}, 9));
    const QString offered = file(u"offered.sqlite"_s);
    backUpDatabase(DatabaseLocation::parse(other), offered);

    // The safety copy is named from the database's base name, -before-restore- and the given time:
    // 2025-03-14 09:30:12 gives 2025-03-14-093012.
    const BackupContents safety = BackupFolder::takeSafetyBackup(
        location(), file(u"backups"_s), QDateTime(QDate(2025, 3, 14), QTime(9, 30, 12)));
    QCOMPARE(QFileInfo(safety.path).fileName(),
             BackupFolder::baseName(location()) + u"-before-restore-2025-03-14-093012.sqlite"_s);
    restoreBackup(location(), offered);
    QCOMPARE(column(*mDatabase, Schema::employees(), u"Full Name"_s), QStringList{u"Restored"_s});
    // The offered backup holds no payments, so the payment is gone.
    QCOMPARE(column(*mDatabase, Schema::payments(), u"final salary"_s), QStringList());

    // Restoring the safety copy brings back the office data exactly as its CSV text was.
    restoreBackup(location(), safety.path);
    QCOMPARE(everything(*mDatabase, true), before);
}

// The disk fills half-way through: an earlier backup under that name stays
// as it was, and nothing else is left behind.
void TestBackup::failedBackupLeavesNothingUnderTheName()
{
    SmallDisk disk;
    // SmallDisk mounts only for root; otherwise the test is skipped.
    if (!disk.mounted())
        QSKIP("a small disk of its own needs root");
    // 150 rows with 10000-character addresses, meant to fill the small disk part-way through the
    // backup.
    addRows(*mDatabase, Schema::employees(), employees(QStringList(150, u"Big"_s), 1,
                                                       QString(10000, u'b')));
    const QString target = disk.filePath(u"backup.sqlite"_s);
    writeFile(target, "an earlier backup");

    const QString why = whyRefused([&] { backUpDatabase(location(), target); });
    QVERIFY2(!why.isEmpty(), "the backup did not fail");
    QCOMPARE(contentsOf(target), QByteArray("an earlier backup"));
    // Only backup.sqlite is in the folder, hidden files included, so no partial file remains.
    QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"backup.sqlite"_s});

    // Only SQLite has a database file that a backup could be aimed at.
    if (mBackend == u"sqlite") {
        const QByteArray live = contentsOf(mDatabases.sqlitePath());
        QVERIFY(whyRefused([&] { backUpDatabase(location(), mDatabases.sqlitePath()); })
                    .contains(u"cannot be written over the database itself"_s));
        QCOMPARE(contentsOf(mDatabases.sqlitePath()), live);
    }
}

// What stands at the chosen name decides: a link is followed to the file it
// leads to, which is replaced in its own folder and the links stay; anything
// that is not an ordinary file, or is marked read-only, is refused even for
// root, and nothing at all is made or changed.
void TestBackup::onlyOrdinaryFilesAreReplaced_data()
{
    QTest::addColumn<QString>("standing");
    // The file that receives the backup, or the refusal (%1: the test's folder).
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<QString>("refusal");
    // The shared end of the refusal for anything that is not an ordinary file.
    const QString notOrdinary = u" not an ordinary file; Corvane only replaces ordinary files."_s;
    QTest::newRow("a device") << u"device"_s << QString()
                              << u"%1/backup.sqlite is a device,"_s + notOrdinary;
    QTest::newRow("a named pipe") << u"pipe"_s << QString()
                                  << u"%1/backup.sqlite is a named pipe,"_s + notOrdinary;
    QTest::newRow("a read-only file") << u"read-only file"_s << QString()
                                      << u"%1/backup.sqlite is read-only."_s;
    QTest::newRow("a read-only folder")
        << u"read-only folder"_s << QString()
        << u"The folder %1/locked is read-only, so nothing can be written there."_s;
    // The link leads to elsewhere/real.sqlite, which receives the backup.
    QTest::newRow("a link") << u"link"_s << u"elsewhere/real.sqlite"_s << QString();
    // backup.sqlite links by a relative name to middle.sqlite in the same folder, which links on
    // to the real file.
    QTest::newRow("a chain of links") << u"chain"_s << u"elsewhere/real.sqlite"_s << QString();
    // The link's target does not exist yet and is made by the backup.
    QTest::newRow("a link to no file yet")
        << u"dangling"_s << u"elsewhere/new.sqlite"_s << QString();
    QTest::newRow("a link to a device") << u"link to device"_s << QString()
                                        << u"%1/elsewhere/null is a device,"_s + notOrdinary;
    // backup.sqlite and round.sqlite point at each other.
    QTest::newRow("links in a circle")
        << u"circle"_s << QString()
        << u"The symbolic links from %1/backup.sqlite lead round in a circle."_s;
}

void TestBackup::onlyOrdinaryFilesAreReplaced()
{
    QFETCH(QString, standing);
    QFETCH(QString, replaced);
    QFETCH(QString, refusal);
    addRows(*mDatabase, Schema::employees(), employees({u"Kept"_s}));
    QString name = file(u"backup.sqlite"_s);
    // elsewhere/real.sqlite exists in every row, holding an earlier backup that the link rows
    // replace.
    QVERIFY(QDir(mFiles->path()).mkdir(u"elsewhere"_s));
    writeFile(file(u"elsewhere/real.sqlite"_s), "an earlier backup");
    // Making a device needs root; without it the row is skipped.
    if (standing == u"device" || standing == u"link to device") {
        if (!makeNullDevice(standing == u"device" ? name : file(u"elsewhere/null"_s)))
            QSKIP("making a device needs root");
        if (standing == u"link to device")
            QVERIFY(makeLink(name, file(u"elsewhere/null"_s)));
    } else if (standing == u"pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0666), 0);
    } else if (standing == u"read-only file") {
        writeFile(name, "an earlier backup");
        // 0444 leaves the file read-only for everyone; it is still refused even for root.
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0444), 0);
    } else if (standing == u"read-only folder") {
        QVERIFY(QDir(mFiles->path()).mkdir(u"locked"_s));
        // 0555 on the folder forbids making files in it, and the backup's name moves inside that
        // folder.
        QCOMPARE(::chmod(QFile::encodeName(file(u"locked"_s)).constData(), 0555), 0);
        name = file(u"locked/backup.sqlite"_s);
    } else if (standing == u"link") {
        QVERIFY(makeLink(name, file(u"elsewhere/real.sqlite"_s)));
    } else if (standing == u"chain") {
        // Relative link texts resolve from the link's own folder.
        QVERIFY(makeLink(name, u"middle.sqlite"_s));
        QVERIFY(makeLink(file(u"middle.sqlite"_s), file(u"elsewhere/real.sqlite"_s)));
    } else if (standing == u"dangling") {
        QVERIFY(makeLink(name, file(u"elsewhere/new.sqlite"_s)));
    } else if (standing == u"circle") {
        QVERIFY(makeLink(name, u"round.sqlite"_s));
        QVERIFY(makeLink(file(u"round.sqlite"_s), u"backup.sqlite"_s));
    }
    // Listing of the test folder before the backup, compared with the one after it.
    const QStringList before = whatIsIn(mFiles->path());

    const QString why = whyRefused([&] { backUpDatabase(location(), name); });
    const QStringList after = whatIsIn(mFiles->path());
    if (!refusal.isEmpty()) {
        // Refused: the message names the test folder, and nothing in it changed.
        QCOMPARE(why, refusal.arg(mFiles->path()));
        QCOMPARE(after, before);
        return;
    }
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // Accepted: every entry but the replaced file is as before, links included, and the replaced
    // file holds the one employee.
    QCOMPARE(without(after, replaced), without(before, replaced));
    QCOMPARE(inspectBackup(file(replaced)).rows(Schema::employees()), 1);
}

// A backup killed half-way leaves its hidden partial file (and SQLite's
// journal of it): removed at the next start, or by the next backup into
// that folder. Files of other names stay, however alike, and so does the
// partial file of a backup still being written by another process (its
// lock held) and its journal.
void TestBackup::unfinishedBackupsAreRemoved_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("at the next start") << true;
    QTest::newRow("by the next backup into the folder") << false;
}

void TestBackup::unfinishedBackupsAreRemoved()
{
    QFETCH(bool, atStart);
    const QDir folder(file(u"backups"_s));
    QVERIFY(folder.mkpath(u"."_s));
    // A partial name is a dot, the target's name, .partial- and eight hex digits, with -journal
    // appended for SQLite's journal.
    const QString safety = BackupFolder::baseName(location())
                           + u"-before-restore-2025-03-14-093012.sqlite"_s;
    const QStringList unfinished{u"."_s + safety + u".partial-0123abcd"_s,
                                 u"."_s + safety + u".partial-0123abcd-journal"_s,
                                 u".friday.sqlite.partial-89abcdef"_s};
    // Near misses that stay: no leading dot, seven hex digits, or an extra suffix.
    QStringList kept{u"notes.partial-0123abcd"_s, u".notes.partial-0123abc"_s,
                     u".notes.partial-0123abcd.txt"_s, u".notes.partial-0123abcd-journal.txt"_s};
    // At start, today's copy already exists, so takeDailyBackup copies nothing; otherwise the new
    // friday.sqlite is the backup made.
    const QString todays = BackupFolder::baseName(location()) + u"-2025-03-14.sqlite"_s;
    kept << (atStart ? todays : u"friday.sqlite"_s);
    // A partial file with its lock held, and its journal, stand for a backup still being written.
    const QString live = u".monday.sqlite.partial-fedcba98"_s;
    kept << live << live + u"-journal"_s;
    for (const QString &name : unfinished + kept)
        writeFile(folder.filePath(name), "left");
    // The lock as a writer holds it, on a descriptor of its own.
    const int writer = ::open(QFile::encodeName(folder.filePath(live)).constData(), O_RDWR);
    QVERIFY(writer >= 0);
    const auto release = qScopeGuard([&] { ::close(writer); });
    // A non-blocking exclusive lock; the scope guard closes the descriptor, releasing the lock at
    // the end.
    QCOMPARE(::flock(writer, LOCK_EX | LOCK_NB), 0);

    if (atStart)
        QVERIFY(!BackupFolder::takeDailyBackup(location(), folder.path(), QDate(2025, 3, 14), 14));
    else
        backUpDatabase(location(), folder.filePath(u"friday.sqlite"_s));
    kept.sort();
    // Only the unfinished files with no lock held are gone.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), kept);
}

// Backups run at once into one folder all succeed: each partial file is
// its own and the clean-up leaves a live one be. A new backup, the daily
// copies and their folder are the owner's alone; a backup replaced keeps
// the mode the office gave it.
void TestBackup::backupsAtOnceIntoOneFolderAreTheOwners()
{
    // Under a 022 umask new folders would be 0755 and files 0644, so the 0700 and 0600 checked
    // below come from the backup code; the old umask is put back at the end.
    const mode_t umaskBefore = ::umask(022);
    const auto restoreUmask = qScopeGuard([&] { ::umask(umaskBefore); });
    addRows(*mDatabase, Schema::employees(), employees({u"Kept"_s}));
    const QString folder = file(u"made/backups"_s);
    // Creates both made and made/backups.
    QVERIFY(BackupFolder::takeDailyBackup(location(), folder, QDate(2025, 3, 14), 14));
    // A backup under way into the folder while the others run.
    PartialFile underWay(QDir(folder).filePath(u"other.sqlite"_s));
    writeFile(underWay.path(), "half a backup");
    backUpDatabase(location(), QDir(folder).filePath(u"friday.sqlite"_s));
    const QDateTime now(QDate(2025, 3, 14), QTime(9, 30));
    QCOMPARE(BackupFolder::takeSafetyBackup(location(), folder, now).rows(Schema::employees()), 1);
    // Neither backup into the folder touched the partial file still under way.
    QCOMPARE(contentsOf(underWay.path()), QByteArray("half a backup"));
    // putInPlace moves the partial file to other.sqlite.
    underWay.putInPlace();
    QCOMPARE(contentsOf(QDir(folder).filePath(u"other.sqlite"_s)), QByteArray("half a backup"));

    // The made folder and the backups folder are both 0700.
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(file(u"made"_s)), 0700);
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        QCOMPARE(modeOf(QDir(folder).filePath(name)), 0600);
    const QString friday = QDir(folder).filePath(u"friday.sqlite"_s);
    // An existing backup set to 0640 keeps that mode when it is replaced.
    QCOMPARE(::chmod(QFile::encodeName(friday).constData(), 0640), 0);
    backUpDatabase(location(), friday);
    QCOMPARE(modeOf(friday), 0640);
}

// Each database its own copies, named so, even where the file names differ
// only in their suffix; copies named as earlier versions did count too.
void TestBackup::dailyCopiesKeepTheNewestOfEachDatabase()
{
    const QDir folder(file(u"backups"_s));
    QVERIFY(folder.mkpath(u"."_s));
    // Two databases whose file names differ only in suffix; each keeps copies of its own.
    QList<DatabaseLocation> databases{DatabaseLocation::parse(file(u"corvane.sqlite"_s)),
                                      DatabaseLocation::parse(file(u"corvane.db"_s))};
    for (const DatabaseLocation &database : databases)
        Database::open(database);
    // On PostgreSQL, its database also gets copies in the same folder.
    if (mBackend == u"postgresql")
        databases << location();
    // Copies named as earlier versions named them; they are absent from the expected list, so they
    // are removed.
    const QStringList earlier{u"corvane-2024-12-30.sqlite"_s, u"corvane-2024-12-31.sqlite"_s};
    // Not daily copies of these databases: they stay.
    const QStringList others{u"corvane.sqlite-before-restore-2025-01-01-080000.sqlite"_s,
                             u"corvane.sqlite-2025-01-01.sqlite.txt"_s,
                             u"elsewhere-2025-01-01.sqlite"_s};
    for (const QString &name : earlier + others)
        writeFile(folder.filePath(name), "kept");

    const QDate first(2025, 1, 1);
    // Fifteen days for each database, keeping 14: 1 January is pruned and 2 to 15 January remain.
    for (int day = 0; day < 15; ++day)
        for (const DatabaseLocation &database : databases)
            QVERIFY(BackupFolder::takeDailyBackup(database, folder.path(), first.addDays(day), 14));
    // A later start on the same day copies nothing more.
    QVERIFY(!BackupFolder::takeDailyBackup(databases.last(), folder.path(), first.addDays(14), 14));

    // What must remain: the others, plus days 1 to 14 after the first for each database.
    QStringList expected = others;
    for (const DatabaseLocation &database : databases)
        for (int day = 1; day < 15; ++day)
            expected << u"%1-%2.sqlite"_s.arg(BackupFolder::baseName(database),
                                              first.addDays(day).toString(u"yyyy-MM-dd"_s));
    // The newest copy opens as a backup, and it holds no employees since the databases have none.
    QCOMPARE(inspectBackup(folder.filePath(expected.last())).rows(Schema::employees()), 0);
    expected.sort();
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

void TestBackup::csvIsWhatSpreadsheetsRead()
{
    // Cells a spreadsheet would take as a formula, including a minus before anything but a plain
    // number, must come back with a leading apostrophe.
    const QStringList formulas{u"=1+2"_s, u"+44 20 7946"_s, u"-A1"_s, u"@SUM(A1)"_s,
                               u"\tindented"_s, u"\rreturn"_s, u"-5-3"_s, u"-1e5"_s, u"-5."_s,
                               u"-.5"_s, u"- 5"_s};
    // Plain numbers stay numbers in a spreadsheet, negative ones too.
    const QStringList plain{u"Comma, inside"_s, u"Quote \" inside"_s, u"Line\nbreak"_s,
                            u" spaced "_s, u"a=b"_s, u""_s, u"-5610"_s, u"-120.5"_s,
                            u"-0.05"_s, u"0042"_s, u"25000.50"_s};
    QList<Fields> rows;
    for (int index = 0; index < formulas.size(); ++index)
        rows.append({{u"id"_s, QString::number(index + 1)},
                     {u"Full Name"_s, formulas.at(index)},
                     {u"Address"_s, plain.at(index)}});
    addRows(*mDatabase, Schema::employees(), rows);

    const QByteArray bytes = csvOf(*mDatabase, Schema::employees());
    // A UTF-8 byte order mark, then the header row.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "id,Full Name,Gender,"));
    // The header ends in Declared For, lines end in CR LF, and the first name is written as '=1+2.
    QVERIFY(bytes.contains(",Declared For\r\n1,'=1+2,"));
    // A plain negative number is written without the apostrophe.
    QVERIFY(bytes.contains(",-5610,"));
    QVERIFY(bytes.endsWith("\r\n"));
    const std::optional<QList<QStringList>> read = readCsv(bytes);
    QVERIFY(read);
    // The header plus one row per employee.
    QCOMPARE(read->size(), formulas.size() + 1);
    QCOMPARE(read->first(), Schema::employees().fields);
    const int name = Schema::employees().fieldIndex(u"Full Name"_s);
    const int address = Schema::employees().fieldIndex(u"Address"_s);
    for (int index = 0; index < formulas.size(); ++index) {
        // Every row has as many cells as the schema has fields, so embedded line breaks did not
        // split rows.
        QCOMPARE(read->at(index + 1).size(), Schema::employees().fields.size());
        QCOMPARE(read->at(index + 1).at(name), u"'"_s + formulas.at(index));
        QCOMPARE(read->at(index + 1).at(address), plain.at(index));
    }
}

// One run covers every backend through the global data rows.
QTEST_MAIN(TestBackup)

#include "tst_backup.moc"
