// The data control against a real SQLite file and a real PostgreSQL server:
// every test runs once per backend.

#include "busynotice.h"
#include "database.h"
#include "datacontrol.h"
#include "employee.h"
#include "employeelookup.h"
#include "failure.h"
#include "rights.h"
#include "rowsmodel.h"
#include "schema.h"
#include "sharedtables.h"
#include "sqlrun.h"
#include "testdatabases.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace corvane;
using corvane::testing::OtherConnection;
using corvane::testing::TestDatabases;

// Tests the data control, the row store and the grid model against every backend that
// TestDatabases lists, once per backend. initTestCase_data gives each backend a global row, and
// init reads it to open a fresh database and two parentless line edits that tests bind to fields;
// cleanup clears the rights session, deletes the edits and closes the database. The helpers build
// controls on the employees schema over that database and add rows the way a form does: bind
// edits, begin a new row, type, store. Tests that need a second writer use reopen for another
// workstation's connection or OtherConnection for a separate program, and compare what each
// control sees before and after refresh.
class TestDataControl : public QObject
{
    Q_OBJECT

private slots:
    // Each global row names one backend, which init and several tests read back with
    // QFETCH_GLOBAL.
    void initTestCase_data();
    void init();
    void cleanup();

    void movesAtBothEnds();
    void movesOnAnEmptyTable();
    void findSearchesForwardAndMissesQuietly();
    void findRefusesABadCriterion();
    void addNewThenUpdateWithNothingTyped();
    // Each data function pairs with the test below it; QTest runs that test once per data row,
    // within each backend row.
    void wholeNumberIdIsEnforced_data();
    void wholeNumberIdIsEnforced();
    void storesAreSeenByOthersOnlyAfterRefresh();
    void leavingAChangedRowStoresIt();
    void aFieldChangedByAnotherIsNotOverwritten();
    void differentFieldsOfOneEmployeeAreMerged();
    void aStoreRefusedByAnotherUserSaysWhy_data();
    void aStoreRefusedByAnotherUserSaysWhy();
    void longIdsAreFoundExactly();
    void refreshDropsUnstoredChanges();
    void anotherConnectionsStoreIsSeen_data();
    void anotherConnectionsStoreIsSeen();
    void sharedRowsFollowEveryStore();
    void aWriteNoControlDescribesIsSeen();
    void lastRowControlHoldsTheLatestAlone();
    void twoControlsOnOneTableStayIndependent();
    void onlyReadingTheTableSaysItIsBusy();
    void unstoredNewRowIsDropped_data();
    void unstoredNewRowIsDropped();
    void displayOnlyClearIsNeverStored();
    void deleteRemovesTheRowAtOnce();
    void rowsKeepTheOrderTheyWereAdded();
    void textComesBackExactly();
    void anEmployeeReadsEveryFieldAsStored();
    void aStoresOwnRightIsAskedAtEveryStore();
    void gridShowsTheRowsWithoutTheKey();

private:
    // Returns a new control on the employees schema over mDatabase that the caller owns; the tests
    // read it right away, so a new control starts on the first row when the table has one.
    std::unique_ptr<DataControl> employees(QObject *parent = nullptr);
    // Stores one employee through temporary bound edits; a refused store throws Failure out of
    // this helper, which is how the id tests observe refusals.
    void addEmployee(DataControl &control, const QString &id, const QString &name);
    // A control on employees 1 to count, named "Person 1" and so on.
    std::unique_ptr<DataControl> people(int count);
    // Static because it needs only the control; it moves the control, so callers lose their place.
    static QStringList names(DataControl &control);

    // Supplies the backend list, fresh databases, second connections to the same database and the
    // location that OtherConnection opens.
    TestDatabases mDatabases;
    // The connection all helper controls use; it is reset at cleanup so the next test opens a new
    // one.
    std::unique_ptr<Database> mDatabase;
    // Created anew in init so every test starts with empty edits; tests bind them to fields and
    // read what the control shows.
    QLineEdit *mId = nullptr;
    QLineEdit *mName = nullptr;
};

