/*
 * Pages through change_history newest first, under a filter on employee, user, field and time. The
 * constructor turns the filter into one or more source conditions, each walked separately, plus
 * common conditions ANDed onto every source. read() takes each source's next rows past a
 * time-and-key cursor and merges them. next() holds rows until a page can be cut where one change
 * ends, restores each change's written order, and hides payment amounts from roles without SeePay.
 * HistoryTerms supplies the distinct users and table–field pairs that the filter text is matched
 * against.
 */
#include "historypages.h"

#include "database.h"
#include "rights.h"
#include "schema.h"
#include "sqldialect.h"
#include "sqlrun.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

const TableSchema &history()
{
    return Schema::changeHistory();
}

int fieldIndex(const char16_t *field)
{
    return history().fieldIndex(QString::fromUtf16(field));
}

// A session whose role may not see pay reads a payment's history rows
// without their values: that the payment was added, changed or deleted,
// and which field, but no amount.
void withholdPay(QList<HistoryChain::Row> &rows)
{
    if (Rights::allowed(Right::SeePay))
        return;
    const int table = fieldIndex(u"table");
    const int action = fieldIndex(u"action");
    const int oldValue = fieldIndex(u"old value");
    const int newValue = fieldIndex(u"new value");
    for (HistoryChain::Row &row : rows) {
        // Rows with too few fields are skipped, so the assignments below always index inside the
        // row.
        if (row.fields.value(table) != Schema::payments().name || row.fields.size() <= newValue)
            continue;
        const bool added = row.fields.value(action) == u"added";
        row.fields[oldValue] = QString();
        // Only an "added" row gets the longer text. Changed and deleted payment rows read "amounts
        // withheld".
        row.fields[newValue] = added ? u"payment added, amounts withheld"_s : u"amounts withheld"_s;
    }
}

// A count of zero gives an empty string. The constructor returns before building an IN list when
// no user matched, so an empty "IN ()" is never run.
QString placeholders(qsizetype count)
{
    QStringList marks(count, u"?"_s);
    return marks.join(u", "_s);
}

// The distinct values of an index's leading field (under an equal prefix),
// one index step each: a "loose index scan", which costs as many steps as
// there are values, not rows.
QStringList distinctValues(const Database &database, const QString &field,
                           const QString &prefixField = {}, const QString &prefix = {})
{
    const QSqlDatabase db = database.connection();
    const QString table = quotedName(db, history().name);
    const QString column = quotedName(db, field);
    const QString narrowed = prefixField.isEmpty()
                                 ? QString()
                                 : quotedName(db, prefixField) + u" = ? AND "_s;
    QVariantList values;
    // The prefix is bound twice because the narrowing text appears in both the seed and the
    // recursive step.
    if (!prefixField.isEmpty())
        values << prefix << prefix;
    // The seed takes the smallest non-null value, and each step takes the smallest value greater
    // than the last one. The step yields NULL once none is left, and the final WHERE drops that
    // NULL row. For values A, A, B, C this gives A, B, C in three steps.
    QSqlQuery query = runSql(
        db,
        u"WITH RECURSIVE v(value) AS (SELECT MIN(%1) FROM %2 WHERE %3%1 IS NOT NULL "
        "UNION ALL SELECT (SELECT MIN(%1) FROM %2 WHERE %3%1 > v.value) FROM v "
        "WHERE v.value IS NOT NULL) SELECT value FROM v WHERE value IS NOT NULL"_s
            .arg(column, table, narrowed),
        values);
    QStringList found;
    while (query.next())
        found << query.value(0).toString();
    return found;
}

bool tableHasFieldLike(const QString &table, const QString &text)
{
    const QStringList fields = Schema::fieldsOf(table);
    return std::any_of(fields.cbegin(), fields.cend(), [&text](const QString &field) {
        return field.contains(text, Qt::CaseInsensitive);
    });
}

// Rows of one change share the time, the table, the record and the action,
// and were written one after another.
bool sameChange(const HistoryChain::Row &a, const HistoryChain::Row &b)
{
    // The column positions are looked up once and then reused on every comparison.
    static const int columns[] = {fieldIndex(u"time"), fieldIndex(u"table"), fieldIndex(u"record"),
                                  fieldIndex(u"action")};
    return std::all_of(std::cbegin(columns), std::cend(columns),
                       [&](int column) { return a.fields.value(column) == b.fields.value(column); });
}

bool newerFirst(const HistoryChain::Row &a, const HistoryChain::Row &b)
{
    static const int time = fieldIndex(u"time");
    const QString &at = a.fields.at(time);
    const QString &bt = b.fields.at(time);
    // Times are ISO text compared as strings; equal times are ordered by key, descending. Two
    // distinct rows therefore never compare equal, and the sort has one result.
    return at != bt ? at > bt : a.key > b.key;
}

} // namespace

