#include "changehistory.h"

#include "database.h"
#include "schema.h"
#include "sqlrun.h"

#include <QDateTime>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace corvane::ChangeHistory {

namespace {

QString &currentUser()
{
    static QString user;
    return user;
}

} // namespace

void setUser(const QString &userId)
{
    currentUser() = userId;
}

QString user()
{
    return currentUser();
}

bool isKeptFor(const TableSchema &table)
{
    return &table == &Schema::employees() || &table == &Schema::payments()
           || &table == &Schema::credentials();
}

QString recordOf(const TableSchema &table, const QStringList &values, qint64 key)
{
    if (&table == &Schema::employees())
        return values.value(table.fieldIndex(u"id"_s));
    if (&table == &Schema::credentials())
        return values.value(table.fieldIndex(u"uid"_s));
    return QString::number(key);
}

QString actionName(ChangeAction action)
{
    switch (action) {
    case ChangeAction::Added:
        return u"added"_s;
    case ChangeAction::Changed:
        return u"changed"_s;
    case ChangeAction::Deleted:
        break;
    }
    return u"deleted"_s;
}

QList<FieldChange> addedFields(const TableSchema &table, const QStringList &values)
{
    QList<FieldChange> fields;
    for (int field = 0; field < table.fields.size(); ++field)
        if (!values.value(field).isEmpty())
            fields.append({table.fields.at(field), QString(), values.at(field)});
    return fields;
}

namespace {

// History rows per INSERT: few statements for a pay run's thousands.
constexpr int rowsPerStatement = 200;

QString insertSql(const Database &database, int rows)
{
    const QSqlDatabase db = database.connection();
    const TableSchema &history = Schema::changeHistory();
    QStringList columns;
    for (const QString &field : history.fields)
        columns << database.dialect().quoted(db, field);
    const QString row = u"("_s + QStringList(history.fields.size(), u"?"_s).join(u", "_s) + u")"_s;
    return u"INSERT INTO "_s + database.dialect().quoted(db, history.name) + u" ("_s
           + columns.join(u", "_s) + u") VALUES "_s + QStringList(rows, row).join(u", "_s);
}

} // namespace

void record(const Database &database, const TableSchema &table, const QList<Change> &changes)
{
    const QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString workstation = QSysInfo::machineHostName();
    const bool secret = &table == &Schema::credentials();
    QList<QVariantList> rows;
    for (const Change &change : changes) {
        for (const FieldChange &field : change.fields) {
            const bool password = secret && field.field == u"password";
            auto text = [password](const QString &value) { return password || value.isNull() ? u""_s : value; };
            rows.append({time, user(), workstation, table.name, change.record,
                         actionName(change.action), field.field, text(field.oldValue),
                         text(field.newValue)});
        }
    }
    // One statement prepared for the full batches, bound again for each.
    QSqlQuery full(database.connection());
    if (rows.size() >= rowsPerStatement && !full.prepare(insertSql(database, rowsPerStatement)))
        throw sqlFailure(database.connection(), full.lastError());
    for (qsizetype first = 0; first < rows.size(); first += rowsPerStatement) {
        const int count = int(std::min<qsizetype>(rowsPerStatement, rows.size() - first));
        QSqlQuery rest(database.connection());
        QSqlQuery &query = count == rowsPerStatement ? full : rest;
        if (&query == &rest && !rest.prepare(insertSql(database, count)))
            throw sqlFailure(database.connection(), rest.lastError());
        int index = 0;
        for (int row = 0; row < count; ++row)
            for (const QVariant &value : rows.at(first + row))
                query.bindValue(index++, value);
        if (!query.exec())
            throw sqlFailure(database.connection(), query.lastError());
    }
}

} // namespace corvane::ChangeHistory