void TestDataControl::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    // One row per backend, named after it, so a failure report says which backend failed.
    for (const QString &backend : TestDatabases::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestDataControl::init()
{
    QFETCH_GLOBAL(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    // A fresh database for every test, so each begins on an empty employees table as
    // movesOnAnEmptyTable relies on.
    mDatabase = mDatabases.openFresh(backend);
    mId = new QLineEdit;
    mName = new QLineEdit;
}

void TestDataControl::cleanup()
{
    // The rights test begins sessions; clearing here keeps a role from carrying into the next
    // test.
    Rights::clearSession();
    delete mId;
    delete mName;
    mId = mName = nullptr;
    // The database goes last, after the edits the controls were bound to.
    mDatabase.reset();
}

std::unique_ptr<DataControl> TestDataControl::employees(QObject *parent)
{
    return std::make_unique<DataControl>(*mDatabase, Schema::employees(), parent);
}

void TestDataControl::addEmployee(DataControl &control, const QString &id, const QString &name)
{
    // Local edits, so these bindings do not disturb mId and mName, which the test may have bound
    // to the same control.
    QLineEdit idBox, nameBox;
    control.bind(&idBox, u"id"_s);
    control.bind(&nameBox, u"Full Name"_s);
    // addNew comes before the typing, so the text fills the new row and bound edits are emptied
    // first rather than after.
    control.addNew();
    idBox.setText(id);
    nameBox.setText(name);
    // The control stays on the stored row, so callers can read its values at once, as
    // wholeNumberIdIsEnforced does.
    control.update();
}

std::unique_ptr<DataControl> TestDataControl::people(int count)
{
    auto control = employees();
    // Ids are added in increasing order, so row n of the table holds id n and "Person n".
    for (int id = 1; id <= count; ++id)
        addEmployee(*control, QString::number(id), u"Person %1"_s.arg(id));
    return control;
}

// Every name in table order; the control ends past the last row.
QStringList TestDataControl::names(DataControl &control)
{
    QStringList all;
    // moveFirst throws Failure on an empty table, so this is only called on controls that hold at
    // least one row.
    for (control.moveFirst(); !control.eof(); control.moveNext())
        all << control.value(u"Full Name"_s);
    return all;
}

void TestDataControl::movesAtBothEnds()
{
    auto control = people(3);
    // The refresh takes the rows the helper stored; binding after it shows row 1 at once in mId.
    control->refresh();
    control->bind(mId, u"id"_s);
    QSignalSpy moved(control.get(), &DataControl::currentRowChanged);

    QCOMPARE(control->recordCount(), 3);
    QCOMPARE(mId->text(), u"1"_s);
    control->moveLast();
    QCOMPARE(mId->text(), u"3"_s);
    control->moveNext();
    QVERIFY(control->eof());
    QVERIFY(!control->hasCurrentRow());
    // At eof there is no current row, so the bound edit is emptied rather than left showing row 3.
    QCOMPARE(mId->text(), QString());
    // A move past eof is refused; a refused move emits no currentRowChanged, which the count below
    // relies on.
    QVERIFY_THROWS_EXCEPTION(Failure, control->moveNext());
    control->movePrevious();
    QCOMPARE(mId->text(), u"3"_s);

    control->moveFirst();
    control->movePrevious();
    QVERIFY(control->bof());
    QVERIFY(!control->hasCurrentRow());
    QVERIFY_THROWS_EXCEPTION(Failure, control->movePrevious());
    control->moveNext();
    QCOMPARE(mId->text(), u"1"_s);
    // Six moves succeeded: last, next to eof, previous, first, previous to bof and next; the two
    // refused moves emitted nothing.
    QCOMPARE(moved.count(), 6);
    QVERIFY_THROWS_EXCEPTION(Failure, control->value(u"No such field"_s));
}

void TestDataControl::movesOnAnEmptyTable()
{
    auto control = employees();
    QCOMPARE(control->recordCount(), 0);
    // With no rows, bof and eof are both true at once, so every move and every row operation below
    // is refused.
    QVERIFY(control->bof() && control->eof());
    QVERIFY(!control->hasCurrentRow());
    QVERIFY_THROWS_EXCEPTION(Failure, control->moveFirst());
    QVERIFY_THROWS_EXCEPTION(Failure, control->moveLast());
    QVERIFY_THROWS_EXCEPTION(Failure, control->moveNext());
    QVERIFY_THROWS_EXCEPTION(Failure, control->movePrevious());
    QVERIFY_THROWS_EXCEPTION(Failure, control->update());
    QVERIFY_THROWS_EXCEPTION(Failure, control->remove());
    QVERIFY_THROWS_EXCEPTION(Failure, control->value(u"id"_s));
}

void TestDataControl::findSearchesForwardAndMissesQuietly()
{
    auto control = employees();
    for (const char *id : {"10", "20", "30"})
        addEmployee(*control, QString::fromLatin1(id), QString::fromLatin1(id));
    control->refresh();

    // find takes a criterion of the form field=value and searches forward from the current row.
    control->find(u"id=20"_s);
    QCOMPARE(control->value(u"id"_s), u"20"_s);
    control->find(u"id=20"_s); // from the current row, which matches
    QCOMPARE(control->value(u"id"_s), u"20"_s);
    control->find(u"id=10"_s); // forward only: 10 lies behind
    // A miss is quiet: no exception, the control just ends at eof with no current row.
    QVERIFY(control->eof());
    QVERIFY(!control->hasCurrentRow());

    control->refresh();
    // The id is compared as a number, so 30.0 matches the stored 30.
    control->find(u"id=30.0"_s);
    QCOMPARE(control->value(u"id"_s), u"30"_s);
    control->refresh();
    // Each search starts from the first row, so a hit anywhere in the table would be found; 20.5
    // checks that a fraction between two ids does not round onto one.
    for (const QString &missing : {u"id=0"_s, u"id=-10"_s, u"id=25"_s, u"id=20.5"_s}) {
        control->moveFirst();
        control->find(missing);
        QVERIFY2(!control->hasCurrentRow(), qPrintable(missing));
    }
}

void TestDataControl::findRefusesABadCriterion()
{
    auto control = employees();
    addEmployee(*control, u"1"_s, u"One"_s);
    // An empty value, a non-number, trailing SQL, an unknown field, a criterion without "=", and
    // infinity are all refused with a Failure rather than a quiet miss.
    for (const QString &criterion : {u"id="_s, u"id=abc"_s, u"id=1; DROP TABLE x"_s,
                                     u"nosuchfield=1"_s, u"1"_s, u"id=inf"_s})
        QVERIFY_THROWS_EXCEPTION(Failure, control->find(criterion));
}

void TestDataControl::addNewThenUpdateWithNothingTyped()
{
    auto people = employees();
    people->addNew();
    QVERIFY(people->isNewRow());
    // An employee row with no id is refused, and the refresh shows nothing was stored.
    QVERIFY_THROWS_EXCEPTION(Failure, people->update());
    people->refresh();
    QCOMPARE(people->recordCount(), 0);

    DataControl credentials(*mDatabase, Schema::credentials());
    credentials.addNew();
    // The credentials schema accepts an all-empty row, so the store succeeds and reads back empty
    // uid and password.
    credentials.update();
    QCOMPARE(credentials.recordCount(), 1);
    QVERIFY(credentials.hasCurrentRow());
    QCOMPARE(credentials.value(u"uid"_s), QString());
    QCOMPARE(credentials.value(u"password"_s), QString());
}

void TestDataControl::wholeNumberIdIsEnforced_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("stored");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("letters") << u"abc"_s << false;
    QTest::newRow("fraction") << u"1.5"_s << false;
    QTest::newRow("exponent") << u"1e3"_s << false;
    // Id 7 is stored before each row runs, so this row tests a duplicate key.
    QTest::newRow("duplicate") << u"7"_s << false;
    QTest::newRow("injection") << u"8); DELETE FROM employeedetails; --"_s << false;
    QTest::newRow("new") << u"8"_s << true;
    QTest::newRow("negative") << u"-4"_s << false;
    QTest::newRow("zero") << u"0"_s << false;
    // The largest qint64 is accepted; one more overflows a 64-bit integer and is refused.
    QTest::newRow("the largest") << u"9223372036854775807"_s << true;
    QTest::newRow("past the largest") << u"9223372036854775808"_s << false;
}

void TestDataControl::wholeNumberIdIsEnforced()
{
    QFETCH(QString, id);
    QFETCH(bool, stored);
    auto control = employees();
    addEmployee(*control, u"7"_s, u"Seven"_s);

    if (stored) {
        addEmployee(*control, id, u"Other"_s);
        // The control stands on the row just stored, so its id reads back exactly as typed.
        QCOMPARE(control->value(u"id"_s), id);
    } else {
        QVERIFY_THROWS_EXCEPTION(Failure, addEmployee(*control, id, u"Other"_s));
    }
    control->refresh();
    // A refused add leaves only employee 7; an accepted one makes two.
    QCOMPARE(control->recordCount(), stored ? 2 : 1);
}

void TestDataControl::storesAreSeenByOthersOnlyAfterRefresh()
{
    auto writer = employees();
    auto reader = employees();
    addEmployee(*writer, u"1"_s, u"First"_s);
    // The reader was created before the store, and it keeps the rows it read until refresh.
    QCOMPARE(reader->recordCount(), 0);
    reader->refresh();
    QCOMPARE(reader->recordCount(), 1);
    QCOMPARE(reader->value(u"Full Name"_s), u"First"_s);

    // The writer still stands on the row it stored, so binding shows First and the update rewrites
    // that row.
    writer->bind(mName, u"Full Name"_s);
    mName->setText(u"Changed"_s);
    writer->update();
    // The reader's rows stay as read until its refresh, even after a second store.
    QCOMPARE(reader->value(u"Full Name"_s), u"First"_s);
    reader->refresh();
    QCOMPARE(reader->value(u"Full Name"_s), u"Changed"_s);
}

void TestDataControl::leavingAChangedRowStoresIt()
{
    auto control = employees();
    addEmployee(*control, u"1"_s, u"One"_s);
    addEmployee(*control, u"2"_s, u"Two"_s);
    control->refresh();
    control->bind(mName, u"Full Name"_s);
    mName->setText(u"One, renamed"_s);
    // Typing into a bound edit marks the row changed before any store.
    QVERIFY(control->isChanged());
    // Leaving the changed row stores it first, then shows row 2.
    control->moveNext();
    QCOMPARE(mName->text(), u"Two"_s);

    auto other = employees();
    // A new control reads the table and starts on row 1, where the renamed text now stands.
    QCOMPARE(other->value(u"Full Name"_s), u"One, renamed"_s);
}

void TestDataControl::aFieldChangedByAnotherIsNotOverwritten()
{
    auto control = employees();
    addEmployee(*control, u"1"_s, u"One"_s);
    auto first = employees();
    auto second = employees();
    QLineEdit firstName, secondName, secondContact;
    first->bind(&firstName, u"Full Name"_s);
    second->bind(&secondName, u"Full Name"_s);
    second->bind(&secondContact, u"Contact Number"_s);

    firstName.setText(u"Changed first"_s);
    first->update();
    secondName.setText(u"Changed second"_s);
    // second read One before first stored; its name edit would overwrite a field that has changed
    // since, so the store is refused and first's name stands.
    QVERIFY_THROWS_EXCEPTION(Failure, second->update());
    QCOMPARE(employees()->value(u"Full Name"_s), u"Changed first"_s);

    // Another field of the same row is stored, and leaves the name alone.
    second->refresh();
    secondContact.setText(u"98200 00000"_s);
    second->update();
    auto stored = employees();
    QCOMPARE(stored->value(u"Full Name"_s), u"Changed first"_s);
    QCOMPARE(stored->value(u"Contact Number"_s), u"98200 00000"_s);
}

// Two workstations that read the employee before either stored: each
// store writes its own field, and both stand.
void TestDataControl::differentFieldsOfOneEmployeeAreMerged()
{
    auto control = employees();
    addEmployee(*control, u"1"_s, u"One"_s);
    auto first = employees();
    auto second = employees();
    QLineEdit firstName, secondContact;
    first->bind(&firstName, u"Full Name"_s);
    second->bind(&secondContact, u"Contact Number"_s);

    firstName.setText(u"Changed first"_s);
    first->update();
    secondContact.setText(u"98200 00000"_s);
    // second read the row before first's store, but its store touches only Contact Number, which
    // first left alone, so it is not refused.
    second->update();
    auto stored = employees();
    QCOMPARE(stored->value(u"Full Name"_s), u"Changed first"_s);
    QCOMPARE(stored->value(u"Contact Number"_s), u"98200 00000"_s);
}

void TestDataControl::aStoreRefusedByAnotherUserSaysWhy_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("changed") << false;
    QTest::newRow("deleted") << true;
}

