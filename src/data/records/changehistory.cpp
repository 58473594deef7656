/*
 * Writes and checks the change_history rows. Each changed field, or each added row as one JSON
 * record, becomes a line of text fields that is sealed onto the hash of the line before it and
 * then batch-inserted. A Recorder owns a Writer, which reads the chain's last link once and keeps
 * the running change number and previous hash; finish() stores the new head. Lines must be added
 * or written in order between construction and finish(). The user the lines carry is one
 * process-wide string, set by the login or, for one scope, by ActingUser.
 */
#include "changehistory.h"

#include "batchinsert.h"
#include "database.h"
#include "historychain.h"
#include "packedrow.h"
#include "schema.h"
#include "sqlrun.h"
#include "utf8texts.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <algorithm>
#include <charconv>

using namespace Qt::StringLiterals;

namespace corvane::ChangeHistory {

namespace {

// A function-local static, so every Recorder and every ActingUser reads and sets this one user id.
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

// The earlier user is copied before setUser replaces it, so nested ActingUsers restore their users
// in the reverse order of their scopes.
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
    // The employee id is trimmed. A table with no employee field gives an empty string, and an
    // index outside the list also gives an empty string through value().
    return field.isEmpty() ? QString() : values.value(table.fieldIndex(field)).trimmed();
}

QString recordOf(const TableSchema &table, const QStringList &values, qint64 key)
{
    const QString &field = table.history.recordField;
    // Without a record field, the row's key is used, written as a decimal number.
    return field.isEmpty() ? QString::number(key) : values.value(table.fieldIndex(field));
}

QString actionName(ChangeAction action)
{
    // Restored is written as "restore". Any value not matched by a case falls through to
    // "deleted".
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
    // Only values that hold something are kept, each with an empty old value. values.value()
    // treats a missing value as empty, so at() is only reached for indices inside the list.
    for (int field = 0; field < table.fields.size(); ++field)
        if (!values.value(field).isEmpty())
            fields.append({table.fields.at(field), QString(), values.at(field)});
    return fields;
}

namespace {

void appendJsonString(QByteArray &out, QByteArrayView utf8)
{
    out += '"';
    qsizetype plain = 0; // the start of the run not yet appended, which needs no escape
    for (qsizetype at = 0; at < utf8.size(); ++at) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // The run of plain bytes before this one goes out as one slice, not byte by byte.
        out.append(utf8.sliced(plain, at - plain));
        plain = at + 1;
        if (c >= 0x20) {
            const char escaped[] = {'\\', char(c)};
            out.append(escaped, sizeof escaped);
        } else {
            static constexpr char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
            out.append(escaped, sizeof escaped);
        }
    }
    out.append(utf8.sliced(plain));
    out += '"';
}

// {"id": "7", "Full Name": "Asha Rao"}: `names` already quoted with their
// colon ("\"id\": "), one per value; a secret one's value left empty.
void appendRecord(QByteArray &out, const QList<QByteArray> &names, const RowView &values,
                  const QList<bool> &secret = {})
{
    out += '{';
    for (int field = 0; field < values.fieldCount(); ++field) {
        if (field > 0)
            out += ", ";
        out += names.at(field);
        // secret.value() is false past the end of the list, so the default empty list marks no
        // field secret. A secret field is written as "".
        appendJsonString(out, secret.value(field) ? QByteArrayView() : values.utf8(field));
    }
    out += '}';
}

QByteArray quotedName(const QString &name)
{
    QByteArray quoted;
    appendJsonString(quoted, name.toUtf8());
    return quoted + ": ";
}

// The whole row of a change that added one, the fields left empty too, in
// the table's order. The fields given mostly come in that order, so the next
// one is looked at first.
void appendAddedValues(const TableSchema &table, const Change &change, Utf8Texts &values)
{
    auto next = change.fields.cbegin();
    for (const QString &name : table.fields) {
        // The given field after the last match is tried first. Otherwise a linear search over all
        // given fields runs, so fields given out of order are still found.
        auto given = next != change.fields.cend() && next->field == name
                         ? next
                         : std::find_if(change.fields.cbegin(), change.fields.cend(),
                                        [&name](const FieldChange &field) { return field.field == name; });
        if (given != change.fields.cend())
            next = given + 1;
        // A table field that the change does not name gets an empty value, so the row holds
        // exactly one value per table field.
        values.append(given == change.fields.cend() ? QStringView() : QStringView(given->newValue));
    }
}

} // namespace

