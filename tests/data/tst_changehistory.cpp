// The change history is written with each change, in its transaction, and
// rolled back with it; a password never reaches it. Once per backend.

#include "backupfolder.h"
#include "changehistory.h"
#include "credentials.h"
#include "datacontrol.h"
#include "failure.h"
#include "schema.h"
#include "testdatabases.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace corvane;
using corvane::testing::TestDatabases;

namespace {

// A row added holds every field of its table; the ones that hold something,
// "id=7; Full Name=Asha".
QString filledFields(const QString &table, const QString &record)
{
    const QList<FieldChange> fields = ChangeHistory::fieldsOfAddedRecord(table, record);
    const QStringList known = Schema::fieldsOf(table);
    if (!known.isEmpty() && fields.size() != known.size())
        return u"not the whole row: "_s + record;
    QStringList filled;
    for (const FieldChange &field : fields)
        if (!field.newValue.isEmpty())
            filled << field.field + u'=' + field.newValue;
    return filled.join(u"; "_s);
}

// table, record, action, field, old value, new value of every history row.
QStringList historyOf(const Database &database)
{
    DataControl history(database, Schema::changeHistory());
    QStringList rows;
    for (int row = 0; row < history.recordCount(); ++row) {
        QStringList values;
        for (const char16_t *field : {u"table", u"record", u"action", u"field", u"old value",
                                      u"new value"})
            values << history.storedText(row, Schema::changeHistory().fieldIndex(
                                                      QString::fromUtf16(field)));
        if (values.at(2) == u"added" && values.at(3).isEmpty())
            values[5] = filledFields(values.at(0), values.at(5));
        rows << values.join(u'|');
    }
    return rows;
}

// The history as a version that did not chain its rows kept it.
void unchain(testing::OtherConnection &database)
{
    database.exec(u"ALTER TABLE change_history DROP COLUMN \"chain hash\""_s);
    database.exec(u"ALTER TABLE change_history DROP COLUMN \"change number\""_s);
}

// Three rows: the employee added, then its name and its salary changed.
void storeThreeChanges(const Database &database)
{
    DataControl employees(database, Schema::employees());
    employees.addNew();
    employees.setValue(u"id"_s, u"7"_s);
    employees.setValue(u"Full Name"_s, u"Asha"_s);
    employees.update();
    employees.setValue(u"Full Name"_s, u"Asha Rao"_s);
    employees.update();
    employees.setValue(u"Salary (Basic Pay)"_s, u"20000"_s);
    employees.update();
}

} // namespace

class TestChangeHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void everyStoreAndDeleteIsRecorded();
    void aRefusedStoreLeavesNoHistory();
    void credentialsChangeWithoutThePassword();
    void addedRowsReadBackWhole();
    void sealIsTheStoredChainsHash();
    void editsWithSqlBreakTheChain_data();
    void editsWithSqlBreakTheChain();
    void earlierRowsStartTheChain();
    void aLongEarlierHistoryIsSealedWhole();
    void aCutEndShowsAgainstTheKeptHead_data();
    void aCutEndShowsAgainstTheKeptHead();
    void aCutEndShowsInADailyCopyAndTheKey();
    void aClerksLoginNeedsOnlyToAddToTheHistory();

private:
    TestDatabases mDatabases;
    std::unique_ptr<Database> mDatabase;
};