// Another workstation changes or deletes the row this control stands on:
// the store is refused with the reason, and the refused edit is gone, so
// that the next operation works on what the table holds now.
void TestDataControl::aStoreRefusedByAnotherUserSaysWhy()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, deleted);
    auto control = people(3);
    control->moveFirst();
    // control stands on row 2, the row the other workstation changes or deletes.
    control->moveNext();
    control->bind(mId, u"id"_s);
    control->bind(mName, u"Full Name"_s);

    // A second connection to the same database plays the other workstation.
    auto workstation = mDatabases.reopen(backend);
    DataControl other(*workstation, Schema::employees());
    // A new control starts on row 1, so one moveNext reaches row 2.
    other.moveNext();
    if (deleted) {
        other.remove();
    } else {
        // setValue writes the field without a bound edit.
        other.setValue(u"Full Name"_s, u"Their name"_s);
        other.update();
    }

    mName->setText(u"My name"_s);
    try {
        control->update();
        QFAIL("the store was not refused");
    } catch (const Failure &failure) {
        QCOMPARE(failure.kind(), deleted ? Failure::Kind::Deleted : Failure::Kind::Changed);
        QCOMPARE(failure.explanation(),
                 deleted ? u"Another user deleted this employee since you opened it."_s
                         : u"Another user changed this employee since you opened it; search "
                           "again to see their change."_s);
    }
    // After the refusal the control has no current row, no pending edit, and an emptied edit, so
    // nothing of the refused text remains.
    QVERIFY(!control->hasCurrentRow());
    QVERIFY(!control->isChanged());
    QCOMPARE(mName->text(), QString());

    control->moveNext();
    // The control resumes after row 1: with row 2 deleted the next row is 3, otherwise row 2 is
    // read again with their name.
    QCOMPARE(mId->text(), deleted ? u"3"_s : u"2"_s);
    QCOMPARE(mName->text(), deleted ? u"Person 3"_s : u"Their name"_s);
    // addNew empties the bound edits, so only id 4 is typed and the new row has no name.
    control->addNew();
    mId->setText(u"4"_s);
    control->update();
    DataControl stored(*workstation, Schema::employees());
    // Deleted leaves ids 1, 3 and 4, three rows; changed leaves 1 to 4, four rows.
    QCOMPARE(stored.recordCount(), deleted ? 3 : 4);
    // lookUpEmployee finds row 2 only if it still exists, and on a hit leaves the control on it,
    // so the name is read from that row.
    QVERIFY(lookUpEmployee(stored, u"2"_s) != deleted);
    if (!deleted)
        QCOMPARE(stored.value(u"Full Name"_s), u"Their name"_s);
}

