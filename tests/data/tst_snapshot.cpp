// A snapshot's own changes over shared rows, against a plain list of rows
// put through the same edits: positions, keys, searches and packing.

#include "snapshot.h"
#include "storedrows.h"

#include <QTest>

#include <random>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Two fields: an id (the indexed whole number) and a name.
struct Row
{
    qint64 key;
    QString id;
    QString name;
};

PackedRow packed(const Row &row)
{
    PackedRow::Builder builder(2);
    builder.add(row.id);
    builder.add(row.name);
    return builder.finish(row.key);
}

std::shared_ptr<const StoredRows> stored(const QList<Row> &rows)
{
    StoredRows::Builder builder(2, 0);
    for (const Row &row : rows) {
        builder.add(row.id);
        builder.add(row.name);
        builder.finishRow(row.key);
    }
    return builder.finish();
}

} // namespace

class TestSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void editsMatchAPlainList_data();
    void editsMatchAPlainList();
    void findSkipsWhatThisSnapshotChanged();

private:
    void compare(const Snapshot &snapshot, const QList<Row> &expected);
};

void TestSnapshot::compare(const Snapshot &snapshot, const QList<Row> &expected)
{
    QCOMPARE(snapshot.size(), expected.size());
    for (int index = 0; index < expected.size(); ++index) {
        const RowView row = snapshot.at(index);
        QCOMPARE(row.key(), expected.at(index).key);
        QCOMPARE(row.text(0), expected.at(index).id);
        QCOMPARE(row.text(1), expected.at(index).name);
    }
}

void TestSnapshot::editsMatchAPlainList_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<uint>("seed");
    QTest::newRow("empty") << 0 << 1u;
    QTest::newRow("one") << 1 << 2u;
    QTest::newRow("few") << 7 << 3u;
    QTest::newRow("many") << 300 << 4u;
}

// Replaces, removes, appends, puts and removes by key at random; after each
// edit every row and a search for every id agree with the plain list, and
// the copy taken before the edits is left as it was.
void TestSnapshot::editsMatchAPlainList()
{
    QFETCH(int, rows);
    QFETCH(uint, seed);
    QList<Row> expected;
    for (int row = 0; row < rows; ++row)
        expected.append({10 * (row + 1), QString::number(row * 3), u"Person %1"_s.arg(row)});
    const QList<Row> original = expected;
    const Snapshot before(stored(expected));
    Snapshot snapshot = before;
    qint64 nextKey = 10 * (rows + 1);
    int nextId = rows * 3;

    std::mt19937 random(seed);
    const auto below = [&random](int limit) {
        return std::uniform_int_distribution<int>(0, limit - 1)(random);
    };
    for (int step = 0; step < 400; ++step) {
        const int action = below(5);
        if (expected.isEmpty() || action == 0) {
            const Row row{nextKey, QString::number(nextId), u"New %1"_s.arg(step)};
            nextKey += 10;
            nextId += 3;
            if (below(2))
                snapshot.append(packed(row));
            else
                QVERIFY(snapshot.put(packed(row)));
            expected.append(row);
        } else if (action == 1) {
            const int index = below(int(expected.size()));
            snapshot.removeAt(index);
            expected.removeAt(index);
        } else if (action == 2) {
            const int index = below(int(expected.size()));
            snapshot.removeKey(expected.at(index).key);
            expected.removeAt(index);
        } else {
            const int index = below(int(expected.size()));
            Row &row = expected[index];
            row.name = u"Changed %1"_s.arg(step);
            if (action == 3)
                snapshot.replace(index, packed(row));
            else
                QVERIFY(snapshot.put(packed(row)));
        }
        compare(snapshot, expected);
    }
    for (int index = 0; index < expected.size(); ++index) {
        const qint64 id = expected.at(index).id.toLongLong();
        QCOMPARE(snapshot.findWhole(0, id, 0), index);
        QCOMPARE(snapshot.findWhole(0, id, index + 1), -1);
        QCOMPARE(snapshot.findNumber(0, double(id), index), index);
    }
    QCOMPARE(snapshot.findWhole(0, -1, 0), -1);
    if (!expected.isEmpty())
        QVERIFY(!snapshot.put(packed({expected.first().key - 1, u"0"_s, u"Too early"_s})));

    const Snapshot repacked = snapshot.packed();
    QCOMPARE(repacked.changedRows(), 0);
    compare(repacked, expected);
    compare(before, original);
    QVERIFY(!snapshot.sameRowsAs(before));
}

// A row this snapshot replaced is found by its new id only, and a removed
// row not at all, though the shared rows beneath still hold the old ones.
void TestSnapshot::findSkipsWhatThisSnapshotChanged()
{
    Snapshot snapshot(stored({{1, u"5"_s, u"A"_s}, {2, u" 7 "_s, u"B"_s}, {3, u"9"_s, u"C"_s},
                              {4, u"7"_s, u"D"_s}}));
    QCOMPARE(snapshot.findWhole(0, 7, 0), 1);
    snapshot.replace(1, packed({2, u"8"_s, u"B"_s}));
    QCOMPARE(snapshot.findWhole(0, 7, 0), 3);
    QCOMPARE(snapshot.findWhole(0, 8, 0), 1);
    snapshot.removeAt(0);
    QCOMPARE(snapshot.findWhole(0, 5, 0), -1);
    QCOMPARE(snapshot.findWhole(0, 8, 0), 0);
    QCOMPARE(snapshot.findWhole(0, 7, 0), 2);
    QCOMPARE(snapshot.findNumber(0, 9.5, 0), -1);
}

QTEST_APPLESS_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
