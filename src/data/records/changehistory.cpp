#include "changehistory.h"

#include "batchinsert.h"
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

void record(const Database &database, const TableSchema &table, const QList<Change> &changes)
{
    const QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString workstation = QSysInfo::machineHostName();
    const bool secret = &table == &Schema::credentials();
    BatchInsert insert(database.connection(), Schema::changeHistory().name,
                       Schema::changeHistory().fields);
    for (const Change &change : changes) {
        for (const FieldChange &field : change.fields) {
            const bool password = secret && field.field == u"password";
            auto text = [password](const QString &value) { return password || value.isNull() ? u""_s : value; };
            insert.addRow({time, user(), workstation, table.name, change.record,
                           actionName(change.action), field.field, text(field.oldValue),
                           text(field.newValue)});
        }
    }
    insert.flush();
}

} // namespace corvane::ChangeHistory
