#include "changehistory.h"

#include "batchinsert.h"
#include "database.h"
#include "historychain.h"
#include "schema.h"
#include "sqlrun.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <algorithm>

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

QString employeeOf(const TableSchema &table, const QStringList &values)
{
    const QString &field = table.history.employeeField;
    return field.isEmpty() ? QString() : values.value(table.fieldIndex(field)).trimmed();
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
    fields.reserve(table.fields.size());
    for (int field = 0; field < table.fields.size(); ++field)
        if (!values.value(field).isEmpty())
            fields.append({table.fields.at(field), QString(), values.at(field)});
    return fields;
}

namespace {

void appendJsonString(QString &out, const QString &text)
{
    out += u'"';
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        if (c.unicode() < 0x20)
            out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        else
            out += c;
    }
    out += u'"';
}

// What the lines of a change are: one per field changed or deleted, and one
// for a row added, with its fields as a record. Secret values are left out.
QList<FieldChange> linesOf(const TableSchema &table, const Change &change)
{
    QList<FieldChange> lines;
    auto kept = [&table](const FieldChange &field, const QString &value) {
        return table.history.secretFields.contains(field.field) || value.isNull() ? u""_s : value;
    };
    if (change.action == ChangeAction::Added) {
        // The whole row: the fields left empty too. The fields given mostly
        // come in the table's order, so the next one is looked at first.
        QList<FieldChange> fields;
        fields.reserve(table.fields.size());
        auto next = change.fields.cbegin();
        for (const QString &name : table.fields) {
            auto given = next != change.fields.cend() && next->field == name
                             ? next
                             : std::find_if(change.fields.cbegin(), change.fields.cend(),
                                            [&name](const FieldChange &field) { return field.field == name; });
            if (given != change.fields.cend())
                next = given + 1;
            const FieldChange field{name, {}, given == change.fields.cend() ? QString() : given->newValue};
            fields.append({name, QString(), kept(field, field.newValue)});
        }
        return {{QString(), change.source, addedRecord(fields)}};
    }
    for (const FieldChange &field : change.fields)
        lines.append({field.field, kept(field, field.oldValue), kept(field, field.newValue)});
    return lines;
}

} // namespace

QString addedRecord(const QList<FieldChange> &fields)
{
    QString record = u"{"_s;
    for (const FieldChange &field : fields) {
        if (record.size() > 1)
            record += u", "_s;
        appendJsonString(record, field.field);
        record += u": "_s;
        appendJsonString(record, field.newValue);
    }
    return record + u'}';
}

QList<FieldChange> fieldsOfAddedRecord(const QString &table, const QString &record)
{
    const QJsonObject object = QJsonDocument::fromJson(record.toUtf8()).object();
    const QStringList order = Schema::fieldsOf(table);
    QStringList names = object.keys();
    std::stable_sort(names.begin(), names.end(), [&order](const QString &a, const QString &b) {
        return qsizetype(order.indexOf(a)) < qsizetype(order.indexOf(b));
    });
    QList<FieldChange> fields;
    for (const QString &name : std::as_const(names))
        fields.append({name, QString(), object.value(name).toString()});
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
        for (const FieldChange &line : linesOf(table, change)) {
            QStringList row{time, who, workstation, table.name, change.record,
                            actionName(change.action), line.field, line.oldValue, line.newValue,
                            QString::number(++link.number)};
            row << change.employee.trimmed();
            // An empty text, never NULL, which a filter would not find.
            for (QString &value : row)
                if (value.isNull())
                    value = u""_s;
            link.hash = HistoryChain::hashOf(link.hash, row.mid(0, row.size() - 1));
            row.insert(row.size() - 1, link.hash);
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
    HistoryChain::Verifier verifier;
    verifyMore(database, verifier, -1);
    return verifier.verdict();
}

bool verifyMore(const Database &database, HistoryChain::Verifier &verifier, qint64 rows)
{
    bool done = false;
    database.read([&] { done = verifier.step(database.connection(), database.dialect(), rows); });
    return done;
}

} // namespace corvane::ChangeHistory
