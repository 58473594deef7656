/*
 * Runs SQLite's own page checks and lists a file's tables, only reading, so that a caller can sort
 * a file into sound, unreadable, not a database or damaged before relying on it.
 */
#include "sqlitecheck.h"

#include "schema.h"
#include "sqlrun.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace corvane::SqliteCheck {

Pages checkPages(const QSqlDatabase &db, bool thorough)
{
    QSqlQuery check(db);
    Pages pages;
    if (!check.exec(thorough ? u"PRAGMA integrity_check"_s : u"PRAGMA quick_check"_s)) {
        // A check that could not run is sorted by its failure kind first (busy, full, read-only);
        // otherwise SQLITE_NOTADB in the driver's native code marks a file that is no database,
        // and anything else counts as damage.
        const Failure failure = sqlFailure(db, check.lastError());
        pages.detail = check.lastError().databaseText();
        if (failure.kind() != Failure::Kind::Other) {
            pages.outcome = Pages::Outcome::Unreadable;
            pages.failure = failure;
        } else if (check.lastError().nativeErrorCode().toInt() == SQLITE_NOTADB) {
            pages.outcome = Pages::Outcome::NotADatabase;
        } else {
            pages.outcome = Pages::Outcome::Damaged;
        }
        return pages;
    }
    // A sound file gives the single row "ok"; otherwise only the first row's message is kept as
    // the detail.
    if (!check.next() || check.value(0).toString() != u"ok") {
        pages.outcome = Pages::Outcome::Damaged;
        pages.detail = check.value(0).toString();
    }
    return pages;
}

// The underscore is escaped because LIKE takes a bare _ for any one character: only names
// beginning with sqlite_ itself are left out.
QStringList tables(const QSqlDatabase &db)
{
    // What any object (an index, a view, a trigger) stands on counts.
    return firstColumn(runSql(db, u"SELECT DISTINCT tbl_name FROM sqlite_schema "
                                  "WHERE tbl_name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                  "ORDER BY tbl_name"_s));
}

} // namespace corvane::SqliteCheck