// Neighbouring 17-digit ids are told apart, and an 18-digit id that is
// stored is found again.
void TestDataControl::longIdsAreFoundExactly()
{
    auto control = employees();
    // These ids lie above 2^53, so a comparison through a double could not tell 12345678901234567
    // from 12345678901234568; the last is the largest qint64.
    const QStringList ids{u"12345678901234568"_s, u"12345678901234567"_s,
                          u"123456789012345678"_s, u"9223372036854775807"_s};
    for (const QString &id : ids)
        addEmployee(*control, id, u"Person "_s + id);
    for (const QString &id : ids) {
        QVERIFY2(lookUpEmployee(*control, id), qPrintable(id));
        QCOMPARE(control->value(u"Full Name"_s), u"Person "_s + id);
    }
    // One past a stored id and a fraction between ids are both missed.
    QVERIFY(!lookUpEmployee(*control, u"12345678901234569"_s));
    QVERIFY(!lookUpEmployee(*control, u"12345678901234567.5"_s));
}

void TestDataControl::refreshDropsUnstoredChanges()
{
    auto control = employees();
    addEmployee(*control, u"1"_s, u"One"_s);
    control->bind(mName, u"Full Name"_s);
    mName->setText(u"Not stored"_s);
    // refresh throws away the typed text and shows the stored value again.
    control->refresh();
    QCOMPARE(mName->text(), u"One"_s);
    QVERIFY(!control->isChanged());
    // A new control confirms the database still holds One.
    QCOMPARE(employees()->value(u"Full Name"_s), u"One"_s);

    // Nothing was stored since the last read: the refresh takes the rows it
    // already has, and still drops what was typed and the row begun.
    mName->setText(u"Not stored either"_s);
    control->refresh();
    QCOMPARE(mName->text(), u"One"_s);
    control->addNew();
    mName->setText(u"Begun"_s);
    // The begun row is dropped as well: one row in this control and in a new one.
    control->refresh();
    QCOMPARE(control->recordCount(), 1);
    QCOMPARE(mName->text(), u"One"_s);
    QCOMPARE(employees()->recordCount(), 1);
}