void TestChangeHistory::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : TestDatabases::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestChangeHistory::init()
{
    QFETCH_GLOBAL(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    mDatabase = mDatabases.openFresh(backend);
    ChangeHistory::setUser(u"office"_s);
}

void TestChangeHistory::cleanup()
{
    mDatabase.reset();
}

void TestChangeHistory::everyStoreAndDeleteIsRecorded()
{
    DataControl employees(*mDatabase, Schema::employees());
    employees.addNew();
    employees.setValue(u"id"_s, u"007"_s);
    employees.setValue(u"Full Name"_s, u"Asha"_s);
    employees.update();
    employees.setValue(u"Full Name"_s, u"Asha Rao"_s);
    employees.setValue(u"Salary (Basic Pay)"_s, u"20000"_s);
    employees.update();
    employees.remove();

    QCOMPARE(historyOf(*mDatabase),
             (QStringList{u"employeedetails|7|added|||id=7; Full Name=Asha"_s,
                          u"employeedetails|7|changed|Full Name|Asha|Asha Rao"_s,
                          u"employeedetails|7|changed|Salary (Basic Pay)||20000"_s,
                          u"employeedetails|7|deleted|id|7|"_s,
                          u"employeedetails|7|deleted|Full Name|Asha Rao|"_s,
                          u"employeedetails|7|deleted|Salary (Basic Pay)|20000|"_s}));
    DataControl history(*mDatabase, Schema::changeHistory());
    QCOMPARE(history.value(u"user"_s), u"office"_s);
    QCOMPARE(history.value(u"workstation"_s), QSysInfo::machineHostName());
    const QDateTime time = QDateTime::fromString(history.value(u"time"_s), Qt::ISODate);
    QCOMPARE(time.timeSpec(), Qt::UTC);
    QVERIFY(qAbs(time.secsTo(QDateTime::currentDateTimeUtc())) < 60);
}

void TestChangeHistory::aRefusedStoreLeavesNoHistory()
{
    DataControl employees(*mDatabase, Schema::employees());
    employees.addNew();
    employees.setValue(u"id"_s, u"1"_s);
    employees.update();
    const QStringList before = historyOf(*mDatabase);

    // The same id again: the table refuses the row, and its history with it.
    employees.addNew();
    employees.setValue(u"id"_s, u"1"_s);
    QVERIFY_THROWS_EXCEPTION(Failure, employees.update());
    // Another user changed the field since it was read.
    employees.refresh();
    DataControl other(*mDatabase, Schema::employees());
    other.setValue(u"Full Name"_s, u"Theirs"_s);
    other.update();
    employees.setValue(u"Full Name"_s, u"Mine"_s);
    QVERIFY_THROWS_EXCEPTION(Failure, employees.update());

    QCOMPARE(historyOf(*mDatabase), before + QStringList{u"employeedetails|1|changed|Full Name||Theirs"_s});
}

void TestChangeHistory::credentialsChangeWithoutThePassword()
{
    addCredentials(*mDatabase, u"clerk"_s, u"Secret1"_s);
    addCredentials(*mDatabase, u"head clerk"_s, u"Secret2"_s);
    QCOMPARE(historyOf(*mDatabase),
             (QStringList{u"uidpasstable|clerk|added|||uid=clerk"_s,
                          u"uidpasstable|head clerk|added|||uid=head clerk"_s}));
    DataControl credentials(*mDatabase, Schema::credentials());
    const QString hash = credentials.value(u"password"_s);
    for (const QString &row : historyOf(*mDatabase))
        QVERIFY(!row.contains(u"Secret"_s) && !row.contains(hash) && !row.contains(u"argon2"_s));
}

// A row added is one line whose record gives back every field exactly, in
// the table's order, whatever the text holds.
void TestChangeHistory::addedRowsReadBackWhole()
{
    const QString awkward = u"Asha \"Ammu\" Rao\\\n\tक्षत्रिय, {}: ;"_s;
    const QString record = ChangeHistory::addedRecord(
        {{u"Full Name"_s, {}, awkward}, {u"id"_s, {}, u"7"_s}, {u"Address"_s, {}, u""_s}});
    QCOMPARE(record.count(u'\n'), 0);
    const QList<FieldChange> fields
            = ChangeHistory::fieldsOfAddedRecord(Schema::employees().name, record);
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields.at(0).field, u"id"_s);
    QCOMPARE(fields.at(1).field, u"Full Name"_s);
    QCOMPARE(fields.at(1).newValue, awkward);
    QCOMPARE(fields.at(2).field, u"Address"_s);
}

