/*
 * Reads and appends the dated statutory rule and tax slab tables. Reads run inside database.read
 * and order by the dialect's orderKey, so rows come back in the order added. Writes go through
 * addRows, which checks the table's right, inserts every row in one write transaction and records
 * a history change for each. addRules and addSlab only shape their arguments into rows in the
 * table's field order, who and when last.
 */
#include "statutoryrows.h"

#include "changehistory.h"
#include "database.h"
#include "rights.h"
#include "schema.h"
#include "sqldialect.h"
#include "sqlrun.h"

using namespace Qt::StringLiterals;

namespace corvane::StatutoryRows {

// Few rows: read in the order they were added, a later one of the same rule
// and month, or of a later month, standing in for an earlier.
QMap<QString, QString> rulesInForce(const Database &database, const QString &payMonth)
{
    const QString month = quotedName(database.connection(), u"effective month"_s);
    QMap<QString, QString> rules;
    QMap<QString, QString> monthOf;
    database.read([&] {
        QSqlQuery query = runSql(
            database.connection(),
            u"SELECT %1, %2, %3 FROM %4 WHERE %1 <= ? ORDER BY %5"_s.arg(
                month, quotedName(database.connection(), u"rule"_s), quotedName(database.connection(), u"value"_s),
                quotedName(database.connection(), Schema::statutoryRates().name), database.dialect().orderKey()),
            {payMonth});
        while (query.next()) {
            const QString from = query.value(0).toString();
            // The rule name is trimmed, so names differing only in surrounding spaces share one
            // entry.
            const QString rule = query.value(1).toString().trimmed();
            // Rows arrive oldest-added first, and a row is skipped only when its month is earlier
            // than the one kept for its rule. Rows of 2024-04, 2024-01, 2024-04 added in that
            // order: the first is kept, the second skipped, the third replaces the first. A rule
            // not yet seen gives an empty month, which no month is less than.
            if (from < monthOf.value(rule))
                continue;
            monthOf.insert(rule, from);
            rules.insert(rule, query.value(2).toString().trimmed());
        }
    });
    return rules;
}

QList<QStringList> rowsOf(const Database &database, const TableSchema &table, int fieldCount)
{
    QList<QStringList> rows;
    database.read([&] {
        QStringList fields;
        // `fieldCount` must not exceed the table's fields; only the leading fields are read.
        for (const QString &field : table.fields.first(fieldCount))
            fields << quotedName(database.connection(), field);
        QSqlQuery query = runSql(database.connection(),
                                 u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(
                                     fields.join(u", "_s), quotedName(database.connection(), table.name),
                                     database.dialect().orderKey()));
        while (query.next()) {
            QStringList row;
            for (int field = 0; field < fieldCount; ++field)
                row << query.value(field).toString().trimmed();
            rows.append(row);
        }
    });
    return rows;
}

QList<SlabRow> taxSlabs(const Database &database)
{
    QList<SlabRow> slabs;
    for (const QStringList &row : rowsOf(database, Schema::taxSlabs(), 6))
        slabs.append({row[0], row[1], row[2], row[3], row[4], row[5]});
    return slabs;
}

void addRows(const Database &database, const TableSchema &table, const QList<QStringList> &rows)
{
    // Checked before the transaction, so a refused caller stores nothing.
    Rights::requireToStore(table);
    const QSqlDatabase db = database.connection();
    QStringList columns;
    QStringList marks;
    for (const QString &field : table.fields) {
        columns << quotedName(db, field);
        // One ? per table field, so every row must give its values in table.fields order, as many
        // as there are fields.
        marks << u"?"_s;
    }
    const QString sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
        quotedName(db, table.name), columns.join(u", "_s), marks.join(u", "_s));
    database.inWriteTransaction([&] {
        QList<ChangeHistory::Change> changes;
        for (const QStringList &row : rows) {
            QVariantList values;
            for (const QString &value : row)
                values << QVariant(value.isNull() ? u""_s : value);
            // The key the dialect returns for the new row identifies it in the history.
            const qint64 key = database.dialect().insert(db, sql, values);
            changes.append({ChangeHistory::recordOf(table, row, key), ChangeAction::Added,
                            ChangeHistory::addedFields(table, row)});
        }
        // Written in the same transaction as the rows, so the rows and their history are stored
        // together or not at all.
        ChangeHistory::record(database, table, changes);
    });
}

void addRules(const Database &database, const QString &month, const QList<RuleValue> &rules,
              const QString &who, const QString &when)
{
    QList<QStringList> rows;
    for (const RuleValue &rule : rules)
        rows.append({month, rule.rule, rule.value, who, when});
    addRows(database, Schema::statutoryRates(), rows);
}

void addSlab(const Database &database, const SlabRow &slab, const QString &who,
             const QString &when)
{
    addRows(database, Schema::taxSlabs(),
            {{slab.state, slab.gender, slab.fromMonth, slab.upTo, slab.monthly, slab.february, who,
              when}});
}

} // namespace corvane::StatutoryRows
