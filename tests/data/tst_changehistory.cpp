// The change history is written with each change, in its transaction, and
// rolled back with it; a password never reaches it. Once per backend.

#include "changehistory.h"
#include "credentials.h"
#include "datacontrol.h"
#include "failure.h"
#include "schema.h"
#include "testdatabases.h"

#include <QSysInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using corvane::testing::TestDatabases;

namespace {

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
        rows << values.join(u'|');
    }
    return rows;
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
             (QStringList{u"employeedetails|7|added|id||7"_s,
                          u"employeedetails|7|added|Full Name||Asha"_s,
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
             (QStringList{u"uidpasstable|clerk|added|uid||clerk"_s,
                          u"uidpasstable|clerk|added|password||"_s,
                          u"uidpasstable|head clerk|added|uid||head clerk"_s,
                          u"uidpasstable|head clerk|added|password||"_s}));
    DataControl credentials(*mDatabase, Schema::credentials());
    const QString hash = credentials.value(u"password"_s);
    for (const QString &row : historyOf(*mDatabase))
        QVERIFY(!row.contains(u"Secret"_s) && !row.contains(hash) && !row.contains(u"argon2"_s));
}

QTEST_MAIN(TestChangeHistory)
#include "tst_changehistory.moc"
