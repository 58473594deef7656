#include "changehistory.h"

#include "batchinsert.h"
#include "database.h"
#include "historychain.h"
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
    return currentUser().isEmpty() ? u"(not logged in)"_s : currentUser();
}

ActingUser::ActingUser(const QString &userId) : mEarlier(currentUser())
{
    setUser(userId);
}

ActingUser::~ActingUser()
{
    setUser(mEarlier);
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

// Each row is sealed onto the one before it, read in the same write
// transaction, which keeps every other writer out until it commits.
void record(const Database &database, const TableSchema &table, const QList<Change> &changes)
{
    const QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString workstation = QSysInfo::machineHostName();
    const QString who = user();
    HistoryChain::Link link = HistoryChain::lastLink(database.connection(), database.dialect());
    BatchInsert insert(database.connection(), Schema::changeHistory().name,
                       Schema::changeHistory().fields);
    for (const Change &change : changes) {
        for (const FieldChange &field : change.fields) {
            const bool secret = table.history.secretFields.contains(field.field);
            auto text = [secret](const QString &value) { return secret || value.isNull() ? u""_s : value; };
            QStringList row{time, who, workstation, table.name, change.record,
                            actionName(change.action), field.field, text(field.oldValue),
                            text(field.newValue), QString::number(++link.number)};
            link.hash = HistoryChain::hashOf(link.hash, row);
            row.append(link.hash);
            insert.addRow(QVariantList(row.cbegin(), row.cend()));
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

HistoryChain::Verdict verify(const Database &database)
{
    HistoryChain::Verdict verdict;
    database.read([&] { verdict = HistoryChain::verify(database.connection(), database.dialect()); });
    return verdict;
}

} // namespace corvane::ChangeHistory
