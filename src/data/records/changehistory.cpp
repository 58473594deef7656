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
    return table.history.kept;
}

QString recordOf(const TableSchema &table, const QStringList &values, qint64 key)
{
    const QString &field = table.history.recordField;
    return field.isEmpty() ? QString::number(key) : values.value(table.fieldIndex(field));
}

QString actionName(ChangeAction action)
{
    switch (action) {
    case ChangeAction::Added:
        return u"added"_s;
    case ChangeAction::Changed:
        return u"changed"_s;
    case ChangeAction::Restored:
        return u"restore"_s;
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
    BatchInsert insert(database.connection(), Schema::changeHistory().name,
                       Schema::changeHistory().fields);
    for (const Change &change : changes) {
        for (const FieldChange &field : change.fields) {
            const bool secret = table.history.secretFields.contains(field.field);
            auto text = [secret](const QString &value) { return secret || value.isNull() ? u""_s : value; };
            insert.addRow({time, user(), workstation, table.name, change.record,
                           actionName(change.action), field.field, text(field.oldValue),
                           text(field.newValue)});
        }
    }
    insert.flush();
}

void recordRestore(const Database &database, const QString &backup)
{
    static const TableSchema wholeDatabase{};
    record(database, wholeDatabase,
           {{QString(), ChangeAction::Restored, {{u"backup"_s, QString(), backup}}}});
}

} // namespace corvane::ChangeHistory
