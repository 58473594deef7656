#include "backuprows.h"

#include "failure.h"
#include "plaintext.h"
#include "sqldialect.h"
#include "sqlrun.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The row's place in the backup, counted from 1 in the order rows were added.
qint64 rowNumber(const QSqlDatabase &db, const QString &table, qint64 rowid)
{
    QSqlQuery count = runSql(db, u"SELECT count(*) FROM "_s + quotedName(db, table)
                                         + u" WHERE rowid <= ?"_s,
                             {rowid});
    return count.next() ? count.value(0).toLongLong() : 0;
}

[[noreturn]] void refuseRow(const QSqlDatabase &db, const QString &table, qint64 rowid,
                            const QString &which, const QString &fault)
{
    refuseBackup(u"The backup's table \"%1\", row %2%3: %4"_s.arg(table)
               .arg(rowNumber(db, table, rowid))
               .arg(which, fault));
}

// ` (eid "3", date "2025-03-01")`: the fields of a row and what it holds.
QString valuesShown(const QStringList &fields, const QSqlQuery &row, int firstColumn)
{
    QStringList shown;
    for (int field = 0; field < fields.size(); ++field)
        shown << u"%1 \"%2\""_s.arg(fields.at(field), row.value(firstColumn + field).toString());
    return u" ("_s + shown.join(u", "_s) + u")"_s;
}

// SQLite keeps bytes in a column of any type; Corvane's fields are text and
// numbers, and bytes would come back as other text, or not at all.
void refuseBinaryCells(const QSqlDatabase &db, const QString &table, const QStringList &fields)
{
    if (fields.isEmpty())
        return;
    QStringList columns, types;
    for (const QString &field : fields) {
        columns << quotedName(db, field);
        types << u"typeof(%1)"_s.arg(quotedName(db, field));
    }
    QSqlQuery row = runSql(db, u"SELECT rowid, "_s + columns.join(u", "_s) + u" FROM "_s
                                       + quotedName(db, table) + u" WHERE 'blob' IN ("_s
                                       + types.join(u", "_s) + u") ORDER BY rowid LIMIT 1"_s);
    if (!row.next())
        return;
    for (int field = 0; field < fields.size(); ++field)
        if (row.value(field + 1).typeId() == QMetaType::QByteArray)
            refuseRow(db, table, row.value(0).toLongLong(),
                      u", field \"%1\""_s.arg(fields.at(field)),
                      u"it holds binary data, not text."_s);
}

// A whole number, or the text of one written as SQLite writes it: what both
// engines store as that number. `present`: the backup has the field at all.
void refuseOtherThanWholeNumbers(const QSqlDatabase &db, const QString &table,
                                 const QString &field, bool present)
{
    const QString value = present ? quotedName(db, field) : u"NULL"_s;
    QSqlQuery row = runSql(db, u"SELECT rowid, CAST(%1 AS TEXT) FROM %2 WHERE %1 IS NULL "
                               "OR (typeof(%1) <> 'integer' "
                               "AND CAST(CAST(%1 AS INTEGER) AS TEXT) IS NOT %1) "
                               "ORDER BY rowid LIMIT 1"_s.arg(value, quotedName(db, table)));
    if (!row.next())
        return;
    const qint64 rowid = row.value(0).toLongLong();
    if (row.value(1).toString().isEmpty())
        refuseRow(db, table, rowid, {}, u"it has no %1."_s.arg(field));
    refuseRow(db, table, rowid, valuesShown({field}, row, 1),
              u"the %1 is not a whole number."_s.arg(field));
}

// The first row whose fields hold what an earlier row's hold, each compared
// as `compared` ("CAST(%1 AS TEXT)") makes it. A row with an empty field
// repeats none.
void refuseRepeats(const QSqlDatabase &db, const QString &table, const QStringList &fields,
                   const QString &compared)
{
    QStringList keys, shown, filled;
    for (const QString &field : fields) {
        const QString column = quotedName(db, field);
        keys << compared.arg(column);
        shown << u"CAST(%1 AS TEXT)"_s.arg(column);
        filled << column + u" IS NOT NULL"_s;
    }
    QSqlQuery row = runSql(
            db, u"SELECT * FROM (SELECT rowid AS this_row, first_value(rowid) OVER (PARTITION BY "_s
                        + keys.join(u", "_s) + u" ORDER BY rowid) AS first_row, "_s
                        + shown.join(u", "_s) + u" FROM "_s + quotedName(db, table) + u" WHERE "_s
                        + filled.join(u" AND "_s)
                        + u") WHERE this_row <> first_row ORDER BY this_row LIMIT 1"_s);
    if (row.next())
        refuseRow(db, table, row.value(0).toLongLong(), valuesShown(fields, row, 2),
                  u"row %1 has the same %2."_s.arg(
                      QString::number(rowNumber(db, table, row.value(1).toLongLong())),
                      fields.join(u" and "_s)));
}

// Texts holding what would hide or reorder what is shown (PlainText), as the
// main screen and the import refuse them. The payments' and attendance
// marks' own figures are checked as numbers and dates elsewhere; of the
// payments only the texts typed or copied from the register are read.
void refuseHiddenCharacters(const QSqlDatabase &db, const TableSchema &table,
                            const QStringList &present)
{
    if (&table == &Schema::attendanceMarks())
        return;
    static const QStringList paymentTexts{u"ename"_s, u"edesignation"_s, u"adjustment reason"_s};
    QStringList fields;
    for (const QString &field : present)
        if (&table != &Schema::payments() || paymentTexts.contains(field))
            fields << field;
    if (fields.isEmpty())
        return;
    QStringList columns;
    for (const QString &field : fields)
        columns << u"CAST(%1 AS TEXT)"_s.arg(quotedName(db, field));
    QSqlQuery rows = runSql(db, u"SELECT rowid, %1 FROM %2 ORDER BY rowid"_s.arg(
                                    columns.join(u", "_s), quotedName(db, table.name)),
                            {}, true);
    while (rows.next()) {
        for (int field = 0; field < fields.size(); ++field) {
            const QString problem = PlainText::hiddenCharacterProblem(
                rows.value(field + 1).toString().toUtf8(), PlainText::takesLines(fields.at(field)));
            if (!problem.isEmpty())
                refuseRow(db, table.name, rows.value(0).toLongLong(),
                          u", field \"%1\""_s.arg(fields.at(field)), problem + u'.');
        }
    }
}

} // namespace

void refuseBackup(const QString &why)
{
    throw Failure(why, Failure::Kind::Other, why);
}

QStringList fieldsInBackup(const QSqlDatabase &db, const TableSchema &table)
{
    const QStringList present = SqlDialect::of(db).columns(db, table.name);
    QStringList fields;
    for (const QString &field : table.fields)
        if (present.contains(field))
            fields << field;
    return fields;
}

void checkBackupRows(const QSqlDatabase &db, const TableSchema &table)
{
    const QStringList fields = fieldsInBackup(db, table);
    refuseBinaryCells(db, table.name, fields);
    refuseHiddenCharacters(db, table, fields);
    const QString &number = table.wholeNumberField;
    if (!number.isEmpty()) {
        refuseOtherThanWholeNumbers(db, table.name, number, fields.contains(number));
        refuseRepeats(db, table.name, {number}, u"CAST(%1 AS INTEGER)"_s);
    }
    const QStringList &together = table.uniqueTogether;
    if (!together.isEmpty()
        && std::all_of(together.cbegin(), together.cend(),
                       [&](const QString &field) { return fields.contains(field); }))
        refuseRepeats(db, table.name, together, u"CAST(%1 AS TEXT)"_s);
}


} // namespace corvane