void TestDataControl::anotherConnectionsStoreIsSeen_data()
{
    QTest::addColumn<bool>("bySql");
    QTest::newRow("another workstation") << false;
    QTest::newRow("another program") << true;
}

// Another workstation (or, on SQLite, another program) changes, deletes and
// adds employees: the next search sees all of it, and every control on the
// table sees it at its next refresh.
void TestDataControl::anotherConnectionsStoreIsSeen()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, bySql);
    if (bySql && backend == u"postgresql")
        QSKIP("On PostgreSQL the program's own stores mark the database as changed");
    auto control = people(3);
    auto sibling = employees();
    // The control reads the table and stands on row 2 before the other writer acts.
    QVERIFY(lookUpEmployee(*control, u"2"_s));

    if (bySql) {
        // OtherConnection opens the database file directly, outside this program's Database, so
        // nothing it writes is reported to the controls.
        OtherConnection other(mDatabases.location(backend));
        other.exec(u"UPDATE employeedetails SET \"Full Name\" = 'Theirs' WHERE id = 2"_s);
        other.exec(u"DELETE FROM employeedetails WHERE id = 3"_s);
        other.exec(u"INSERT INTO employeedetails (id, \"Full Name\") VALUES (4, 'Four')"_s);
    } else {
        auto workstation = mDatabases.reopen(backend);
        DataControl other(*workstation, Schema::employees());
        QVERIFY(lookUpEmployee(other, u"2"_s));
        other.setValue(u"Full Name"_s, u"Theirs"_s);
        other.update();
        QVERIFY(lookUpEmployee(other, u"3"_s));
        other.remove();
        addEmployee(other, u"4"_s, u"Four"_s);
    }

    // A search sees every change without a refresh: 2 renamed, 3 gone, 4 added.
    QVERIFY(lookUpEmployee(*control, u"2"_s));
    QCOMPARE(control->value(u"Full Name"_s), u"Theirs"_s);
    QVERIFY(!lookUpEmployee(*control, u"3"_s));
    QVERIFY(lookUpEmployee(*control, u"4"_s));
    QCOMPARE(control->value(u"Full Name"_s), u"Four"_s);
    const QStringList now{u"Person 1"_s, u"Theirs"_s, u"Four"_s};
    // sibling has not refreshed, so it still holds the three names it first read.
    QCOMPARE(names(*sibling), (QStringList{u"Person 1"_s, u"Person 2"_s, u"Person 3"_s}));
    sibling->refresh();
    QCOMPARE(names(*sibling), now);
    // A control created now sees the same rows as the refreshed sibling.
    QCOMPARE(names(*employees()), now);
}

// Stores through this connection reach the rows the controls share; a store
// made after another workstation's must not hide that one.
void TestDataControl::sharedRowsFollowEveryStore()
{
    QFETCH_GLOBAL(QString, backend);
    auto mine = people(5);
    auto reader = employees();
    const QStringList before = names(*reader);
    QCOMPARE(before.size(), 5);

    auto workstation = mDatabases.reopen(backend);
    DataControl theirs(*workstation, Schema::employees());
    // theirs stores first, so mine's later stores must not hide its change to row 5.
    QVERIFY(lookUpEmployee(theirs, u"5"_s));
    theirs.setValue(u"Full Name"_s, u"Their five"_s);
    theirs.update();

    // mine renames row 1, then moves on to row 3 and deletes it.
    mine->moveFirst();
    mine->setValue(u"Full Name"_s, u"My one"_s);
    mine->update();
    mine->moveNext();
    mine->moveNext();
    mine->remove();
    // The table now holds My one, Person 2, Person 4, Their five and Person 6.
    addEmployee(*mine, u"6"_s, u"Person 6"_s);

    // The reader has not refreshed, so it still lists the five names it first read.
    QCOMPARE(names(*reader), before);
    reader->refresh();
    const QStringList now{u"My one"_s, u"Person 2"_s, u"Person 4"_s, u"Their five"_s,
                          u"Person 6"_s};
    QCOMPARE(names(*reader), now);
    QCOMPARE(names(*employees()), now);
    // Once nothing else is stored, the shared rows keep following this
    // connection's stores.
    reader->moveFirst();
    reader->setValue(u"Full Name"_s, u"Read one"_s);
    reader->update();
    mine->refresh();
    // A store made by a control that has refreshed reaches mine at its own refresh.
    QCOMPARE(names(*mine).first(), u"Read one"_s);
}