HistoryTerms HistoryTerms::read(const Database &database)
{
    HistoryTerms terms;
    database.read([&] {
        terms = {};
        terms.users = distinctValues(database, u"user"_s);
        // Fields are read per table under the table prefix, so each pair names a field seen in
        // that table's rows.
        for (const QString &table : distinctValues(database, u"table"_s))
            for (const QString &field : distinctValues(database, u"field"_s, u"table"_s, table))
                terms.tableFields.append({table, field});
    });
    return terms;
}

// The most selective filter chooses the index that is walked; the others
// are checked on the rows it gives.
HistoryPages::HistoryPages(const Database &database, const HistoryTerms &terms,
                           const HistoryFilter &filter)
    : mDatabase(database)
{
    Condition employee;
    if (!filter.employee.isEmpty())
        employee = {name(u"employee"_s) + u" = ?"_s, {filter.employee}};

    Condition users;
    // The user text is matched case-insensitively as a substring of the known ids. The query then
    // uses the exact ids that matched.
    if (!filter.user.isEmpty()) {
        for (const QString &user : terms.users)
            if (user.contains(filter.user, Qt::CaseInsensitive))
                users.values << user;
        users.sql = name(u"user"_s) + u" IN ("_s + placeholders(users.values.size()) + u')';
    }

    QList<Condition> fields;
    if (!filter.field.isEmpty()) {
        const QString pair = u"%1 = ? AND %2 = ?"_s.arg(name(u"table"_s), name(u"field"_s));
        for (const auto &[table, field] : terms.tableFields) {
            // An added row's line has an empty field. Its table matches when any field of the
            // table's schema contains the text.
            const bool named = field.isEmpty() ? tableHasFieldLike(table, filter.field)
                                               : field.contains(filter.field, Qt::CaseInsensitive);
            if (named)
                fields.append({pair, {table, field}});
        }
    }

    const QString time = name(u"time"_s);
    if (!filter.fromUtc.isEmpty())
        addCommon({time + u" >= ?"_s, {filter.fromUtc}});
    if (!filter.beforeUtc.isEmpty())
        addCommon({time + u" < ?"_s, {filter.beforeUtc}});

    // A filter that matches no known user or field cannot match any row. Paging stops before any
    // query, and with no sources count() returns 0.
    const bool noUser = !filter.user.isEmpty() && users.values.isEmpty();
    const bool noField = !filter.field.isEmpty() && fields.isEmpty();
    if (noUser || noField) {
        mExhausted = true;
        return;
    }
    auto anyOf = [](const QList<Condition> &conditions) {
        Condition any;
        QStringList sql;
        for (const Condition &condition : conditions) {
            sql << u'(' + condition.sql + u')';
            any.values << condition.values;
        }
        any.sql = sql.join(u" OR "_s);
        return any;
    };
    // The employee is preferred as the walked source, then the field pairs, then the users.
    // Whatever is not walked becomes a common condition. With users only, each id becomes its own
    // equality source; with none of the three, one source covers the whole table.
    if (!employee.sql.isEmpty()) {
        mSources = {employee};
        if (!users.sql.isEmpty())
            addCommon(users);
        if (!fields.isEmpty())
            addCommon(anyOf(fields));
    } else if (!fields.isEmpty()) {
        mSources = fields;
        if (!users.sql.isEmpty())
            addCommon(users);
    } else if (!users.sql.isEmpty()) {
        for (const QVariant &user : std::as_const(users.values))
            mSources.append({name(u"user"_s) + u" = ?"_s, {user}});
    } else {
        mSources = {{u"1 = 1"_s, {}}};
    }
}

QString HistoryPages::name(const QString &identifier) const
{
    return quotedName(mDatabase.connection(), identifier);
}

void HistoryPages::addCommon(const Condition &condition)
{
    // Each condition is parenthesised, so an OR inside one cannot leak into the AND that joins
    // them.
    mCommon.sql += (mCommon.sql.isEmpty() ? u""_s : u" AND "_s) + u'(' + condition.sql + u')';
    mCommon.values << condition.values;
}

qint64 HistoryPages::count() const
{
    if (mSources.isEmpty())
        return 0;
    qint64 total = 0;
    mDatabase.read([&] {
        total = 0;
        for (const Condition &source : mSources) {
            QString sql = u"SELECT COUNT(*) FROM "_s + name(history().name) + u" WHERE ("_s
                          + source.sql + u')';
            if (!mCommon.sql.isEmpty())
                sql += u" AND "_s + mCommon.sql;
            // Sources are distinct employees, distinct (table, field) pairs or distinct user ids,
            // and each row has one of each. The per-source counts can therefore be added without
            // counting a row twice.
            QSqlQuery query = runSql(mDatabase.connection(), sql, source.values + mCommon.values);
            if (query.next())
                total += query.value(0).toLongLong();
        }
    });
    return total;
}

