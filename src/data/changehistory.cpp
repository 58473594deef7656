/*
 * Records changes to the employees, payments and credentials tables as rows of the change history,
 * one row for each changed field. The user set by setUser is stamped on every row, with the UTC
 * time and the machine's host name. recordOf names the record: the employee's id, the credential's
 * uid, or else the order key. A credential's password field is written with empty old and new
 * values.
 */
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
    // A function-local static, so it is made on first use and shared by every caller in the
    // process; it stays empty until setUser runs.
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
    // Compared by address, so only the schema objects themselves count, never another TableSchema
    // with the same name.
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

void record(const Database &database, const TableSchema &table, const QString &record,
            ChangeAction action, const QList<FieldChange> &changes)
{
    const QSqlDatabase db = database.connection();
    const SqlDialect &dialect = database.dialect();
    const TableSchema &history = Schema::changeHistory();
    QStringList columns, marks;
    // Columns and placeholders follow the history table's fields in schema order, so the values
    // handed to runSql below must come in that same order.
    for (const QString &field : history.fields) {
        columns << dialect.quoted(db, field);
        marks << u"?"_s;
    }
    const QString sql = u"INSERT INTO "_s + dialect.quoted(db, history.name) + u" ("_s
                        + columns.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u")"_s;
    // Taken once, so every field row of one change carries the same time.
    const QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString workstation = QSysInfo::machineHostName();
    const bool secret = &table == &Schema::credentials();
    for (const FieldChange &change : changes) {
        const bool password = secret && change.field == u"password";
        runSql(db, sql,
               {time, user(), workstation, table.name, record, actionName(action), change.field,
                password ? u""_s : change.oldValue, password ? u""_s : change.newValue});
    }
}

} // namespace corvane::ChangeHistory
