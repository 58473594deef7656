#pragma once

#include <QSqlDatabase>
#include <QMultiHash>
#include <QSqlQuery>
#include <QStringList>

#include <memory>
#include <optional>

struct evp_md_ctx_st;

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
// fields in schema order up to the hash (its change number among them), then
// the employee it concerns. Rows written before the employee was sealed too
// were hashed without it; a chain may begin with such rows.
QString hashOf(const QString &previousHash, const QStringList &fields);

// The same hash made field by field from the fields' UTF-8 bytes, for
// writers that have them: one context used for row after row.
class Seal
{
public:
    Seal();
    ~Seal();
    Seal(const Seal &) = delete;
    Seal &operator=(const Seal &) = delete;

    void begin(QByteArrayView previousHash);
    void addField(QByteArrayView utf8);
    // The hash in hexadecimal, as the chain stores it.
    QByteArray finish();

private:
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st *)> mContext;
};

// The last row that carries a link; {0, ""} while there is none.
Link lastLink(const QSqlDatabase &db, const SqlDialect &dialect);

// The chain's head as it is kept outside the table, so that rows cut from
// its end or the whole table dropped still show: after every store in the
// database's own table of heads (rows only ever added, so that a database
// login with no more than the program's rights cannot lower it), and in
// every backup and daily copy, whose history ends with it.
struct Head
{
    qint64 number = 0;
    QString hash;
    QString time; // when its change was stored, in UTC
    // For a head read in a copy: the hash of its history's first change,
    // which tells this database's history from that of a database once kept
    // under the same name and started anew. Empty: the database's own.
    QString origin = {};
};
// The head of the chain in the table: its last link, and when it was stored.
Head tableHead(const QSqlDatabase &db, const SqlDialect &dialect);
// Keeps the head, in the transaction that wrote its rows.
void keepHead(const QSqlDatabase &db, const Head &head);
// The heads kept in the database, in the order they were kept.
QList<Head> keptHeads(const QSqlDatabase &db, const SqlDialect &dialect);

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

// One stored row: its key, and its fields in schema order.
struct Row
{
    qint64 key = 0;
    QStringList fields;

    QString hash() const;
    std::optional<qint64> number() const;
    QString employee() const;
    // How the row is sealed onto the hash before it: with every field, as
    // rows are written now; without its employee, as earlier versions wrote
    // them, whose employee must then be the one its sealed fields name where
    // they name one; or not at all.
    enum class Fit { None, Whole, WithoutEmployee };
    Fit fitOnto(const QString &previousHash) const;
    bool sealedOnto(const QString &previousHash, bool earlierFormAllowed) const;
    // "change 12 (2026-03-14T09:30:12Z, admin, employeedetails 5, Full Name)",
    // or "…, added)" for a row added, which names no one field.
    QString described(const QString &name) const;
};

// The columns a Row is read from: the order key, then every field of the
// change history in schema order.
QString rowColumns(const QSqlDatabase &db, const SqlDialect &dialect);
// The Row of a query's current result, selected as rowColumns() gives.
Row rowOf(const QSqlQuery &query);

// Verifies the chain some rows at a time, so that a window stays usable
// while a long history is checked.
class Verifier
{
public:
    // Judges up to `rows` more rows (-1: all); true once the verdict is known.
    bool step(const QSqlDatabase &db, const SqlDialect &dialect, qint64 rows);
    // A head seen elsewhere (in a daily copy, named by `where`) that the
    // table must reach. Given before the first step.
    void expectHead(const Head &head, const QString &where);
    bool done() const { return mDone; }
    Verdict verdict() const;

private:
    bool judge(const Row &row, const Row *next);
    void judgeEnd(const QSqlDatabase &db);

    Link mLink;
    // Rows sealed without their employee may only come before the first row
    // sealed with it.
    bool mWholeSeen = false;
    std::optional<Row> mPending;
    // The heads the table must reach and hold, by change number, with where
    // each was seen: a row that fits the chain yet is not the change a head
    // recorded under its number was written in place of a cut.
    QMultiHash<qint64, std::pair<Head, QString>> mExpected;
    bool mStarted = false;
    QString mBroken;
    QString mCut;
    bool mDone = false;
};

} // namespace HistoryChain

} // namespace corvane
