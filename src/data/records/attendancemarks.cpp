/*
 * Stores and reads attendance marks, one row per employee and date, with the date kept as
 * yyyy-MM-dd text. isMarked and daysInMonth run their queries inside the database's read wrapper.
 * mark checks the MarkAttendance right and then inserts straight on the connection, so it relies
 * on the write transaction the caller has already opened.
 */
#include "attendancemarks.h"

#include "database.h"
#include "rights.h"
#include "schema.h"
#include "sqlrun.h"

using namespace Qt::StringLiterals;

namespace corvane::AttendanceMarks {

namespace {

// The yyyy-MM-dd form sorts as text in date order, so the range comparison in daysInMonth works
// directly on the stored strings.
QString dayText(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

QString table(const Database &database)
{
    return quotedName(database.connection(), Schema::attendanceMarks().name);
}

// The employee's id and the day marked.
QString eid(const Database &database)
{
    return quotedName(database.connection(), u"eid"_s);
}

QString day(const Database &database)
{
    return quotedName(database.connection(), u"date"_s);
}

} // namespace

bool isMarked(const Database &database, const QString &employeeId, const QDate &date)
{
    bool marked = false;
    database.read([&] {
        QSqlQuery query = runSql(database.connection(),
                                 u"SELECT 1 FROM "_s + table(database) + u" WHERE "_s
                                     + eid(database) + u" = ? AND "_s + day(database) + u" = ?"_s,
                                 {employeeId, dayText(date)});
        // next() is true as soon as one row matches, so a date marked more than once still reads
        // as marked.
        marked = query.next();
    });
    return marked;
}

qint64 mark(const Database &database, const QString &employeeId, const QDate &date)
{
    Rights::require(Right::MarkAttendance);
    return runSql(database.connection(),
           u"INSERT INTO "_s + table(database) + u" ("_s + eid(database) + u", "_s + day(database)
               + u") VALUES (?, ?)"_s,
           {employeeId, dayText(date)}).numRowsAffected();
}

QHash<QString, QSet<int>> daysInMonth(const Database &database, int year, int month)
{
    // Both bounds are inclusive. For February 2024, first.addMonths(1) gives 1 March, and one day
    // back from that gives 29 February.
    const QDate first(year, month, 1);
    QHash<QString, QSet<int>> days;
    database.read([&] {
        QSqlQuery query = runSql(database.connection(),
                                 u"SELECT "_s + eid(database) + u", "_s + day(database)
                                     + u" FROM "_s + table(database) + u" WHERE "_s
                                     + day(database) + u" >= ? AND "_s + day(database)
                                     + u" <= ?"_s,
                                 {dayText(first), dayText(first.addMonths(1).addDays(-1))});
        while (query.next())
            days[query.value(0).toString()].insert(
                QDate::fromString(query.value(1).toString(), u"yyyy-MM-dd"_s).day());
    });
    return days;
}

} // namespace corvane::AttendanceMarks