// A control over the last row reads that row alone, follows what the
// whole-table controls of its connection store and delete, and leaves their
// shared rows whole; it only reads.
void TestDataControl::lastRowControlHoldsTheLatestAlone()
{
    auto all = people(5);
    // LastOnly limits this control to the table's last row.
    DataControl last(*mDatabase, Schema::employees(), nullptr, TableRows::LastOnly);
    QCOMPARE(last.recordCount(), 1);
    QCOMPARE(names(last), QStringList{u"Person 5"_s});

    addEmployee(*all, u"6"_s, u"Person 6"_s);
    // The control reads only at refresh, so Person 6 is not seen yet.
    QCOMPARE(names(last), QStringList{u"Person 5"_s});
    last.refresh();
    QCOMPARE(names(last), QStringList{u"Person 6"_s});
    // The whole-table rows still hold all six after the last-row control refreshed.
    QCOMPARE(names(*employees()).size(), 6);

    all->moveLast();
    // moveLast then remove deletes Person 6, so Person 5 is last again.
    all->remove();
    last.refresh();
    QCOMPARE(names(last), QStringList{u"Person 5"_s});
    QCOMPARE(names(*employees()).size(), 5);
    // The last-row control only reads, so beginning a new row is refused.
    QVERIFY_THROWS_EXCEPTION(Failure, last.addNew());
}

// A write transaction that no data control describes, as a pay run or a
// restore makes, or one that changed more rows than its store describes:
// every control reads the table again at its next refresh.
void TestDataControl::aWriteNoControlDescribesIsSeen()
{
    auto control = employees();
    addEmployee(*control, u"1"_s, u"One"_s);
    addEmployee(*control, u"2"_s, u"Two"_s);
    auto other = employees();
    // Raw SQL inside a write transaction changes row 2 without telling any control what it wrote.
    mDatabase->inWriteTransaction([&] {
        runSql(mDatabase->connection(),
               u"UPDATE employeedetails SET \"Full Name\" = ? WHERE id = ?"_s,
               {u"Renamed"_s, 2});
    });
    // Until its refresh other shows the names it read before the write.
    QCOMPARE(names(*other), (QStringList{u"One"_s, u"Two"_s}));
    other->refresh();
    QCOMPARE(names(*other), (QStringList{u"One"_s, u"Renamed"_s}));
    // A search reads the change at once, without a refresh.
    QVERIFY(lookUpEmployee(*control, u"2"_s));
    QCOMPARE(control->value(u"Full Name"_s), u"Renamed"_s);

    // The shared rows are current; the store says it changed row 1 (its key
    // is 1 in a new table), but its transaction changed row 2 as well.
    other->refresh();
    // Builds the row the store reports: every field from other's row 1, except the new name.
    PackedRow::Builder one(int(Schema::employees().fields.size()));
    for (const QString &field : Schema::employees().fields)
        one.add(field == u"Full Name" ? u"Both one"_s : other->value(field));
    const QString update = u"UPDATE employeedetails SET \"Full Name\" = ? WHERE id = ?"_s;
    const WriteMarks marks = mDatabase->inWriteTransaction([&] {
        runSql(mDatabase->connection(), update, {u"Both one"_s, 1});
        runSql(mDatabase->connection(), update, {u"Both two"_s, 2});
    });
    // The report describes only row 1, yet the transaction also changed row 2; the refresh after
    // it must still show Both two.
    SharedTables::of(*mDatabase).written(marks, Schema::employees(), 1, one.finish(1), 1);
    other->refresh();
    QCOMPARE(names(*other), (QStringList{u"Both one"_s, u"Both two"_s}));
}

// One control's pending row and unstored edits are its own: the other
// controls on the table see neither, whatever they do, and the stores of
// the others leave them as they are.
void TestDataControl::twoControlsOnOneTableStayIndependent()
{
    auto first = employees();
    auto second = employees();
    addEmployee(*first, u"1"_s, u"One"_s);
    addEmployee(*first, u"2"_s, u"Two"_s);
    second->refresh();
    first->moveFirst();
    first->bind(mName, u"Full Name"_s);
    mName->setText(u"Typed, not stored"_s);
    // second begins a new row with id 3; it is not stored until update.
    second->addNew();
    second->setValue(u"id"_s, u"3"_s);
    second->setValue(u"Full Name"_s, u"Pending"_s);

    QCOMPARE(first->recordCount(), 2);
    // The pending row is not counted, even in the control that holds it.
    QCOMPARE(second->recordCount(), 2);
    QCOMPARE(second->value(u"Full Name"_s), u"Pending"_s);
    auto third = employees();
    QCOMPARE(names(*third), (QStringList{u"One"_s, u"Two"_s}));
    // A control created now sees neither first's typed text nor second's pending row.
    QVERIFY(!lookUpEmployee(*third, u"3"_s));

    second->update();
    third->refresh();
    QCOMPARE(names(*third), (QStringList{u"One"_s, u"Two"_s, u"Pending"_s}));
    QCOMPARE(first->recordCount(), 2);
    // second's store leaves first's rows and its typed edit as they were.
    QCOMPARE(mName->text(), u"Typed, not stored"_s);
    QVERIFY(first->isChanged());
    first->refresh();
    QCOMPARE(mName->text(), u"One"_s);
    // Only refresh drops first's edit and takes the third row.
    QCOMPARE(first->recordCount(), 3);
}

