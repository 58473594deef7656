#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace corvane {

class SqlDialect;

// The change history is a chain. Each row carries its place in it (the
// change number, counted from 1) and a SHA-256 hash over the hash of the row
// before it and its own fields. A row edited, removed or slipped in with SQL
// no longer fits the rows around it, and verifying the chain says where.
// Anyone with write access could still forge a whole new chain: the hash
// shows edits, it does not prevent them.
namespace HistoryChain {

struct Link
{
    qint64 number = 0;
    QString hash;
};

// The hash that seals a row onto the one before it. `fields` are the row's
// fields in schema order up to the hash: its change number among them.
QString hashOf(const QString &previousHash, const QStringList &fields);

// The last row that carries a link; {0, ""} while there is none.
Link lastLink(const QSqlDatabase &db, const SqlDialect &dialect);

// Numbers and seals the rows that were stored before rows were chained, in
// the order they were stored, as the start of the chain. Runs once, in the
// transaction that adds the chain's fields.
void sealEarlierRows(const QSqlDatabase &db, const SqlDialect &dialect);

struct Verdict
{
    bool intact = true;
    qint64 changes = 0;
    // "history intact: 12 changes", or where the chain breaks first.
    QString text;
};
Verdict verify(const QSqlDatabase &db, const SqlDialect &dialect);

} // namespace HistoryChain

} // namespace corvane
