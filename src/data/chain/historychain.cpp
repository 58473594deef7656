#include "historychain.h"

#include "failure.h"
#include "schema.h"
#include "sqldialect.h"
#include "sqlrun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <openssl/evp.h>

#include <charconv>
#include <optional>

using namespace Qt::StringLiterals;

namespace corvane::HistoryChain {

namespace {

const TableSchema &history()
{
    return Schema::changeHistory();
}

const int numberField = history().fieldIndex(u"change number"_s);
const int hashField = history().fieldIndex(u"chain hash"_s);
const int employeeField = history().fieldIndex(u"employee"_s);

// The employee a row sealed without it must name, as its sealed fields give
// it; nullopt where they do not (a payment's field other than its eid).
std::optional<QString> employeeSealedIn(const QStringList &fields)
{
    const QString table = fields.value(3), action = fields.value(5), field = fields.value(6);
    if (table == Schema::employees().name)
        return fields.value(4).trimmed();
    if (table != Schema::payments().name)
        return QString();
    if (action == u"added")
        return QJsonDocument::fromJson(fields.value(8).toUtf8()).object().value(u"eid"_s)
            .toString().trimmed();
    if (field == u"eid")
        return (action == u"deleted" ? fields.value(7) : fields.value(8)).trimmed();
    return std::nullopt;
}

} // namespace

QString rowColumns(const QSqlDatabase &db, const SqlDialect &dialect)
{
    QStringList columns{dialect.orderKey()};
    for (const QString &field : history().fields)
        columns.append(quotedName(db, field));
    return columns.join(u", "_s);
}

Row rowOf(const QSqlQuery &query)
{
    const int fieldCount = int(history().fields.size());
    Row row{query.value(0).toLongLong(), {}};
    row.fields.reserve(fieldCount);
    for (int field = 1; field <= fieldCount; ++field)
        row.fields.append(query.value(field).toString());
    return row;
}

QString Row::hash() const
{
    return fields.value(hashField);
}

std::optional<qint64> Row::number() const
{
    bool whole = false;
    const qint64 number = fields.value(numberField).toLongLong(&whole);
    return whole ? std::optional(number) : std::nullopt;
}

QString Row::employee() const
{
    return fields.value(employeeField);
}

Row::Fit Row::fitOnto(const QString &previousHash) const
{
    if (hash().isEmpty())
        return Fit::None;
    const QStringList sealed = fields.mid(0, hashField);
    if (hashOf(previousHash, sealed + QStringList{employee()}) == hash())
        return Fit::Whole;
    if (hashOf(previousHash, sealed) != hash())
        return Fit::None;
    const std::optional<QString> named = employeeSealedIn(fields);
    // An empty employee hides a row from an employee's filter, never moves it
    // to another: earlier versions left it empty where they could not tell.
    return !named || employee().isEmpty() || *named == employee() ? Fit::WithoutEmployee
                                                                  : Fit::None;
}

bool Row::sealedOnto(const QString &previousHash, bool earlierFormAllowed) const
{
    const Fit fit = fitOnto(previousHash);
    return fit == Fit::Whole || (earlierFormAllowed && fit == Fit::WithoutEmployee);
}

QString Row::described(const QString &name) const
{
    const QString field = fields.value(6).isEmpty() ? fields.value(5) : fields.value(6);
    return u"%1 (%2, %3, %4 %5, %6)"_s.arg(name, fields.value(0), fields.value(1),
                                           fields.value(3), fields.value(4), field);
}

namespace {

QString selectRows(const QSqlDatabase &db, const SqlDialect &dialect, const QString &where = {})
{
    return u"SELECT "_s + rowColumns(db, dialect) + u" FROM "_s + quotedName(db, history().name)
           + where + u" ORDER BY "_s + dialect.orderKey();
}

// Reads the rows after `afterKey` in the order they were stored, a batch at
// a time, so that no driver holds the whole history at once. Each batch is
// read whole before `visit` sees it: `visit` may run statements of its own,
// which would cut short a result PostgreSQL's driver is still reading. Stops
// when `visit` says so or after `most` rows (-1: no limit); returns whether
// rows are left.
template<typename Visit>
bool forEachRow(const QSqlDatabase &db, const SqlDialect &dialect, Visit visit,
                qint64 afterKey = 0, qint64 most = -1)
{
    constexpr qint64 batch = 20000;
    const QString sql = selectRows(db, dialect, u" WHERE "_s + dialect.orderKey() + u" > ?"_s)
                        + u" LIMIT ?"_s;
    while (most != 0) {
        const qint64 wanted = most < 0 ? batch : std::min(most, batch);
        QList<Row> rows;
        QSqlQuery query = runSql(db, sql, {afterKey, wanted}, true);
        while (query.next())
            rows.append(rowOf(query));
        for (const Row &row : std::as_const(rows))
            if (!visit(row))
                return false;
        if (rows.size() < wanted)
            return false;
        afterKey = rows.constLast().key;
        if (most > 0)
            most -= rows.size();
    }
    return true;
}

// Writes the links of a batch of rows in one statement.
void storeLinks(const QSqlDatabase &db, const SqlDialect &dialect, const QList<Row> &rows)
{
    if (rows.isEmpty())
        return;
    QStringList tuples;
    QVariantList values;
    for (const Row &row : rows) {
        tuples.append(u"(?, ?, ?)"_s);
        values << row.key << row.fields.value(numberField) << row.hash();
    }
    const QString table = quotedName(db, history().name);
    runSql(db,
           u"UPDATE "_s + table + u" SET "_s + quotedName(db, history().fields.at(numberField))
               + u" = v.column2, "_s + quotedName(db, history().fields.at(hashField))
               + u" = v.column3 FROM (VALUES "_s + tuples.join(u", "_s) + u") AS v WHERE "_s
               + table + u"."_s + dialect.orderKey() + u" = CAST(v.column1 AS bigint)"_s,
           values);
}

} // namespace

QString hashOf(const QString &previousHash, const QStringList &fields)
{
    Seal seal;
    seal.begin(previousHash.toLatin1());
    for (const QString &field : fields)
        seal.addField(field.toUtf8());
    return QString::fromLatin1(seal.finish());
}

Seal::Seal() : mContext(EVP_MD_CTX_new(), EVP_MD_CTX_free)
{
    if (!mContext)
        throw std::bad_alloc();
}

Seal::~Seal() = default;

void Seal::begin(QByteArrayView previousHash)
{
    if (!EVP_DigestInit_ex(mContext.get(), EVP_sha256(), nullptr))
        throw Failure(u"SHA-256 is not available"_s);
    EVP_DigestUpdate(mContext.get(), previousHash.data(), size_t(previousHash.size()));
}

// Each field with its length before it, so that no two rows hash alike by
// moving text from one field into the next.
void Seal::addField(QByteArrayView utf8)
{
    char length[24];
    char *end = std::to_chars(length, length + sizeof length - 1, utf8.size()).ptr;
    *end++ = ':';
    EVP_DigestUpdate(mContext.get(), length, size_t(end - length));
    EVP_DigestUpdate(mContext.get(), utf8.data(), size_t(utf8.size()));
}

QByteArray Seal::finish()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(mContext.get(), digest, &size);
    return QByteArray(reinterpret_cast<const char *>(digest), size).toHex();
}

