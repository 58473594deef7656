/*
 * Reads the ids the employees table holds, and adds a batch of packed employee rows together with
 * one change-history line for each. `add()` checks the right to store before opening one large
 * write transaction. Inside it, the rows go to a BatchInsert in steps of `rowsPerStep`. While this
 * thread stores one step, an async task prepares the next step's ids and history lines in a second
 * buffer. The two buffers swap after each step, and the progress callback runs once the step is
 * done.
 */
#include "addedemployees.h"

#include "batchinsert.h"
#include "changehistory.h"
#include "database.h"
#include "rights.h"
#include "schema.h"
#include "sqlrun.h"
#include "utf8texts.h"

#include <QSqlQuery>

#include <algorithm>
#include <future>

using namespace Qt::StringLiterals;

namespace corvane::AddedEmployees {

namespace {

// Rows stored between two steps, and made ready a step ahead.
constexpr int rowsPerStep = 1000;

// A row as it goes to the database.
struct ReadyRow
{
    qint64 id = 0;
    Utf8Texts history;
};

} // namespace

QSet<qint64> storedIds(const Database &database)
{
    QSet<qint64> ids;
    // The query runs inside `database.read()`, with the table and column names quoted for the
    // connection by `quotedName()`. The result is a set, so duplicate ids collapse into one, and a
    // stored id that is not a whole number reads as 0.
    database.read([&] {
        const QSqlDatabase db = database.connection();
        QSqlQuery query = runSql(db, u"SELECT "_s + quotedName(db, u"id"_s) + u" FROM "_s
                                         + quotedName(db, Schema::employees().name));
        while (query.next())
            ids.insert(query.value(0).toLongLong());
    });
    return ids;
}

int add(const Database &database, const QList<PackedRow> &rows, const QString &source,
        const std::function<void(int done, int total)> &step)
{
    const TableSchema &employees = Schema::employees();
    // Checked before the transaction opens, so a refusal throws before any connection work starts.
    Rights::requireToStore(employees);
    // The id column is the one field stored as an integer; every other field goes in as UTF-8
    // text.
    const int idField = employees.fieldIndex(u"id"_s);
    const auto total = int(rows.size());
    database.inLargeWriteTransaction([&] {
        BatchInsert insert(database.connection(), employees.name, employees.fields);
        ChangeHistory::Recorder history(database, employees);
        // Rows are made ready (their history line built and sealed) a step
        // ahead on another thread while this one stores them.
        auto ready = [&](int from, QList<ReadyRow> &readyRows) {
            // The last step is shorter. For example, with 2500 rows the steps start at 0, 1000 and
            // 2000, and the last one is resized to min(1000, 500) = 500.
            readyRows.resize(std::min(rowsPerStep, total - from));
            for (int row = 0; row < readyRows.size(); ++row) {
                const PackedRow &values = rows.at(from + row);
                ReadyRow &ready = readyRows[row];
                const QString id = values.text(idField);
                ready.id = id.toLongLong();
                // For every step after the first, this runs on the async task, so `readyAdded()`
                // overlaps with `history.write()` on the storing thread.
                history.readyAdded(id, id, source, values.view(), ready.history);
            }
        };
        QList<ReadyRow> current, next;
        // The first step is prepared here on the calling thread; each later step is prepared one
        // step ahead.
        ready(0, current);
        for (int done = 0; done < total; done += rowsPerStep) {
            std::future<void> readying;
            // No task is started for the last step, so `readying` stays invalid and nothing is
            // awaited.
            if (done + rowsPerStep < total)
                readying = std::async(std::launch::async, ready, done + rowsPerStep, std::ref(next));
            // Field values come straight from the packed row; only the id comes from the prepared
            // row.
            for (int row = 0; row < current.size(); ++row) {
                const PackedRow &values = rows.at(done + row);
                for (int index = 0; index < values.fieldCount(); ++index) {
                    if (index == idField)
                        insert.add(current.at(row).id);
                    else
                        insert.addText(values.utf8(index));
                }
                history.write(current.at(row).history);
            }
            // Waits for the next step to be ready, and rethrows any exception the task threw.
            if (readying.valid())
                readying.get();
            // The prepared step becomes current, and the old buffer is resized and refilled by the
            // next call to `ready`.
            std::swap(current, next);
            // With 2500 rows this reports 1000, 2000 and then 2500, never more than the total.
            if (step)
                step(std::min(done + rowsPerStep, total), total);
        }
        insert.flush();
        history.finish();
    });
    return total;
}

} // namespace corvane::AddedEmployees