// Chains stored by earlier versions must still verify: the seal is SHA-256
// over the previous hash, then each field's UTF-8 length, a colon and its bytes.
void TestChangeHistory::sealIsTheStoredChainsHash()
{
    const QString previous = u"9f86d081884c7d65"_s;
    const QStringList fields{u"2026-12-13T09:30:12Z"_s, u""_s, u"आशा \"राव\""_s};
    QByteArray bytes = previous.toLatin1();
    for (const QString &field : fields)
        bytes += QByteArray::number(field.toUtf8().size()) + ':' + field.toUtf8();
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    QCOMPARE(HistoryChain::hashOf(previous, fields), expected);
}

void TestChangeHistory::editsWithSqlBreakTheChain_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("verdict");
    const QString fields = u"\"time\", \"user\", \"workstation\", \"table\", \"record\", "
                           "\"action\", \"field\", \"old value\", \"new value\", "
                           "\"change number\", \"chain hash\""_s;
    QTest::newRow("a value edited")
        << u"UPDATE change_history SET \"new value\" = 'Asha Devi' WHERE \"change number\" = '2'"_s
        << u"history broken: change 2 (*, office, employeedetails 7, Full Name) was changed outside Corvane"_s;
    QTest::newRow("the user edited")
        << u"UPDATE change_history SET \"user\" = 'someone' WHERE \"change number\" = '3'"_s
        << u"history broken: change 3 (*, someone, employeedetails 7, Salary (Basic Pay)) was changed outside Corvane"_s;
    QTest::newRow("the employee edited")
        << u"UPDATE change_history SET \"employee\" = '5' WHERE \"change number\" = '2'"_s
        << u"history broken: change 2 (*, office, employeedetails 7, Full Name) was changed outside Corvane"_s;
    QTest::newRow("a field of an added row edited")
        << u"UPDATE change_history SET \"new value\" = REPLACE(\"new value\", 'Asha', 'Usha') WHERE \"change number\" = '1'"_s
        << u"history broken: change 1 (*, office, employeedetails 7, added) was changed outside Corvane"_s;
    QTest::newRow("a row removed")
        << u"DELETE FROM change_history WHERE \"change number\" = '2'"_s
        << u"history broken: change 2 was removed outside Corvane; the next row is change 3 (*, office, employeedetails 7, Salary (Basic Pay))"_s;
    QTest::newRow("a row inserted")
        << u"INSERT INTO change_history (\"time\", \"user\", \"table\", \"record\", \"field\") "
           "VALUES ('2020-01-01T00:00:00Z', 'office', 'employeedetails', '7', 'Grade Pay')"_s
        << u"history broken: a row inserted outside Corvane follows change 3: a row (2020-01-01T00:00:00Z, office, employeedetails 7, Grade Pay)"_s;
    QTest::newRow("a row copied")
        << u"INSERT INTO change_history (%1) SELECT %1 FROM change_history WHERE \"change number\" = '1'"_s.arg(fields)
        << u"history broken: a row inserted outside Corvane follows change 3: a row (*, office, employeedetails 7, added)"_s;
}

// Edits made with SQL, not through the program, are found and named: the
// first row that no longer fits the chain.
void TestChangeHistory::editsWithSqlBreakTheChain()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, sql);
    QFETCH(QString, verdict);
    storeThreeChanges(*mDatabase);
    QCOMPARE(ChangeHistory::verify(*mDatabase).text, u"history intact: 3 changes"_s);

    testing::OtherConnection(mDatabases.location(backend)).exec(sql);
    const HistoryChain::Verdict found = ChangeHistory::verify(*mDatabase);
    QVERIFY(!found.intact);
    // * stands for the time of the change.
    QVERIFY2(QRegularExpression(QRegularExpression::wildcardToRegularExpression(verdict))
                 .match(found.text).hasMatch(),
             qPrintable(found.text));
}

