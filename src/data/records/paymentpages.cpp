#include "paymentpages.h"

#include "database.h"
#include "payment.h"
#include "schema.h"
#include "sqldialect.h"
#include "sqlrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

#include <algorithm>

#include <optional>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

const TableSchema &payments()
{
    return Schema::payments();
}

QString monthSql()
{
    return QString::fromUtf16(Schema::paymentMonthSql);
}

// A field as the data controls read it. SQLite hands a number that an
// earlier version stored in a field without a declared type to Qt as a
// number, which would print differently ("24684" for 24684.0).
QString asText(const Database &database, const QString &field)
{
    return u"CAST("_s + database.dialect().quoted(database.connection(), field) + u" AS TEXT)"_s;
}

QString fromPayments(const Database &database)
{
    return u" FROM "_s + database.dialect().quoted(database.connection(), payments().name);
}

// Conditions joined with AND, and the values bound to them in their order.
struct Conditions
{
    QStringList sql;
    QVariantList values;

    void add(const QString &condition, const QVariantList &bound = {})
    {
        sql << condition;
        values << bound;
    }
    QString where() const { return sql.isEmpty() ? QString() : u" WHERE "_s + sql.join(u" AND "_s); }
};

// The employee and the name; the months only where asked, since a page
// reads one month at a time.
Conditions conditionsOf(const Database &database, const PaymentNarrowing &narrowing,
                        bool withMonths)
{
    Conditions conditions;
    if (withMonths && narrowing.months) {
        if (narrowing.months->isEmpty()) {
            conditions.add(u"1 = 0"_s);
        } else {
            QStringList marks(narrowing.months->size(), u"?"_s);
            conditions.add(monthSql() + u" IN ("_s + marks.join(u", "_s) + u")"_s,
                           QVariantList(narrowing.months->begin(), narrowing.months->end()));
        }
    }
    const QSqlDatabase db = database.connection();
    if (!narrowing.employeeId.isEmpty())
        conditions.add(database.dialect().quoted(db, u"eid"_s) + u" = ?"_s, {narrowing.employeeId});
    if (!narrowing.namePart.isEmpty()) {
        const auto [condition, value] = database.dialect().containsCaseless(
            database.dialect().quoted(db, u"ename"_s), narrowing.namePart);
        conditions.add(condition, {value});
    }
    return conditions;
}

// Newest first as the months read: YYYY-MM sorts as it reads; the payments
// without a month come last.
void sortNewestFirst(QStringList &months)
{
    std::sort(months.begin(), months.end(), [](const QString &a, const QString &b) {
        if (a.isEmpty() != b.isEmpty())
            return b.isEmpty();
        return a > b;
    });
}

} // namespace

PaymentPages::PaymentPages(const Database &database, PaymentNarrowing narrowing, qint64 passing)
    : mDatabase(database), mNarrowing(std::move(narrowing)), mPassing(passing)
{
    if (mNarrowing.months) {
        mMonths = *mNarrowing.months;
        sortNewestFirst(mMonths);
    } else {
        mMonths = storedMonths(database);
    }
}

QList<QStringList> PaymentPages::next(int count)
{
    QList<QStringList> rows;
    while (rows.size() < count && !atEnd()) {
        const int wanted = count - int(rows.size());
        const QList<QStringList> read = readMonth(mMonths.at(mMonth), wanted);
        rows << read;
        if (read.size() < wanted) {
            ++mMonth;
            mLastKey.reset();
        }
    }
    return rows;
}

// One month's payments from the last read on, straight down the index of
// the month (or of the employee and the month).
QList<QStringList> PaymentPages::readMonth(const QString &month, int count)
{
    const SqlDialect &dialect = mDatabase.dialect();
    Conditions conditions;
    conditions.add(monthSql() + u" = ?"_s, {month});
    const Conditions narrowing = conditionsOf(mDatabase, mNarrowing, false);
    conditions.sql << narrowing.sql;
    conditions.values << narrowing.values;
    if (mLastKey)
        conditions.add(dialect.orderKey() + u" < ?"_s, {*mLastKey});
    QStringList columns{dialect.orderKey()};
    for (const QString &field : payments().fields)
        columns << asText(mDatabase, field);
    const QString sql = u"SELECT "_s + columns.join(u", "_s) + fromPayments(mDatabase)
                        + conditions.where() + u" ORDER BY "_s + dialect.orderKey()
                        + u" DESC LIMIT ?"_s;
    conditions.values << count;

    QList<QStringList> rows;
    std::optional<qint64> lastKey;
    mDatabase.read([&] {
        rows.clear();
        QSqlQuery query = runSql(mDatabase.connection(), sql, conditions.values);
        while (query.next()) {
            QStringList fields;
            fields.reserve(payments().fields.size());
            for (int column = 1; column <= payments().fields.size(); ++column)
                fields << query.value(column).toString();
            rows << fields;
            lastKey = query.value(0).toLongLong();
        }
    });
    if (lastKey)
        mLastKey = lastKey;
    mRead += rows.size();
    return rows;
}