Link lastLink(const QSqlDatabase &db, const SqlDialect &dialect)
{
    const Head head = tableHead(db, dialect);
    return {head.number, head.hash};
}

Head tableHead(const QSqlDatabase &db, const SqlDialect &dialect)
{
    const QString hashName = quotedName(db, history().fields.at(hashField));
    QSqlQuery query = runSql(db, u"SELECT "_s + quotedName(db, history().fields.at(numberField))
                                     + u", "_s + hashName + u", \"time\" FROM "_s
                                     + quotedName(db, history().name) + u" WHERE "_s + hashName
                                     + u" <> '' ORDER BY "_s + dialect.orderKey()
                                     + u" DESC LIMIT 1"_s);
    if (!query.next())
        return {};
    return {query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()};
}

namespace {

// The kept heads' fields, quoted, in the schema's order: number, hash, time.
QString headFields(const QSqlDatabase &db)
{
    QStringList fields;
    for (const QString &field : Schema::historyHead().fields)
        fields << quotedName(db, field);
    return fields.join(u", "_s);
}

} // namespace

void keepHead(const QSqlDatabase &db, const Head &head)
{
    runSql(db, u"INSERT INTO %1 (%2) VALUES (?, ?, ?)"_s.arg(
                   quotedName(db, Schema::historyHead().name), headFields(db)),
           {QString::number(head.number), head.hash, head.time});
}

QList<Head> keptHeads(const QSqlDatabase &db, const SqlDialect &dialect)
{
    QSqlQuery query = runSql(db, u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(
                                     headFields(db), quotedName(db, Schema::historyHead().name),
                                     dialect.orderKey()),
                             {}, true);
    QList<Head> kept;
    while (query.next())
        kept.append({query.value(0).toLongLong(), query.value(1).toString(),
                     query.value(2).toString()});
    return kept;
}

void sealEarlierRows(const QSqlDatabase &db, const SqlDialect &dialect)
{
    constexpr qsizetype batchSize = 500;
    Link link = lastLink(db, dialect);
    QList<Row> sealed;
    forEachRow(db, dialect, [&](Row row) {
        if (!row.hash().isEmpty())
            return true;
        row.fields[numberField] = QString::number(++link.number);
        link.hash = hashOf(link.hash, row.fields.mid(0, hashField));
        row.fields[hashField] = link.hash;
        sealed.append(row);
        if (sealed.size() == batchSize) {
            storeLinks(db, dialect, sealed);
            sealed.clear();
        }
        return true;
    });
    storeLinks(db, dialect, sealed);
}

