/*
 * Imports employees from a parsed CSV table in two steps. check maps the header onto the employees
 * table's fields, checks every row against the register (ids already stored or seen earlier,
 * dates, designation, amounts, options, digits), rewrites values into stored form and returns a
 * Plan of rows, their file lines and problems. problemLines turns the problems into text for the
 * operator. store requires the right, refuses any plan with problems, and inserts every row
 * together with its history line in one write transaction while a larger SQLite cache is in
 * effect. Both steps report progress through step every thousand rows.
 */
#include "employeeimport.h"

#include "batchinsert.h"
#include "changehistory.h"
#include "database.h"
#include "dates.h"
#include "designations.h"
#include "failure.h"
#include "money.h"
#include "rights.h"
#include "schema.h"
#include "sqlrun.h"
#include "utf8texts.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace corvane::EmployeeImport {

namespace {

// Progress granularity: with 2500 rows, check calls step at 0, 1000, 2000 and 2500, and store at
// 1000, 2000 and 2500.
constexpr int rowsPerStep = 1000;

const TableSchema &employees()
{
    return Schema::employees();
}

QString field(const char16_t *name)
{
    return QString::fromUtf16(name);
}

// "Full Name", "full name" and "FULLNAME" are one column.
QString matchable(const QString &header)
{
    // Case folded, all whitespace removed: " Date of  Birth" and "DATEOFBIRTH" both become
    // "dateofbirth".
    QString key = header.toCaseFolded();
    key.removeIf([](QChar c) { return c.isSpace(); });
    return key;
}

// The index of each of the file's columns in the employees table; the
// problems of a header that does not fit it.
struct Columns
{
    QList<int> fieldOf;
    QList<Problem> problems;
};

Columns columnsOf(const QStringList &header)
{
    QHash<QString, int> known;
    for (int index = 0; index < employees().fields.size(); ++index)
        known.insert(matchable(employees().fields.at(index)), index);
    Columns columns;
    QSet<int> seen;
    for (const QString &name : header) {
        // An unknown column gets -1 and a repeated one its index again; both are still appended to
        // fieldOf so its positions keep matching the file's columns. A header with any problem
        // stops check before a row is read.
        const int index = known.value(matchable(name), -1);
        if (index < 0)
            columns.problems.append({1, name, u"the register has no such column"_s});
        else if (seen.contains(index))
            columns.problems.append({1, name, u"the column is given twice"_s});
        seen.insert(index);
        columns.fieldOf << index;
    }
    for (const char16_t *required : {u"id", u"Full Name"})
        if (!seen.contains(employees().fieldIndex(field(required))))
            columns.problems.append({1, field(required), u"the column is missing"_s});
    return columns;
}

QSet<qint64> storedIds(const Database &database)
{
    QSet<qint64> ids;
    database.read([&] {
        const QSqlDatabase db = database.connection();
        // Every stored id is read up front so RowCheck can refuse an id the register already
        // holds.
        QSqlQuery query = runSql(db, u"SELECT "_s + quotedName(db, u"id"_s) + u" FROM "_s
                                         + quotedName(db, employees().name));
        while (query.next())
            ids.insert(query.value(0).toLongLong());
    });
    return ids;
}

// Dates as the export writes them (the format the main screen stores),
// then as dd/mm/yyyy and yyyy-mm-dd; stored as the main screen stores them.
class DateReader
{
public:
    std::optional<QDate> read(const QString &text) const
    {
        // Formats are tried in order and the first that reads the text wins, so a text two formats
        // could read takes the earlier one's meaning.
        for (const DateFormat &format : mFormats) {
            if (const std::optional<QDate> date = format.read(text))
                return date;
        }
        return std::nullopt;
    }
    // Whatever format read it, a date is written back in the first one: "2020-01-31" read by
    // yyyy-MM-dd is stored in the short date format.
    QString stored(const QDate &date) const { return mFormats.first().write(date); }

private:
    const QList<DateFormat> mFormats{DateFormat(shortDateFormat()), DateFormat(u"dd/MM/yyyy"_s),
                                     DateFormat(u"yyyy-MM-dd"_s)};
};

// Only 0 to 9, at least one of them.
bool isDigits(QStringView text)
{
    // Compared with '0' to '9' directly, because QChar::isDigit would also accept digits of other
    // scripts.
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool readsAsMoney(const QString &text)
{
    // The system locale is tried first, then the C locale; a Failure from Money::read means that
    // locale cannot read the amount, and only when both fail is it refused.
    static const QLocale c = QLocale::c();
    for (const QLocale &locale : {QLocale(), c}) {
        try {
            Money::read(text, locale);
            return true;
        } catch (const Failure &) {
        }
    }
    return false;
}

// Checks one row and puts its values in the table's order; its problems.
class RowCheck
{
public:
    // ids is shared, not copied: each accepted id is added to it, so a later row with the same id
    // is refused although check is const.
    RowCheck(const QList<Designation> &designations, QSet<qint64> &ids)
        : mDesignations(designations), mIds(ids)
    {
        // The keys are views into the schema's field names, which Schema::employees() hands out by
        // reference.
        for (int index = 0; index < employees().fields.size(); ++index)
            mFieldIndex.insert(employees().fields.at(index), index);
    }

    QList<Problem> check(int line, QStringList &values) const
    {
        QList<Problem> problems;
        auto refuse = [&](const char16_t *column, const QString &reason) {
            problems.append({line, field(column), reason});
        };
        auto value = [&](const char16_t *column) -> QString & {
            // value returns a reference into the row, so checkId, the dates and checkDesignation
            // rewrite values in place.
            return values[mFieldIndex.value(QStringView(column))];
        };
        checkId(value(u"id"), refuse);
        if (value(u"Full Name").trimmed().isEmpty())
            refuse(u"Full Name", u"no name is given"_s);
        for (const char16_t *column : {u"Date of Birth", u"Date of Joining"}) {
            QString &date = value(column);
            // A blank date is left as given; a readable one is replaced by its stored form.
            if (date.trimmed().isEmpty())
                continue;
            if (const std::optional<QDate> read = mDates.read(date.trimmed()))
                date = mDates.stored(*read);
            else
                refuse(column, u"\"%1\" is no date (day/month/year)"_s.arg(date));
        }
        checkDesignation(value(u"Designation"), value(u"Pay Band"), value(u"Grade Pay"), refuse);
        const QString &salary = value(u"Salary (Basic Pay)");
        // The salary is only checked; it is stored as typed, not rewritten.
        if (!salary.trimmed().isEmpty() && !readsAsMoney(salary.trimmed()))
            refuse(u"Salary (Basic Pay)", u"\"%1\" is no amount"_s.arg(salary));
        // Options are matched exactly: "male" or "Male " are refused.
        static const QStringList genders{u"Male"_s, u"Female"_s, u"Other"_s};
        static const QStringList castes{u"OBC"_s, u"Sc/St"_s, u"Genral"_s};
        checkOption(value(u"Gender"), genders, u"Gender", refuse);
        checkOption(value(u"Castmain"), castes, u"Castmain", refuse);
        const QString &contact = value(u"Contact Number");
        // The contact number is not trimmed, so " 98" is refused for its space; an empty one is
        // allowed.
        if (!contact.isEmpty() && !isDigits(contact))
            refuse(u"Contact Number", u"\"%1\" is not only digits"_s.arg(contact));
        return problems;
    }

private:
    template<typename Refuse>
    void checkId(QString &id, const Refuse &refuse) const
    {
        bool ok = false;
        const QString trimmed = id.trimmed();
        // One leading '-' then digits only, after trimming: "+5", "12.0", "1e3" and a lone "-" are
        // refused, and toLongLong clears ok on overflow, so a twenty-digit id is refused too.
        const QStringView digits = trimmed.startsWith(u'-') ? QStringView(trimmed).sliced(1) : trimmed;
        const qint64 number = isDigits(digits) ? trimmed.toLongLong(&ok) : 0;
        // Of two rows in the file with the same id, the first is kept and the later one refused.
        if (!ok)
            refuse(u"id", u"\"%1\" is not a whole number the register takes"_s.arg(id));
        else if (mIds.contains(number))
            refuse(u"id", u"%1 is the id of an employee already, or of an earlier row"_s.arg(number));
        else
            mIds.insert(number);
        // A read id is rewritten in its plain form: " 007" is stored as "7".
        if (ok)
            id = QString::number(number);
    }

    // A pay band or grade pay left out follows from the designation, as on
    // the main screen; one given must agree with it.
    template<typename Refuse>
    void checkDesignation(const QString &title, QString &payBand, QString &gradePay,
                          const Refuse &refuse) const
    {
        // Without a designation, a given pay band or grade pay is not checked at all.
        if (title.isEmpty())
            return;
        const std::optional<Designation> known = findDesignation(mDesignations, title);
        if (!known) {
            refuse(u"Designation", u"\"%1\" is no designation of the register"_s.arg(title));
            return;
        }
        // Each entry pairs the row's value with what the designation gives; the pointer compare
        // below names the column in the problem.
        const std::pair<QString *, const QString *> derived[] = {{&payBand, &known->payBand},
                                                                 {&gradePay, &known->gradePay}};
        for (const auto &[given, follows] : derived) {
            if (given->isEmpty())
                *given = *follows;
            else if (*given != *follows)
                refuse(given == &payBand ? u"Pay Band" : u"Grade Pay",
                       u"\"%1\" is not that of %2 (%3)"_s.arg(*given, title, *follows));
        }
    }

    template<typename Refuse>
    static void checkOption(const QString &value, const QStringList &options,
                            const char16_t *column, const Refuse &refuse)
    {
        // An empty value is allowed; any other must be one of the listed options.
        if (!value.isEmpty() && !options.contains(value))
            refuse(column, u"\"%1\" is not one of %2"_s.arg(value, options.join(u", "_s)));
    }

    const QList<Designation> &mDesignations;
    QSet<qint64> &mIds;
    // Looked up for every value of every row: by hash, not through the list.
    QHash<QStringView, int> mFieldIndex;
    DateReader mDates;
};

// SQLite spills a transaction's pages into its log once its page cache
// (2 MB) is full, which at a hundred thousand employees and their history
// costs more than the rest of the store: the cache is larger while the
// import stores, and as it was afterwards.
class RoomForLargeStore
{
public:
    explicit RoomForLargeStore(const Database &database) : mDb(database.connection())
    {
        // Only the SQLite driver is changed; for any other mBefore stays empty and the destructor
        // does nothing.
        if (mDb.driverName() != u"QSQLITE")
            return;
        QSqlQuery size = runSql(mDb, u"PRAGMA cache_size"_s);
        mBefore = size.next() ? size.value(0).toString() : QString();
        // In SQLite a negative cache_size is in KiB, so this is 64 MiB.
        runSql(mDb, u"PRAGMA cache_size=-65536"_s);
    }
    ~RoomForLargeStore()
    {
        // exec signals failure only through its return value, ignored here, so restoring cannot
        // throw from a destructor.
        if (!mBefore.isEmpty())
            QSqlQuery(mDb).exec(u"PRAGMA cache_size="_s + mBefore);
    }
    // Not copyable: a copy would restore the cache size a second time.
    RoomForLargeStore(const RoomForLargeStore &) = delete;
    RoomForLargeStore &operator=(const RoomForLargeStore &) = delete;

private:
    QSqlDatabase mDb;
    QString mBefore;
};

} // namespace

Plan check(const CsvTable &file, const Database &database,
           const std::function<void(int done, int total)> &step)
{
    Plan plan;
    const Columns columns = columnsOf(file.header);
    plan.problems = columns.problems;
    // Header problems end the check before the database is read.
    if (!plan.problems.isEmpty())
        return plan;
    const QList<Designation> designations = storedDesignations(database);
    QSet<qint64> ids = storedIds(database);
    const RowCheck rowCheck(designations, ids);
    const auto total = int(file.records.size());
    plan.rows.reserve(total);
    for (int done = 0; done < total; ++done) {
        if (step && done % rowsPerStep == 0)
            step(done, total);
        const CsvTable::Record &record = file.records.at(done);
        // A row with the wrong field count is reported with no column and skipped, so plan.rows
        // and plan.lines stay paired entry for entry.
        if (record.fields.size() != columns.fieldOf.size()) {
            plan.problems.append({record.line, {},
                                  u"%1 fields where the header has %2"_s.arg(record.fields.size())
                                      .arg(columns.fieldOf.size())});
            continue;
        }
        // Columns the file lacks stay empty, and the checks treat an empty value as not given.
        QStringList values(employees().fields.size(), u""_s);
        for (qsizetype column = 0; column < record.fields.size(); ++column)
            values[columns.fieldOf.at(column)] = record.fields.at(column);
        // A row with problems is still added; store refuses the whole plan anyway.
        plan.problems << rowCheck.check(record.line, values);
        plan.rows << values;
        plan.lines << record.line;
    }
    // The final step is sent even for an empty file, as step(0, 0).
    if (step)
        step(total, total);
    return plan;
}

QStringList problemLines(const QList<Problem> &problems)
{
    QStringList lines;
    QSet<int> wrongRows;
    for (const Problem &problem : problems) {
        wrongRows.insert(problem.line);
        // Once more distinct lines than problemsListed have a problem, every later problem is
        // skipped, including further ones on lines already listed. Were problemsListed 20 and 25
        // lines wrong, the first 20 lines' problems are listed, then "and 5 more wrong rows".
        if (wrongRows.size() > problemsListed)
            continue;
        const QString where = problem.column.isEmpty()
                                  ? u"Line %1"_s.arg(problem.line)
                                  : u"Line %1, %2"_s.arg(problem.line).arg(problem.column);
        lines << where + u": "_s + problem.reason;
    }
    if (wrongRows.size() > problemsListed)
        lines << u"and %1 more wrong rows"_s.arg(wrongRows.size() - problemsListed);
    return lines;
}

int store(const Database &database, const Plan &plan, const QString &fileName,
          const std::function<void(int done, int total)> &step)
{
    // The right is checked first, before the plan or the database is looked at.
    Rights::require(Right::StoreEmployees);
    if (!plan.problems.isEmpty())
        throw Failure(u"a file with problems is not stored"_s);
    // Only the file's name goes into the history: "C:/data/staff.csv" gives "imported from
    // staff.csv".
    const QString source = u"imported from %1"_s.arg(QFileInfo(fileName).fileName());
    const int idField = employees().fieldIndex(u"id"_s);
    const auto total = int(plan.rows.size());
    // Made before the transaction and destroyed after it returns or throws, so the cache is
    // restored once the transaction is over.
    const RoomForLargeStore room(database);
    database.inWriteTransaction([&] {
        // The inserter takes all fields in schema order, the order check put each row's values in.
        BatchInsert insert(database.connection(), employees().name, employees().fields);
        ChangeHistory::Recorder history(database, employees());
        // Each value converted to UTF-8 once, for the row and its history line.
        Utf8Texts texts;
        for (int done = 0; done < total; ++done) {
            const QStringList &values = plan.rows.at(done);
            texts.clear();
            for (const QString &value : values)
                texts.append(value);
            // check already rewrote the id in its plain form, so toLongLong reads it; the id goes
            // in as an integer, every other field as text.
            const QString id = values.at(idField).trimmed();
            for (int index = 0; index < values.size(); ++index) {
                if (index == idField)
                    insert.add(id.toLongLong());
                else
                    insert.addText(texts.at(index));
            }
            // Each row gets an "added" history line from the same UTF-8 texts as its insert.
            history.addAdded(id, id, source, texts);
            if (step && ((done + 1) % rowsPerStep == 0 || done + 1 == total))
                step(done + 1, total);
        }
        // The rows still buffered are flushed and the history finished inside the transaction
        // callback, so they are part of the same write transaction as the rest.
        insert.flush();
        history.finish();
    });
    // The count returned is every row of the plan, since a plan with problems never gets this far.
    return total;
}

} // namespace corvane::EmployeeImport
