// The change history read a page at a time along its indexes gives the
// rows, and the count, that a reading of the whole table would: newest change
// first, each change whole and in the order written, under every filter.
// Once per backend.

#include "changehistory.h"
#include "database.h"
#include "historypages.h"
#include "schema.h"
#include "sqldialect.h"
#include "sqlrun.h"
#include "testdatabases.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace corvane;
using corvane::testing::TestDatabases;

// Registered so HistoryFilter can serve as a column of test data.
Q_DECLARE_METATYPE(corvane::HistoryFilter)

namespace {

const TableSchema &history()
{
    return Schema::changeHistory();
}

// Index of a named field in history().fields; every row's fields list follows that order, so this
// index picks one value out of a row.
int column(const char16_t *field)
{
    return history().fieldIndex(QString::fromUtf16(field));
}

// Changes over three days, several in the same second: employees added (one
// line), changed (three lines) and paid (one line), by two users.
void fill(const Database &database)
{
    const QSqlDatabase db = database.connection();
    QStringList names;
    for (const QString &field : history().fields)
        names << quotedName(db, field);
    // One placeholder per field in schema order; the twelve values bound in row below must follow
    // that same order.
    const QString insert = u"INSERT INTO change_history (%1) VALUES (%2)"_s.arg(
        names.join(u", "_s), QStringList(names.size(), u"?"_s).join(u", "_s));
    const QDateTime start(QDate(2027, 3, 1), QTime(9, 0), Qt::UTC);
    database.inWriteTransaction([&] {
        for (int change = 0; change < 240; ++change) {
            // change / 3 gives three changes per time, each time 30 minutes after the one before:
            // changes 0 to 2 share the start, 3 to 5 come 30 minutes later; 240 changes make 80
            // times over 39.5 hours, across three calendar days.
            const QString time = start.addSecs(qint64(change / 3) * 1800).toString(Qt::ISODate);
            // Every fourth change is by "Head Clerk", the rest by "office"; the employee cycles
            // through 1 to 9.
            const QString user = change % 4 == 0 ? u"Head Clerk"_s : u"office"_s;
            const QString employee = QString::number(1 + change % 9);
            auto row = [&](const QString &table, const QString &record, const QString &action,
                           const QString &field, const QString &value) {
                runSql(db, insert, {time, user, u"desk"_s, table, record, action, field, u""_s,
                                    value, u""_s, u""_s, employee});
            };
            // change % 3 picks the kind: 0 gives one "added" employee row with an empty field, 1
            // three "changed" rows of one employee, and 2 one "added" payment row keyed by the
            // change number. Each time thus holds changes of 1, 3 and 1 rows.
            switch (change % 3) {
            case 0:
                row(Schema::employees().name, employee, u"added"_s, u""_s, u"{}"_s);
                break;
            case 1:
                for (const QString &field : {u"Full Name"_s, u"Address"_s, u"Salary (Basic Pay)"_s})
                    row(Schema::employees().name, employee, u"changed"_s, field,
                        QString::number(change));
                break;
            default:
                row(Schema::payments().name, QString::number(change), u"added"_s, u""_s, u"{}"_s);
            }
        }
    });
}

// Rows belong to one change when time, table, record and action all agree; at one time fill's
// three changes differ in action or table, so only the three "changed" rows group together.
bool sameChange(const HistoryChain::Row &a, const HistoryChain::Row &b)
{
    for (const char16_t *field : {u"time", u"table", u"record", u"action"})
        if (a.fields.at(column(field)) != b.fields.at(column(field)))
            return false;
    return true;
}

// Mirrors the filter in plain code: employee exact; user a case-insensitive substring, where an
// empty user matches every row because contains of an empty string is true; field likewise, but
// for a row with an empty field, such as an "added" one, against every field of its table; time
// from inclusive, before exclusive.
bool matches(const HistoryChain::Row &row, const HistoryFilter &filter)
{
    const QStringList &f = row.fields;
    if (!filter.employee.isEmpty() && f.at(column(u"employee")) != filter.employee)
        return false;
    if (!f.at(column(u"user")).contains(filter.user, Qt::CaseInsensitive))
        return false;
    const QString field = f.at(column(u"field"));
    if (!filter.field.isEmpty()) {
        const QStringList named = field.isEmpty() ? Schema::fieldsOf(f.at(column(u"table")))
                                                  : QStringList{field};
        if (!std::any_of(named.cbegin(), named.cend(), [&](const QString &name) {
                return !name.isEmpty() && name.contains(filter.field, Qt::CaseInsensitive);
            }))
            return false;
    }
    const QString time = f.at(column(u"time"));
    // Plain string comparison orders these times correctly because stored times and bounds share
    // the same UTC ISO layout.
    return (filter.fromUtc.isEmpty() || time >= filter.fromUtc)
           && (filter.beforeUtc.isEmpty() || time < filter.beforeUtc);
}

// What the pages must give: every matching row, the newest change first and
// each change's rows in the order stored.
QList<qint64> expectedKeys(const Database &database, const HistoryFilter &filter)
{
    QList<HistoryChain::Row> rows;
    // Every row in storage order by the dialect's order key, which also becomes the row's key.
    QSqlQuery query = runSql(database.connection(), u"SELECT %1, * FROM change_history ORDER BY %1"_s.arg(
                                                        database.dialect().orderKey()));
    while (query.next()) {
        HistoryChain::Row row{query.value(0).toLongLong(), {}};
        for (const QString &field : history().fields)
            row.fields << query.value(field).toString();
        if (matches(row, filter))
            rows << row;
    }
    // The sort is stable, so rows of equal time keep storage order and each change's rows stay
    // adjacent for the grouping below.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a.fields.at(column(u"time")) > b.fields.at(column(u"time"));
    });
    // Within one time: changes newest first, each change's rows oldest first.
    QList<qint64> keys;
    // For each run of equal times, a new group is prepended whenever a row starts a new change, so
    // the last-stored change comes first while rows inside a change keep storage order. Example:
    // stored added a, changed b1 b2 b3, payment c give c, b1, b2, b3, a.
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype end = first;
        while (end < rows.size() && rows.at(end).fields.at(column(u"time"))
                                        == rows.at(first).fields.at(column(u"time")))
            ++end;
        QList<QList<qint64>> changes;
        for (qsizetype row = first; row < end; ++row) {
            // changes is empty only on the run's first row, so rows.at(row - 1) is read only when
            // row > first.
            if (changes.isEmpty() || !sameChange(rows.at(row - 1), rows.at(row)))
                changes.prepend({});
            changes.first() << rows.at(row).key;
        }
        for (const QList<qint64> &change : std::as_const(changes))
            keys << change;
        first = end;
    }
    return keys;
}

} // namespace