// One source's next rows after the cursor, newest first. The bound on the
// time alone keeps the walk on the index; the key tells apart the rows of
// the same second.
QList<HistoryChain::Row> HistoryPages::readFrom(const Condition &source, int wanted) const
{
    QString sql = u"SELECT "_s + HistoryChain::rowColumns(mDatabase.connection(), mDatabase.dialect())
                  + u" FROM "_s + name(history().name) + u" WHERE ("_s
                  + source.sql + u')';
    QVariantList values = source.values;
    if (!mCommon.sql.isEmpty()) {
        sql += u" AND "_s + mCommon.sql;
        values << mCommon.values;
    }
    const QString time = name(u"time"_s);
    const QString key = mDatabase.dialect().orderKey();
    // A negative cursor key means nothing has been read yet, so the walk starts at the newest row.
    if (mCursorKey >= 0) {
        // Keeps rows strictly after the cursor in newest-first order. With the cursor at
        // (10:00:05, key 42), a row of 10:00:05 with key 41 passes, one with key 43 does not, and
        // every row of 10:00:04 passes.
        sql += u" AND %1 <= ? AND (%1 < ? OR %2 < ?)"_s.arg(time, key);
        values << mCursorTime << mCursorTime << mCursorKey;
    }
    sql += u" ORDER BY %1 DESC, %2 DESC LIMIT ?"_s.arg(time, key);
    values << wanted;
    QSqlQuery query = runSql(mDatabase.connection(), sql, values);
    QList<HistoryChain::Row> rows;
    while (query.next())
        rows.append(HistoryChain::rowOf(query));
    return rows;
}

// The newest `wanted` rows past the cursor of all sources together.
QList<HistoryChain::Row> HistoryPages::read(int wanted)
{
    QList<HistoryChain::Row> rows;
    bool anyFull = false;
    mDatabase.read([&] {
        rows.clear();
        anyFull = false;
        for (const Condition &source : std::as_const(mSources)) {
            QList<HistoryChain::Row> some = readFrom(source, wanted);
            // A source that returns fewer rows than asked for has none left. If no source filled
            // its request, the merge holds everything that remains.
            anyFull = anyFull || some.size() == wanted;
            rows << some;
        }
    });
    std::sort(rows.begin(), rows.end(), newerFirst);
    // Rows beyond the wanted count are dropped here. The cursor is set at the last row kept, so
    // the dropped rows are read again on the next call.
    if (rows.size() > wanted)
        rows.resize(wanted);
    else if (!anyFull)
        mExhausted = true;
    if (!rows.isEmpty()) {
        mCursorTime = rows.constLast().fields.at(fieldIndex(u"time"));
        mCursorKey = rows.constLast().key;
    }
    return rows;
}

// Where the held rows can be cut at `wanted` rows or later without parting
// a change; -1 while the end of the change there is not yet read.
qsizetype HistoryPages::wholeChangesFrom(qsizetype wanted) const
{
    // Starting at least at 1 keeps cut - 1 valid. When exactly the wanted count is held, no cut is
    // found, because the next unread row might still belong to the same change.
    for (qsizetype cut = std::max<qsizetype>(wanted, 1); cut < mHeld.size(); ++cut)
        if (!sameChange(mHeld.at(cut - 1), mHeld.at(cut)))
            return cut;
    return -1;
}

QList<HistoryChain::Row> HistoryPages::next(int wanted)
{
    constexpr int leastRead = 200;
    wanted = std::max(wanted, 1);
    // At least 200 rows are read per round, so a change spanning many rows needs few queries
    // before a cut is found.
    while (!mExhausted && wholeChangesFrom(wanted) < 0)
        mHeld << read(std::max(wanted, leastRead));
    // Once nothing is left to read and no cut is found, every held row goes into this last page.
    const qsizetype cut = mExhausted && wholeChangesFrom(wanted) < 0 ? mHeld.size()
                                                                   : wholeChangesFrom(wanted);
    QList<HistoryChain::Row> rows = mHeld.mid(0, cut);
    mHeld.remove(0, cut);
    // Newest change first, but each change's rows in the order written.
    for (auto first = rows.begin(); first != rows.end();) {
        auto end = std::find_if(first + 1, rows.end(),
                                [&first](const HistoryChain::Row &row) { return !sameChange(*first, row); });
        std::reverse(first, end);
        first = end;
    }
    withholdPay(rows);
    return rows;
}

} // namespace corvane