QString addedRecord(const QList<FieldChange> &fields)
{
    QList<QByteArray> names;
    Utf8Texts values;
    for (const FieldChange &field : fields) {
        names << quotedName(field.field);
        values.append(field.newValue);
    }
    QByteArray record;
    appendRecord(record, names, PackedRow::of(values).view());
    return QString::fromUtf8(record);
}

QList<FieldChange> fieldsOfAddedRecord(const QString &table, const QString &record)
{
    // Text that is not a JSON object gives an empty object, and so no fields.
    const QJsonObject object = QJsonDocument::fromJson(record.toUtf8()).object();
    const QStringList order = Schema::fieldsOf(table);
    QStringList names = object.keys();
    // Names are ordered by their place in the table. A name the table does not hold gets index -1
    // and comes first; the stable sort keeps the keys' own order among equal places.
    std::stable_sort(names.begin(), names.end(), [&order](const QString &a, const QString &b) {
        return qsizetype(order.indexOf(a)) < qsizetype(order.indexOf(b));
    });
    QList<FieldChange> fields;
    for (const QString &name : std::as_const(names))
        fields.append({name, QString(), object.value(name).toString()});
    return fields;
}

// The rows of one piece of work share its time, user and workstation; each
// row is sealed onto the one before it, read in the same write transaction,
// which keeps every other writer out until it commits. Rows go to the
// database in UTF-8 as they are hashed, converted once.
struct Recorder::Writer
{
    // The last link is read once, here, inside the caller's write transaction. Every line this
    // Writer seals continues from it.
    Writer(const Database &database, const TableSchema &table)
        : database(database),
          table(table),
          link(HistoryChain::lastLink(database.connection(), database.dialect())),
          firstNumber(link.number),
          previousHash(link.hash.toLatin1()),
          insert(database.connection(), Schema::changeHistory().name, Schema::changeHistory().fields)
    {
        // The time, user, workstation and table name are converted to UTF-8 once, then copied into
        // every line.
        for (const QString &text : {time, user(), QSysInfo::machineHostName(), table.name})
            shared.append(text);
        for (const QString &field : table.fields) {
            names << quotedName(field);
            secret << table.history.secretFields.contains(field);
        }
    }

    // A line begins with the time, user, workstation and table.
    void begin(Utf8Texts &line) const
    {
        line.clear();
        for (qsizetype field = 0; field < shared.size(); ++field)
            line.appendUtf8(shared.at(field));
    }

    // Once the line has its record, action, field, old and new value: its
    // change number, the seal and the employee, which the seal covers too.
    void seal(Utf8Texts &line, QStringView employee)
    {
        // 24 bytes hold any qint64 in decimal. The number is raised before it is used, so the
        // first line gets the stored last number plus one.
        char number[24];
        const QByteArrayView numberText(number, std::to_chars(number, number + sizeof number,
                                                              ++link.number).ptr - number);
        const QByteArray employeeText = employee.trimmed().toUtf8();
        // The hash covers the previous hash, every field of the line, the number and the employee.
        // The result becomes the previous hash for the next line, so lines must be sealed in the
        // order they are written.
        sealer.begin(previousHash);
        for (qsizetype field = 0; field < line.size(); ++field)
            sealer.addField(line.at(field));
        sealer.addField(numberText);
        sealer.addField(employeeText);
        previousHash = sealer.finish();
        line.appendUtf8(numberText);
        line.appendUtf8(previousHash);
        line.appendUtf8(employeeText);
    }