// A loose index scan: each step asks the month index for the first month
// after the one before, so that ten years cost some hundred index lookups
// instead of a pass over every payment.
QStringList PaymentPages::storedMonths(const Database &database)
{
    const QString month = monthSql();
    const QString from = fromPayments(database);
    const QString sql =
        u"WITH RECURSIVE months(month) AS ("
        "SELECT (SELECT %1%2 ORDER BY %1 LIMIT 1) "
        "UNION ALL "
        "SELECT (SELECT %1%2 WHERE %1 > months.month ORDER BY %1 LIMIT 1) "
        "FROM months WHERE months.month IS NOT NULL) "
        "SELECT month FROM months WHERE month IS NOT NULL"_s.arg(month, from);
    QStringList months;
    database.read([&] {
        months.clear();
        QSqlQuery query = runSql(database.connection(), sql);
        while (query.next())
            months << query.value(0).toString();
    });
    sortNewestFirst(months);
    return months;
}

namespace {

// The count of other amounts and the plain sum out of a folded total, or
// nothing when it cannot be read.
std::optional<std::pair<qint64, qint64>> unfolded(QString total)
{
    total = total.section(u'.', 0, 0);
    const bool negative = total.startsWith(u'-');
    __int128 value = 0;
    for (const QChar digit : QStringView(total).sliced(negative ? 1 : 0)) {
        if (!digit.isDigit())
            return std::nullopt;
        value = value * 10 + digit.digitValue();
    }
    if (negative)
        value = -value;
    __int128 weight = 1;
    for (int digit = 1; digit < int(sizeof SqlDialect::otherAmountWeight) - 1; ++digit)
        weight *= 10;
    // The count is never negative and the sum far inside half the weight.
    const __int128 others = (value + weight / 2) / weight;
    return std::pair{qint64(others), qint64(value - others * weight)};
}

QString finalSalaries(const Database &database)
{
    return database.dialect().quoted(database.connection(),
                                     paymentField(Payment::Field::FinalSalary).storedName());
}

} // namespace

// Where the engine sums in parallel, the amounts not written plainly are
// only counted in the first pass, and read in a second pass when there are
// any (seldom).
PaymentTotals PaymentPages::totals(const Database &database, const PaymentNarrowing &narrowing,
                                   QChar decimalPoint)
{
    const SqlDialect &dialect = database.dialect();
    const QString folded = dialect.foldedAmounts(finalSalaries(database), decimalPoint);
    if (!folded.isEmpty()) {
        const Conditions conditions = conditionsOf(database, narrowing, true);
        std::optional<std::pair<qint64, qint64>> parts;
        PaymentTotals totals;
        database.read([&] {
            QSqlQuery query = runSql(database.connection(),
                                     u"SELECT COUNT(*), "_s + folded + fromPayments(database)
                                         + conditions.where(),
                                     conditions.values);
            if (query.next()) {
                totals.count = query.value(0).toLongLong();
                parts = query.value(1).isNull() ? std::pair<qint64, qint64>{0, 0}
                                                : unfolded(query.value(1).toString());
            }
        });
        if (parts && parts->first == 0) {
            totals.plainPaise = parts->second;
            return totals;
        }
    }
    return gatheredTotals(database, narrowing, decimalPoint);
}

// Counted and summed in one pass over the payments that pass, which also
// gathers the amounts not written plainly.
PaymentTotals PaymentPages::gatheredTotals(const Database &database,
                                           const PaymentNarrowing &narrowing, QChar decimalPoint)
{
    const SqlDialect &dialect = database.dialect();
    const Conditions conditions = conditionsOf(database, narrowing, true);
    const QString amount = finalSalaries(database);
    const QString sql =
        u"SELECT COUNT(*), CAST(COALESCE(SUM(p), 0) AS bigint), %1 FILTER (WHERE p IS NULL AND a <> '') "
        "FROM (SELECT %2 AS a, %3 AS p%4%5%6) AS amounts"_s.arg(
            dialect.textsAsJson(u"CAST(a AS TEXT)"_s), amount,
            dialect.plainAmountInPaise(amount, decimalPoint), fromPayments(database),
            conditions.where(), dialect.computedOnce());
    PaymentTotals totals;
    database.read([&] {
        totals = {};
        QSqlQuery query = runSql(database.connection(), sql, conditions.values);
        if (!query.next())
            return;
        totals.count = query.value(0).toLongLong();
        totals.plainPaise = query.value(1).toLongLong();
        const QJsonArray others = QJsonDocument::fromJson(query.value(2).toString().toUtf8()).array();
        for (const QJsonValue &other : others)
            totals.otherAmounts << other.toString();
    });
    return totals;
}

PaymentTotals PaymentTotalsKept::of(const PaymentNarrowing &narrowing, QChar decimalPoint)
{
    // Enough for the few narrowings a word typed passes through.
    constexpr qsizetype mostKept = 8;
    QByteArray mark;
    mDatabase.read([&] { mark = mDatabase.dialect().changeMark(mDatabase.connection()); });
    if (mark.isEmpty() || mark != mMark)
        mKept.clear();
    mMark = mark;
    for (const Kept &kept : std::as_const(mKept))
        if (kept.narrowing == narrowing && kept.decimalPoint == decimalPoint)
            return kept.totals;
    const PaymentTotals totals = PaymentPages::totals(mDatabase, narrowing, decimalPoint);
    if (mKept.size() == mostKept)
        mKept.removeFirst();
    mKept.append({narrowing, decimalPoint, totals});
    return totals;
}

} // namespace corvane