class TestHistoryPages : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs once for each backend TestDatabases lists, and init opens a fresh database
    // on it.
    void initTestCase_data();
    void init();
    void cleanup();

    void pagesGiveWhatAWholeReadingWould_data();
    void pagesGiveWhatAWholeReadingWould();
    void aChangeIsNeverParted();
    void earlierHistoryLearnsItsEmployees();

private:
    TestDatabases mDatabases;
    std::unique_ptr<Database> mDatabase;
};

void TestHistoryPages::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : TestDatabases::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestHistoryPages::init()
{
    QFETCH_GLOBAL(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    mDatabase = mDatabases.openFresh(backend);
}

void TestHistoryPages::cleanup()
{
    mDatabase.reset();
}

void TestHistoryPages::pagesGiveWhatAWholeReadingWould_data()
{
    QTest::addColumn<HistoryFilter>("filter");
    QTest::addColumn<int>("pageRows");
    // fill stores 80 + 240 + 80 = 400 rows; 37 does not divide 400, so the last page is short.
    QTest::newRow("everything") << HistoryFilter{} << 37;
    QTest::newRow("one employee") << HistoryFilter{u"7"_s} << 5;
    // Lower-case "head c" matches "Head Clerk" only because user matching ignores case.
    QTest::newRow("a user, part of it in other capitals")
        << HistoryFilter{{}, u"head c"_s} << 11;
    // "ADDRESS" matches the changed Address rows and also the employees' "added" rows, whose empty
    // field stands for every field of their table.
    QTest::newRow("a field, also inside rows added") << HistoryFilter{{}, {}, u"ADDRESS"_s} << 20;
    // No row names "final sal" itself; the row's name expects only the payments' "added" rows,
    // through their table's fields, to match.
    QTest::newRow("a payment's field: payments added only")
        << HistoryFilter{{}, {}, u"final sal"_s} << 50;
    // One whole UTC day: its midnight is included, the next midnight is not.
    QTest::newRow("a day") << HistoryFilter{{}, {}, {}, u"2027-03-02T00:00:00Z"_s,
                                            u"2027-03-03T00:00:00Z"_s}
                           << 13;
    // Every part at once; "OFF" matches "office" regardless of case.
    QTest::newRow("everything at once")
        << HistoryFilter{u"3"_s, u"OFF"_s, u"name"_s, u"2027-03-01T12:00:00Z"_s, {}} << 2;
    // Filters that match nothing: count is 0, and the pages end at once with nothing read.
    QTest::newRow("a user nobody is") << HistoryFilter{{}, u"nobody"_s} << 10;
    QTest::newRow("a field no table has") << HistoryFilter{{}, {}, u"colour"_s} << 10;
}

void TestHistoryPages::pagesGiveWhatAWholeReadingWould()
{
    QFETCH(HistoryFilter, filter);
    QFETCH(int, pageRows);
    fill(*mDatabase);
    const QList<qint64> expected = expectedKeys(*mDatabase, filter);

    HistoryPages pages(*mDatabase, HistoryTerms::read(*mDatabase), filter);
    // The count must be right before any page is read.
    QCOMPARE(pages.count(), expected.size());
    QList<qint64> read;
    while (!pages.atEnd()) {
        const QList<HistoryChain::Row> page = pages.next(pageRows);
        // A page may exceed pageRows, since a change is kept whole, but may fall short only when
        // it is the last page.
        QVERIFY(page.size() >= pageRows || pages.atEnd());
        for (const HistoryChain::Row &row : page)
            read << row.key;
    }
    QCOMPARE(read, expected);
}

// A change of three fields read a page of two rows at a time comes whole.
void TestHistoryPages::aChangeIsNeverParted()
{
    fill(*mDatabase);
    // Employee 2 gets "changed" changes of three rows; with pages of two, each such row's page
    // must still hold all three rows of its change, so a page grows past the two asked for.
    HistoryPages pages(*mDatabase, HistoryTerms::read(*mDatabase), {u"2"_s});
    while (!pages.atEnd()) {
        const QList<HistoryChain::Row> page = pages.next(2);
        for (const HistoryChain::Row &row : page)
            if (row.fields.at(column(u"action")) == u"changed")
                QCOMPARE(std::count_if(page.cbegin(), page.cend(),
                                       [&](const auto &other) { return sameChange(row, other); }),
                         3);
    }
}

// A history kept before it named employees learns them at start: an
// employee's rows its id, a payment's rows the last eid recorded for the
// payment (the old value when it was deleted); and its indexes are added.
void TestHistoryPages::earlierHistoryLearnsItsEmployees()
{
    QFETCH_GLOBAL(QString, backend);
    // The test's own connection is closed so that another connection can take the table back to
    // its older layout, without the employee column and its index.
    mDatabase.reset();
    {
        testing::OtherConnection earlier(mDatabases.location(backend));
        earlier.exec(u"DROP INDEX corvane_history_employee"_s);
        earlier.exec(u"ALTER TABLE change_history DROP COLUMN \"employee\""_s);
        // The old value is '4' on every row. Record 5 is an employee, giving 5; payment 9's added
        // eid " 3 " gives 3, and its later change repeats that 3; payment 10 gives 4, and its
        // deletion, with an empty new value, the old 4; payment 11 records no eid and gets none.
        const char *rows[][5] = {
            {"employeedetails", "5", "changed", "Full Name", ""},
            {"Payements_record", "9", "added", "eid", " 3 "},
            {"Payements_record", "9", "changed", "final salary", ""},
            {"Payements_record", "10", "added", "eid", "4"},
            {"Payements_record", "10", "deleted", "eid", ""},
            {"Payements_record", "11", "added", "final salary", ""},
        };
        for (const auto &row : rows)
            earlier.exec(u"INSERT INTO change_history (\"time\", \"user\", \"table\", \"record\", "
                         "\"action\", \"field\", \"old value\", \"new value\") VALUES "
                         "('2024-05-01T10:00:00Z', 'office', '%1', '%2', '%3', '%4', '4', '%5')"_s
                             .arg(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]),
                                  QString::fromLatin1(row[2]), QString::fromLatin1(row[3]),
                                  QString::fromLatin1(row[4])));
    }
    // Opening the database again is what adds the employee column back, fills it from these rows
    // and recreates its index.
    mDatabase = Database::open(mDatabases.location(backend));
    QSqlQuery query = runSql(mDatabase->connection(),
                             u"SELECT \"employee\" FROM change_history ORDER BY %1"_s.arg(
                                 mDatabase->dialect().orderKey()));
    QStringList employees;
    while (query.next())
        employees << query.value(0).toString();
    QCOMPARE(employees, (QStringList{u"5"_s, u"3"_s, u"3"_s, u"4"_s, u"4"_s, u""_s}));
    QVERIFY(mDatabase->dialect().hasIndex(mDatabase->connection(), u"corvane_history_employee"_s));
}

QTEST_GUILESS_MAIN(TestHistoryPages)
#include "tst_historypages.moc"