// History kept before its rows were chained is sealed once, as the start of
// the chain; edits to it are found like any other.
void TestChangeHistory::earlierRowsStartTheChain()
{
    QFETCH_GLOBAL(QString, backend);
    mDatabase.reset();
    {
        testing::OtherConnection earlier(mDatabases.location(backend));
        unchain(earlier);
        for (const char *name : {"Asha", "Ravi"})
            earlier.exec(u"INSERT INTO change_history (\"time\", \"user\", \"table\", \"record\", "
                         "\"action\", \"field\", \"new value\") VALUES ('2024-05-01T10:00:00Z', "
                         "'office', 'employeedetails', '1', 'added', 'Full Name', '%1')"_s.arg(
                             QString::fromLatin1(name)));
    }
    mDatabase = mDatabases.reopen(backend);
    QCOMPARE(ChangeHistory::verify(*mDatabase).text, u"history intact: 2 changes"_s);
    storeThreeChanges(*mDatabase);
    QCOMPARE(ChangeHistory::verify(*mDatabase).text, u"history intact: 5 changes"_s);
    // Opened again: nothing is sealed a second time.
    mDatabase = mDatabases.reopen(backend);
    QCOMPARE(ChangeHistory::verify(*mDatabase).text, u"history intact: 5 changes"_s);

    // Rows sealed without their employee must name the one their record is.
    testing::OtherConnection(mDatabases.location(backend))
        .exec(u"UPDATE change_history SET \"employee\" = '5' WHERE \"new value\" = 'Asha'"_s);
    QCOMPARE(ChangeHistory::verify(*mDatabase).text,
             u"history broken: change 1 (2024-05-01T10:00:00Z, office, employeedetails 1, Full Name) "
             "was changed outside Corvane"_s);
    testing::OtherConnection edits(mDatabases.location(backend));
    edits.exec(u"UPDATE change_history SET \"employee\" = '1' WHERE \"new value\" = 'Asha'"_s);
    edits.exec(u"UPDATE change_history SET \"new value\" = 'Ravi K' WHERE \"new value\" = 'Ravi'"_s);
    QCOMPARE(ChangeHistory::verify(*mDatabase).text,
             u"history broken: change 2 (2024-05-01T10:00:00Z, office, employeedetails 1, Full Name) "
             "was changed outside Corvane"_s);
}

// More rows than are sealed or read in one batch: each batch is read whole
// before its links are written, which a driver still reading would lose.
void TestChangeHistory::aLongEarlierHistoryIsSealedWhole()
{
    QFETCH_GLOBAL(QString, backend);
    mDatabase.reset();
    {
        testing::OtherConnection earlier(mDatabases.location(backend));
        unchain(earlier);
        earlier.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 21000) "
                     "INSERT INTO change_history (\"time\", \"user\", \"table\", \"record\", "
                     "\"action\", \"field\", \"new value\") SELECT '2024-05-01T10:00:00Z', "
                     "'office', 'employeedetails', '1', 'changed', 'Age', CAST(i AS TEXT) FROM n"_s);
    }
    mDatabase = mDatabases.reopen(backend);
    QCOMPARE(ChangeHistory::verify(*mDatabase).text, u"history intact: 21000 changes"_s);
}

// Whether `found` reads as `pattern`, where * stands for anything (a date).
bool reads(const QString &found, const QString &pattern)
{
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
        .match(found)
        .hasMatch();
}

void TestChangeHistory::aCutEndShowsAgainstTheKeptHead_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("verdict");
    const QString kept = u"history cut: change 3 was recorded on * in the database's record of "
                         "the history's end; the table ends at "_s;
    QTest::newRow("the newest row removed")
        << u"DELETE FROM change_history WHERE \"change number\" = '3'"_s << kept + u"2"_s;
    QTest::newRow("every row removed") << u"DELETE FROM change_history"_s << kept + u"0"_s;
    QTest::newRow("the table dropped") << u"DROP TABLE change_history"_s << kept + u"0"_s;
}

// A chain that holds together but lost its newest rows, or its whole table,
// falls short of the head kept after each store. Opening the database again
// makes a dropped table anew, and the cut still shows.
void TestChangeHistory::aCutEndShowsAgainstTheKeptHead()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, sql);
    QFETCH(QString, verdict);
    storeThreeChanges(*mDatabase);
    mDatabase.reset();
    testing::OtherConnection(mDatabases.location(backend)).exec(sql);
    mDatabase = mDatabases.reopen(backend);
    const HistoryChain::Verdict found = ChangeHistory::verify(*mDatabase);
    QVERIFY(!found.intact);
    QVERIFY2(reads(found.text, verdict), qPrintable(found.text));
    // Stores go on; the cut keeps showing.
    DataControl employees(*mDatabase, Schema::employees());
    employees.moveLast();
    employees.setValue(u"Full Name"_s, u"Asha R"_s);
    employees.update();
    QVERIFY(!ChangeHistory::verify(*mDatabase).intact);
}