    const Database &database;
    const TableSchema &table;
    HistoryChain::Link link;
    // finish compares the running number against this to tell whether any line was sealed.
    const qint64 firstNumber;
    const QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QByteArray previousHash;
    BatchInsert insert;
    HistoryChain::Seal sealer;
    Utf8Texts shared;
    QList<QByteArray> names;
    QList<bool> secret;
    Utf8Texts line;
    Utf8Texts values;
    QByteArray record;
};

Recorder::Recorder(const Database &database, const TableSchema &table)
    : mWriter(std::make_unique<Writer>(database, table))
{}

Recorder::~Recorder() = default;

// One row per field changed or deleted, and one for a row added, with its
// fields as a record. Secret values are left out.
void Recorder::add(const Change &change)
{
    Writer &writer = *mWriter;
    if (change.action == ChangeAction::Added) {
        // An added row becomes a single line: its values are rebuilt in the table's order, then
        // sealed and written at once.
        writer.values.clear();
        appendAddedValues(writer.table, change, writer.values);
        readyAdded(change.record, change.employee, change.source, PackedRow::of(writer.values).view(),
                   writer.line);
        write(writer.line);
        return;
    }
    const QString action = actionName(change.action);
    for (const FieldChange &field : change.fields) {
        // A secret field still gets its line, with the field's name and empty old and new values,
        // so the change shows but its value does not.
        const bool secret = writer.table.history.secretFields.contains(field.field);
        writer.begin(writer.line);
        for (const QString &text : {change.record, action, field.field})
            writer.line.append(text);
        writer.line.append(secret ? QStringView() : QStringView(field.oldValue));
        writer.line.append(secret ? QStringView() : QStringView(field.newValue));
        writer.seal(writer.line, change.employee);
        write(writer.line);
    }
}

void Recorder::readyAdded(const QString &record, const QString &employee, const QString &source,
                          const RowView &values, Utf8Texts &line)
{
    Writer &writer = *mWriter;
    writer.record.clear();
    appendRecord(writer.record, writer.names, values, writer.secret);
    // The field column is left empty, the source goes in the old-value column and the JSON record
    // in the new-value column. The number, hash and employee follow from seal().
    writer.begin(line);
    line.append(record);
    line.append(actionName(ChangeAction::Added));
    line.append(QStringView());
    line.append(source);
    line.appendUtf8(writer.record);
    writer.seal(line, employee);
}

void Recorder::write(const Utf8Texts &line)
{
    // The line's fields go to the batch one after another, in the order the line was built, as one
    // row of the history.
    for (qsizetype field = 0; field < line.size(); ++field)
        mWriter->insert.addText(line.at(field));
}

void Recorder::finish()
{
    Writer &writer = *mWriter;
    writer.insert.flush();
    // The head is stored only when at least one line was sealed, so a Recorder given no changes
    // leaves the chain's head as it was.
    if (writer.link.number > writer.firstNumber)
        HistoryChain::keepHead(writer.database.connection(),
                               {writer.link.number, QString::fromLatin1(writer.previousHash),
                                writer.time});
}

void record(const Database &database, const TableSchema &table, const QList<Change> &changes)
{
    Recorder recorder(database, table);
    for (const Change &change : changes)
        recorder.add(change);
    recorder.finish();
}

void recordRestore(const Database &database, const QString &backup)
{
    // A table schema with nothing set, so the restore line names no table and has no secret
    // fields.
    static const TableSchema wholeDatabase{};
    record(database, wholeDatabase,
           {{QString(), ChangeAction::Restored, {{u"backup"_s, QString(), backup}}}});
}

HistoryChain::Verdict verify(const Database &database)
{
    HistoryChain::Verifier verifier;
    // -1 checks every remaining row in one step, so the verdict is known once verifyMore returns.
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