// The first read of a table may be long, so the application is told; a
// refresh with nothing stored since reads nothing and says nothing.
void TestDataControl::onlyReadingTheTableSaysItIsBusy()
{
    QList<bool> told;
    // The handler records each notice, true when busy begins and false when it ends.
    BusyNotice::setHandler([&told](bool busy) { told << busy; });
    // The guard removes the handler at the end of the test, even if a check fails.
    const auto forget = qScopeGuard([] { BusyNotice::setHandler({}); });
    auto control = employees();
    // Creating the first control reads the table and sends one true then one false.
    QCOMPARE(told, (QList<bool>{true, false}));
    told.clear();
    control->refresh();
    auto other = employees();
    // Neither a refresh with nothing stored since nor a new control reads the table, so no notice
    // is sent.
    QVERIFY(told.isEmpty());
}

void TestDataControl::unstoredNewRowIsDropped_data()
{
    // 0 refreshes, 1 moves, 2 begins another new row, 3 searches.
    QTest::addColumn<int>("leaveBy");
    QTest::newRow("refresh") << 0;
    QTest::newRow("move") << 1;
    QTest::newRow("another addNew") << 2;
    QTest::newRow("find") << 3;
}

void TestDataControl::unstoredNewRowIsDropped()
{
    QFETCH(int, leaveBy);
    auto control = employees();
    addEmployee(*control, u"1"_s, u"One"_s);
    control->bind(mId, u"id"_s);
    control->addNew();
    // addNew empties the bound edit, so only the typed 2 would be stored.
    QCOMPARE(mId->text(), QString());
    mId->setText(u"2"_s);
    switch (leaveBy) {
    case 0: control->refresh(); break;
    case 1: control->moveFirst(); break;
    case 2: control->addNew(); break;
    // The search does not find the pending id 2, since that row was never stored.
    case 3: control->find(u"id=2"_s); break;
    }
    // Every way of leaving drops the unstored row, in this control and in the database.
    QCOMPARE(control->recordCount(), 1);
    QCOMPARE(employees()->recordCount(), 1);
}

void TestDataControl::displayOnlyClearIsNeverStored()
{
    auto control = employees();
    addEmployee(*control, u"1"_s, u"One"_s);
    addEmployee(*control, u"2"_s, u"Two"_s);
    control->refresh();
    control->bind(mId, u"id"_s);
    control->bind(mName, u"Full Name"_s);
    // Clearing the display empties the edits without marking the row changed.
    control->clearBoundDisplay();
    QCOMPARE(mName->text(), QString());
    QVERIFY(!control->isChanged());
    control->moveNext();
    // Since nothing counted as changed, neither the move nor the update stores the empty text.
    control->update();
    auto other = employees();
    QCOMPARE(other->value(u"Full Name"_s), u"One"_s);
    other->moveNext();
    QCOMPARE(other->value(u"Full Name"_s), u"Two"_s);
}

void TestDataControl::deleteRemovesTheRowAtOnce()
{
    auto control = employees();
    for (int id = 1; id <= 3; ++id)
        addEmployee(*control, QString::number(id), QString::number(id));
    control->refresh();
    control->bind(mId, u"id"_s);
    control->moveNext();
    control->remove();
    // After remove no current row is left, and a second remove is refused.
    QVERIFY(!control->hasCurrentRow());
    QCOMPARE(control->recordCount(), 2);
    QCOMPARE(employees()->recordCount(), 2);
    QVERIFY_THROWS_EXCEPTION(Failure, control->remove());
    control->moveNext();
    // The control stays at the removed row's place, so moveNext reaches row 3.
    QCOMPARE(mId->text(), u"3"_s);

    control->remove();
    control->movePrevious();
    // Removing row 3 leaves the place past row 1, so movePrevious reaches it.
    QCOMPARE(mId->text(), u"1"_s);
}

void TestDataControl::rowsKeepTheOrderTheyWereAdded()
{
    auto control = employees();
    // Ids added as 30, 10, 20 come back in that order, not sorted by id.
    for (const char *id : {"30", "10", "20"})
        addEmployee(*control, QString::fromLatin1(id), QString());
    control->refresh();
    control->moveNext();
    control->remove();
    // With 10 removed, id 5 is added after 20.
    addEmployee(*control, u"5"_s, QString());

    auto other = employees();
    QStringList order;
    // other starts on the first row, so the loop reads every id in table order.
    for (; !other->eof(); other->moveNext())
        order << other->value(u"id"_s);
    QCOMPARE(order, (QStringList{u"30"_s, u"20"_s, u"5"_s}));
}

void TestDataControl::textComesBackExactly()
{
    // Quotes with SQL, text that looks like a query, non-Latin script, edge blanks, newline and
    // tab, and 10000 characters must all come back unchanged.
    const QStringList texts{
        u"O'Brien \"Jr\"; DROP TABLE employeedetails; --"_s,
        u"SELECT * FROM uidpasstable WHERE 1=1 OR ''=''"_s,
        u"राम कुमार – Ünïcödé 名前"_s,
        u"  leading and trailing blanks  "_s,
        u"line one\nline two\ttab"_s,
        QString(10000, u'x'),
    };
    auto control = employees();
    control->bind(mName, u"Full Name"_s);
    QLineEdit address;
    control->bind(&address, u"Address"_s);
    int id = 0;
    for (const QString &text : texts) {
        // Each pass begins a new row, so the previous text is stored in its own row.
        control->addNew();
        control->bind(mId, u"id"_s);
        mId->setText(QString::number(++id));
        mName->setText(text);
        address.setText(text);
        control->update();
    }
    auto other = employees();
    // other starts on row 1 and steps on, in the order the texts were stored.
    for (const QString &text : texts) {
        QCOMPARE(other->value(u"Full Name"_s), text);
        QCOMPARE(other->value(u"Address"_s), text);
        other->moveNext();
    }
}

