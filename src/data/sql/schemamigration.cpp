// The schema brought up to date at start: missing tables and fields are
// added, on SQLite and PostgreSQL alike, and empty tables of rules get the
// rules the program had built in; nothing that exists is changed.

#include "database.h"

#include "diagnosticlog.h"
#include "failure.h"
#include "historychain.h"
#include "sqldialect.h"
#include "sqlrun.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The history kept before it named each change's employee learns it once:
// an employee's rows are under its id, a payment's under the payment's key,
// whose employee is the last eid recorded for that key (a deletion records
// it as the old value).
void nameEmployeesInHistory(const QSqlDatabase &db, const SqlDialect &dialect)
{
    const TableSchema &history = Schema::changeHistory();
    auto name = [&db, &dialect](const QString &identifier) { return dialect.quoted(db, identifier); };
    const QString table = name(history.name);
    const QString key = dialect.orderKey();
    runSql(db, u"UPDATE %1 SET %2 = TRIM(%3) WHERE %4 = ?"_s.arg(table, name(u"employee"_s),
                                                                  name(u"record"_s), name(u"table"_s)),
           {Schema::employees().name});
    runSql(db, u"CREATE TEMPORARY TABLE corvane_payment_employee (record TEXT PRIMARY KEY, "
               "lastkey BIGINT, employee TEXT)"_s);
    runSql(db, u"INSERT INTO corvane_payment_employee (record, lastkey) SELECT %1, MAX(%2) FROM %3 "
               "WHERE %4 = ? AND %5 = 'eid' GROUP BY %1"_s
                   .arg(name(u"record"_s), key, table, name(u"table"_s), name(u"field"_s)),
           {Schema::payments().name});
    runSql(db, u"UPDATE corvane_payment_employee SET employee = (SELECT TRIM(CASE WHEN %1 = "
               "'deleted' THEN %2 ELSE %3 END) FROM %4 WHERE %5 = corvane_payment_employee.lastkey)"_s
                   .arg(name(u"action"_s), name(u"old value"_s), name(u"new value"_s), table, key));
    runSql(db, u"UPDATE %1 SET %2 = COALESCE((SELECT employee FROM corvane_payment_employee p "
               "WHERE p.record = %1.%3), '') WHERE %4 = ?"_s
                   .arg(table, name(u"employee"_s), name(u"record"_s), name(u"table"_s)),
           {Schema::payments().name});
    runSql(db, u"DROP TABLE corvane_payment_employee"_s);
}

bool holdsRows(const QSqlDatabase &db, const SqlDialect &dialect, const TableSchema &table)
{
    QSqlQuery query = runSql(db, u"SELECT 1 FROM %1 LIMIT 1"_s.arg(dialect.quoted(db, table.name)));
    return query.next();
}

} // namespace

bool Database::startingRowsMissing() const
{
    const QSqlDatabase db = connection();
    for (const TableSchema *table : Schema::tables()) {
        if (table->startingRows.isEmpty())
            continue;
        if (mDialect->columns(db, table->name).isEmpty() || !holdsRows(db, *mDialect, *table))
            return true;
    }
    return false;
}

void Database::giveEmptyTablesTheirStartingRows() const
{
    const QSqlDatabase db = connection();
    for (const TableSchema *table : Schema::tables()) {
        if (table->startingRows.isEmpty() || holdsRows(db, *mDialect, *table))
            continue;
        QStringList fields;
        for (const QString &field : table->fields)
            fields << mDialect->quoted(db, field);
        const QString insert = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
            mDialect->quoted(db, table->name), fields.join(u", "_s),
            QStringList(fields.size(), u"?"_s).join(u", "_s));
        for (const QStringList &row : table->startingRows)
            runSql(db, insert, QVariantList(row.cbegin(), row.cend()));
    }
}

// The tables and fields that are missing; what exists is never changed.
QList<Database::SchemaStep> Database::missingSchema() const
{
    const QSqlDatabase db = connection();
    QList<SchemaStep> steps;
    for (const TableSchema *table : Schema::tables()) {
        const QStringList existing = mDialect->columns(db, table->name);
        const QString tableName = u"the table \"%1\""_s.arg(table->name);
        if (existing.isEmpty()) {
            steps.append({mDialect->createTable(db, *table), tableName});
            continue;
        }
        for (const QString &field : table->fields) {
            if (existing.contains(field))
                continue;
            const QString what = u"the field \"%1\" of %2"_s.arg(field, tableName);
            // Its uniqueness could not be enforced over the rows already there.
            if (field == table->wholeNumberField)
                refuse(u"%1 is missing and cannot be added."_s.arg(what));
            steps.append({mDialect->addTextColumn(db, *table, field), what});
        }
        for (const QString &sql : mDialect->addOrderKey(db, *table))
            steps.append({sql, u"the order key of %1"_s.arg(tableName)});
    }
    for (const IndexSchema &index : Schema::indexes())
        if (!mDialect->hasIndex(db, index.name))
            steps.append({mDialect->createIndex(db, *index.table, index.name, index.keys),
                          u"the index %1 of the table \"%2\""_s.arg(index.name, index.table->name)});
    return steps;
}

// Adds whatever is missing, all in one transaction. A complete database is
// only read: no write lock is taken at start-up. The change mark may not
// exist yet, and nothing has been read that it would guard.
void Database::ensureSchema()
{
    if (missingSchema().isEmpty() && !startingRowsMissing())
        return;
    const QStringList historyFields = mDialect->columns(connection(), Schema::changeHistory().name);
    const bool chainMissing = !historyFields.contains(u"chain hash"_s);
    const bool employeeMissing = !historyFields.isEmpty() && !historyFields.contains(u"employee"_s);
    const bool headsMissing = mDialect->columns(connection(), Schema::historyHead().name).isEmpty();
    // Dropped outside Corvane: made again empty, which the kept head shows as
    // a cut history ever after.
    if (historyFields.isEmpty() && !headsMissing)
        DiagnosticLog::write(DiagnosticLog::Kind::Failure,
                             u"the table change_history was missing and was made again, empty"_s);
    writeTransaction([&] {
        for (const SchemaStep &step : missingSchema()) {
            try {
                runSql(connection(), step.sql);
            } catch (const Failure &failure) {
                if (failure.kind() != Failure::Kind::Other)
                    throw;
                refuse(u"%1 is missing and cannot be added (%2)."_s.arg(step.adds, failure.reason()));
            }
        }
        // The history kept before its rows were chained becomes the start of
        // the chain, once: later rows without a link were not written by the
        // program, and sealing them would hide that.
        if (chainMissing)
            HistoryChain::sealEarlierRows(connection(), *mDialect);
        if (employeeMissing)
            nameEmployeesInHistory(connection(), *mDialect);
        // The history kept so far ends where its table ends now.
        if (headsMissing) {
            const HistoryChain::Head head = HistoryChain::tableHead(connection(), *mDialect);
            if (head.number > 0)
                HistoryChain::keepHead(connection(), head);
        }
        giveEmptyTablesTheirStartingRows();
    }, false);
}

} // namespace corvane
