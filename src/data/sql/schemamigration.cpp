// The schema brought up to date at start: missing tables and fields are
// added, on SQLite and PostgreSQL alike; nothing that exists is changed.

#include "database.h"

#include "failure.h"
#include "historychain.h"
#include "sqlrun.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace corvane {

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
    steps.append(missingPaymentListIndexes());
    return steps;
}

// What the Payments window reads through, a page, a month's list or its
// totals at a time, so that none of it goes through every payment: the
// stored months, and within a month the payments in the order stored
// (newest first read backwards); the same for one employee.
QList<Database::SchemaStep> Database::missingPaymentListIndexes() const
{
    const QSqlDatabase db = connection();
    const TableSchema &payments = Schema::payments();
    const QString month = QString::fromUtf16(Schema::paymentMonthSql);
    const std::pair<QString, QStringList> indexes[] = {
        {u"corvane_payments_month"_s, {month}},
        {u"corvane_payments_employee"_s, {mDialect->quoted(db, u"eid"_s), month}},
    };
    QList<SchemaStep> steps;
    for (const auto &[name, keys] : indexes)
        if (!mDialect->hasIndex(db, name))
            steps.append({mDialect->createIndex(db, payments, name, keys),
                          u"the index %1 of the table \"%2\""_s.arg(name, payments.name)});
    return steps;
}

// Adds whatever is missing, all in one transaction. A complete database is
// only read: no write lock is taken at start-up. The change mark may not
// exist yet, and nothing has been read that it would guard.
void Database::ensureSchema()
{
    if (missingSchema().isEmpty())
        return;
    const QStringList historyFields = mDialect->columns(connection(), Schema::changeHistory().name);
    const bool chainMissing = !historyFields.contains(Schema::changeHistory().fields.last());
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
    }, false);
}

} // namespace corvane