// The typed employee that code without windows reads: each field from the
// column of its name, the text as stored, the id and pay as read.
void TestDataControl::anEmployeeReadsEveryFieldAsStored()
{
    // A RowStore works without widgets: values go in by setValue.
    RowStore store(*mDatabase, Schema::employees());
    store.addNew();
    const QStringList &fields = Schema::employees().fields;
    QStringList texts;
    for (const QString &field : fields)
        texts << (field == u"id"_s ? u"7"_s : field + u" of seven"_s);
    // 25000.5 rupees is 2500050 paise, which basicPayAmount must give.
    texts[fields.indexOf(u"Salary (Basic Pay)"_s)] = u"25000.5"_s;
    // A grade pay that is not a number gives an empty amount rather than a failure.
    texts[fields.indexOf(u"Grade Pay"_s)] = u"n/a"_s;
    for (int field = 0; field < fields.size(); ++field)
        store.setValue(fields.at(field), texts.at(field));
    // Read from the new row before it is stored, to check the unstored row yields the same
    // employee.
    const Employee typed = currentEmployee(store);
    store.update();

    const Employee stored = employeeAt(store, 0);
    // row() gives every field in schema order, the same for the stored and the unstored employee.
    QCOMPARE(stored.row(), texts);
    QCOMPARE(typed.row(), texts);
    QCOMPARE(stored.name, u"Full Name of seven"_s);
    QCOMPARE(stored.aadhaarNumber, u"Adhar Number of seven"_s);
    QCOMPARE(stored.designation, u"Designation of seven"_s);
    QCOMPARE(stored.marksheet, u"Marksheet of seven"_s);
    QCOMPARE(stored.wholeId().value_or(0), qint64(7));
    QVERIFY(stored.basicPayAmount() == Money::fromPaise(2500050));
    QVERIFY(!stored.gradePayAmount());
    store.moveBeforeFirst();
    // With no current row, reading the current employee throws.
    QVERIFY_THROWS_EXCEPTION(Failure, currentEmployee(store));
}

// A right a store takes beside its table's (the accounts an Administrator
// manages) refuses a session without it at once, and again at the store
// when the session changed since: nothing is stored.
void TestDataControl::aStoresOwnRightIsAskedAtEveryStore()
{
    const QString refusal = u"Your role (Records) does not allow you to manage the users."_s;
    // Returns the explanation only for a NotAllowed failure; any other failure, or none, gives an
    // empty string.
    auto whyRefused = [](const std::function<void()> &work) {
        try {
            work();
        } catch (const Failure &failure) {
            return failure.kind() == Failure::Kind::NotAllowed ? failure.explanation() : QString();
        }
        return QString();
    };
    Rights::beginSession(u"clerk"_s, Role::Records);
    RowStore refused(*mDatabase, Schema::users());
    // The right is checked when it is required, so the Records clerk is refused at once.
    QCOMPARE(whyRefused([&] { refused.requireToStore(Right::ManageUsers); }), refusal);

    Rights::beginSession(u"boss"_s, Role::Administrator);
    RowStore users(*mDatabase, Schema::users());
    users.requireToStore(Right::ManageUsers);
    users.addNew();
    users.setValue(u"uid"_s, u"meera"_s);
    // The session changes after the row was begun, so the right is checked again at the store.
    Rights::beginSession(u"clerk"_s, Role::Records);
    QCOMPARE(whyRefused([&] { users.update(); }), refusal);
    Rights::clearSession();
    // A new store on the users table finds no rows: the refused account was not stored.
    QCOMPARE(RowStore(*mDatabase, Schema::users()).recordCount(), 0);
}

void TestDataControl::gridShowsTheRowsWithoutTheKey()
{
    auto control = employees();
    // The grid follows the control, so its rows change as the control stores and deletes.
    RowsModel grid(control.get());
    addEmployee(*control, u"1"_s, u"One"_s);
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.columnCount(), Schema::employees().fields.size());
    // Columns follow the schema fields in order, starting with id.
    QCOMPARE(grid.headerData(0, Qt::Horizontal).toString(), u"id"_s);
    QCOMPARE(grid.headerData(5, Qt::Horizontal).toString(), u"Salary (Basic Pay)"_s);
    QCOMPARE(grid.index(0, 1).data().toString(), u"One"_s);

    addEmployee(*control, u"2"_s, u"Two"_s);
    // The control stands on row 2 after the add, so remove deletes it and the grid drops to one
    // row at once.
    control->remove();
    QCOMPARE(grid.rowCount(), 1);
    control->refresh();
    // The refresh shows the same single row the grid already holds.
    QCOMPARE(grid.rowCount(), 1);
}

// Builds main, which runs every test slot, and each runs once for each backend row.
QTEST_MAIN(TestDataControl)
#include "tst_datacontrol.moc"