// Each row is judged when the next one is known: a row that does not fit the
// chain was slipped in when the next one fits without it, and was changed
// when the next one fits onto it.
bool Verifier::judge(const Row &row, const Row *next)
{
    const qint64 expected = mLink.number + 1;
    const auto number = row.number();
    const Row::Fit fit = number == expected ? row.fitOnto(mLink.hash) : Row::Fit::None;
    if (fit == Row::Fit::Whole || (fit == Row::Fit::WithoutEmployee && !mWholeSeen)) {
        mWholeSeen = mWholeSeen || fit == Row::Fit::Whole;
        mLink = {expected, row.hash()};
        if (expected == 1)
            mExpected.removeIf([&row](const auto &head) {
                return !head.value().first.origin.isEmpty() && head.value().first.origin != row.hash();
            });
        for (auto it = mExpected.constFind(expected); it != mExpected.cend() && it.key() == expected;
             ++it)
            if (const auto &[head, where] = it.value(); head.hash != row.hash())
                mBroken = u"%1 is not the change recorded on %2 in %3: the history was replaced "
                          "outside Corvane"_s.arg(row.described(u"change %1"_s.arg(expected)),
                                                  head.time.left(10), where);
        return mBroken.isEmpty();
    }
    if (!number || *number < expected || (next && next->sealedOnto(mLink.hash, !mWholeSeen)))
        mBroken = u"a row inserted outside Corvane follows change %1: %2"_s.arg(mLink.number).arg(
            row.described(u"a row"_s));
    else if (*number > expected)
        mBroken = u"change %1 was removed outside Corvane; the next row is %2"_s.arg(expected).arg(
            row.described(u"change %1"_s.arg(*number)));
    else
        mBroken = u"%1 was changed outside Corvane"_s.arg(row.described(u"change %1"_s.arg(expected)));
    return false;
}

bool Verifier::step(const QSqlDatabase &db, const SqlDialect &dialect, qint64 rows)
{
    if (mDone)
        return true;
    if (!mStarted) {
        mStarted = true;
        for (const Head &kept : keptHeads(db, dialect))
            expectHead(kept, u"the database's record of the history's end"_s);
    }
    const qint64 after = mPending ? mPending->key : 0;
    const bool more = forEachRow(db, dialect, [this](const Row &row) {
        if (mPending && !judge(*mPending, &row))
            return false;
        mPending = row;
        return true;
    }, after, rows);
    if (more)
        return false;
    if (mBroken.isEmpty() && mPending)
        judge(*mPending, nullptr);
    if (mBroken.isEmpty())
        judgeEnd(db);
    mDone = true;
    return true;
}

void Verifier::expectHead(const Head &head, const QString &where)
{
    mExpected.insert(head.number, {head, where});
}

// A chain that holds together may still have lost its newest rows: the
// table must reach every head kept elsewhere (and hold it, judge() checks),
// and on SQLite its key must end where it last counted (a write rolled back
// takes back its count there too, while PostgreSQL's sequence keeps numbers
// a rolled-back write took, so there only the heads tell).
void Verifier::judgeEnd(const QSqlDatabase &db)
{
    const std::pair<Head, QString> *highest = nullptr;
    for (const auto &expected : std::as_const(mExpected))
        if (!highest || expected.first.number > highest->first.number)
            highest = &expected;
    if (highest && highest->first.number > mLink.number) {
        const auto &[head, where] = *highest;
        mCut = u"change %1 was recorded on %2 in %3; the table ends at %4"_s.arg(head.number)
                   .arg(head.time.left(10), where)
                   .arg(mLink.number);
        return;
    }
    const std::optional<qint64> keyGiven = SqlDialect::of(db).highestKeyGiven(db, history().name);
    const qint64 lastKey = mPending ? mPending->key : 0;
    if (keyGiven && *keyGiven > lastKey)
        mCut = u"the table's key reached %1, but its last row is %2 (change %3): rows were "
               "removed from its end outside Corvane"_s.arg(*keyGiven)
                   .arg(lastKey)
                   .arg(mLink.number);
}

Verdict Verifier::verdict() const
{
    if (!mBroken.isEmpty())
        return {false, mLink.number, u"history broken: "_s + mBroken};
    if (!mCut.isEmpty())
        return {false, mLink.number, u"history cut: "_s + mCut};
    return {true, mLink.number,
            u"history intact: %1 %2"_s.arg(mLink.number).arg(mLink.number == 1 ? u"change"_s
                                                                                 : u"changes"_s)};
}


} // namespace corvane::HistoryChain