// With the kept heads removed too, the newest daily copy still tells, and
// on SQLite so does the table's key, which counted further than its rows.
void TestChangeHistory::aCutEndShowsInADailyCopyAndTheKey()
{
    QFETCH_GLOBAL(QString, backend);
    const DatabaseLocation location = mDatabases.location(backend);
    const QString folder = BackupFolder::folderFor(location);
    const auto removeCopies = qScopeGuard([&] { QDir(folder).removeRecursively(); });
    storeThreeChanges(*mDatabase);
    QVERIFY(BackupFolder::takeDailyBackup(location, folder, QDate(2027, 3, 1), 14));
    {
        testing::OtherConnection other(location);
        other.exec(u"DELETE FROM change_history WHERE \"change number\" IN ('2', '3')"_s);
        other.exec(u"DELETE FROM history_head"_s);
    }
    const auto verdict = [&] {
        HistoryChain::Verifier verifier;
        BackupFolder::expectCopiedHead(verifier, location);
        ChangeHistory::verifyMore(*mDatabase, verifier, -1);
        return verifier.verdict();
    };
    QVERIFY2(reads(verdict().text, u"history cut: change 3 was recorded on * in the daily copy "
                                   "*-2027-03-01.sqlite; the table ends at 1"_s),
             qPrintable(verdict().text));

    QVERIFY(QDir(folder).removeRecursively());
    if (backend == u"sqlite")
        QCOMPARE(verdict().text, u"history cut: the table's key reached 3, but its last row is 1 "
                                 "(change 1): rows were removed from its end outside Corvane"_s);
}

// A clerk's login with the grants the README gives: the program stores and
// verifies with SELECT and INSERT on the history and its heads alone, and
// that login can neither edit nor cut them.
void TestChangeHistory::aClerksLoginNeedsOnlyToAddToTheHistory()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != u"postgresql")
        QSKIP("database logins and their grants are PostgreSQL's");
    const DatabaseLocation owner = mDatabases.location(backend);
    {
        testing::OtherConnection admin(owner);
        admin.exec(u"DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = "
                   "'clerk_desk1') THEN CREATE ROLE clerk_desk1 LOGIN; END IF; END $$"_s);
        admin.exec(u"GRANT USAGE ON SCHEMA public TO clerk_desk1"_s);
        admin.exec(u"GRANT SELECT, INSERT, UPDATE, DELETE ON employeedetails, uidpasstable, "
                   "\"Payements_record\", accessguard, attendance_marks, changemark, pay_rates, "
                   "designations, users, statutory_rates, tax_slabs, income_tax_years, "
                   "income_tax_slabs, mail_log TO clerk_desk1"_s);
        admin.exec(u"GRANT SELECT, INSERT ON change_history, history_head TO clerk_desk1"_s);
    }
    QUrl url = owner.url;
    url.setUserName(u"clerk_desk1"_s);
    const DatabaseLocation clerk = DatabaseLocation::parse(url.toString());
    mDatabase.reset();
    mDatabase = Database::open(clerk);
    storeThreeChanges(*mDatabase);
    QCOMPARE(ChangeHistory::verify(*mDatabase).text, u"history intact: 3 changes"_s);

    testing::OtherConnection asClerk(owner);
    asClerk.exec(u"SET ROLE clerk_desk1"_s);
    QVERIFY_THROWS_EXCEPTION(Failure, asClerk.exec(u"DELETE FROM change_history"_s));
    QVERIFY_THROWS_EXCEPTION(Failure,
                             asClerk.exec(u"UPDATE change_history SET \"employee\" = '5'"_s));
    QVERIFY_THROWS_EXCEPTION(Failure, asClerk.exec(u"DELETE FROM history_head"_s));
}

QTEST_MAIN(TestChangeHistory)
#include "tst_changehistory.moc"
