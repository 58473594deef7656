#pragma once

#include "historychain.h"

#include <QList>
#include <QString>

#include <memory>

namespace corvane {

class Database;
struct TableSchema;
class RowView;
class Utf8Texts;

enum class ChangeAction { Added, Changed, Deleted, Restored };

struct FieldChange
{
    QString field;
    QString oldValue;
    QString newValue;
};

// Who changed what: the rows of change_history, one per changed field, with
// the time (UTC), the user logged in and the workstation. They are written
// in the transaction of the change itself, so they are stored and rolled
// back with it, and nothing in the program changes or deletes them.
namespace ChangeHistory {

// The user id that changes are recorded under from now on: the login sets
// it, the logout empties it. Changes made while it is empty are recorded
// under "(not logged in)".
void setUser(const QString &userId);
QString user();
inline constexpr char16_t commandLineUser[] = u"(command line)";

// Records the changes of one piece of work under a user id of its own (the
// one whose security answers allowed it, the command line), and the user
// before it again afterwards.
class ActingUser
{
public:
    explicit ActingUser(const QString &userId);
    ~ActingUser();
    ActingUser(const ActingUser &) = delete;
    ActingUser &operator=(const ActingUser &) = delete;

private:
    QString mEarlier;
};

// Whether stores into this table are recorded.
bool isKeptFor(const TableSchema &table);
// The record a change concerns: the employee id, the payment's key, the user id.
QString recordOf(const TableSchema &table, const QStringList &values, qint64 key);

struct Change
{
    QString record;
    ChangeAction action;
    QList<FieldChange> fields;
    // The employee the changed row concerns (employeeOf), or empty.
    QString employee = {};
    // Where a row added came from ("imported from staff.csv"), kept where
    // a changed field keeps its old value.
    QString source = {};
};

// Writes the rows of one change, or of many (a pay run) in few statements;
// runs inside the caller's write transaction: one row per field changed or
// deleted, and one row for a row added, whose fields are a record (see
// addedRecord) in the new value. A password is never written, neither its
// text nor its hash: only that it changed.
void record(const Database &database, const TableSchema &table, const QList<Change> &changes);

// Writes the rows of changes to one table as they come, as record() does:
// for work too large to hold all its changes at once. finish() writes the
// last of them; whatever was not finished goes with the transaction.
class Recorder
{
public:
    Recorder(const Database &database, const TableSchema &table);
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    void add(const Change &change);
    // The line of a row added, its values in UTF-8 in the table's order,
    // made ready to be written: its fields in the history's order, sealed
    // onto the line made ready before it. Lines are made ready one at a
    // time, on any thread, and written in the same order; the import makes
    // the next rows ready while it stores the last ones.
    void readyAdded(const QString &record, const QString &employee, const QString &source,
                    const RowView &values, Utf8Texts &line);
    void write(const Utf8Texts &line);
    void finish();

private:
    struct Writer;
    std::unique_ptr<Writer> mWriter;
};

// A restore of the whole database from a backup, in its transaction: one
// row under no table, with what the backup was and held as its new value.
void recordRestore(const Database &database, const QString &backup);
// The employee a row of the table concerns: its id, or a payment's eid.
QString employeeOf(const TableSchema &table, const QStringList &values);
// The fields of a row added: every field that holds something.
QList<FieldChange> addedFields(const TableSchema &table, const QStringList &values);
// How a row added is recorded: its fields and new values as one JSON object,
// in the table's order: {"id": "7", "Full Name": "Asha Rao"}.
QString addedRecord(const QList<FieldChange> &fields);
// The fields of such a record, in the order of the table named.
QList<FieldChange> fieldsOfAddedRecord(const QString &table, const QString &record);

QString actionName(ChangeAction action);

// Whether the rows still form the chain the program wrote (historychain.h).
HistoryChain::Verdict verify(const Database &database);
// Checks up to `rows` more rows of the chain (-1: all); true once the verdict is known.
bool verifyMore(const Database &database, HistoryChain::Verifier &verifier, qint64 rows);

} // namespace ChangeHistory

} // namespace corvane
