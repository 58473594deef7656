#include "employeeimport.h"

#include "addedemployees.h"
#include "dates.h"
#include "designations.h"
#include "employeechecks.h"
#include "failure.h"
#include "money.h"
#include "plaintext.h"
#include "schema.h"
#include "utf8texts.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>

using namespace Qt::StringLiterals;

namespace corvane::EmployeeImport {

namespace {

// Rows checked between two steps of progress; a file of two steps or more
// is checked in two halves at once.
constexpr int rowsPerStep = 1000;

QString field(const char16_t *name)
{
    return QString::fromUtf16(name);
}

// "Full Name", "full name" and "FULLNAME" are one column.
QString matchable(const QString &header)
{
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
    for (int index = 0; index < Schema::employees().fields.size(); ++index)
        known.insert(matchable(Schema::employees().fields.at(index)), index);
    Columns columns;
    QSet<int> seen;
    for (const QString &name : header) {
        const int index = known.value(matchable(name), -1);
        if (index < 0)
            columns.problems.append({1, name, u"the register has no such column"_s});
        else if (seen.contains(index))
            columns.problems.append({1, name, u"the column is given twice"_s});
        seen.insert(index);
        columns.fieldOf << index;
    }
    for (const char16_t *required : {u"id", u"Full Name"})
        if (!seen.contains(Schema::employees().fieldIndex(field(required))))
            columns.problems.append({1, field(required), u"the column is missing"_s});
    return columns;
}


// Dates as the export writes them (the fixed form they are stored in) and
// as spreadsheets save them, whatever the desktop's locale; stored as the
// main screen stores them.
class DateReader
{
public:
    std::optional<QDate> read(const QString &text) const
    {
        for (const DateFormat &format : mFormats) {
            if (const std::optional<QDate> date = format.read(text))
                return date;
        }
        return std::nullopt;
    }
    QString stored(const QDate &date) const { return mFormats.first().write(date); }

private:
    const QList<DateFormat> mFormats{
        DateFormat(shortDateFormat(), QLocale::c()), DateFormat(u"dd-MM-yyyy"_s, QLocale::c()),
        DateFormat(u"dd.MM.yyyy"_s, QLocale::c()), DateFormat(u"yyyy-MM-dd"_s, QLocale::c())};
};

// Only 0 to 9, at least one of them.
template<typename View>
bool isDigits(View text)
{
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](auto c) { return c >= u'0' && c <= u'9'; });
}

// An id as IdCheck judged it: its number, or why it is refused.
struct IdVerdict
{
    qint64 number = 0;
    QString problem;
};

// Whether an id is new depends on every row before it: ids are checked row
// after row, before the rows' other checks run side by side.
class IdCheck
{
public:
    explicit IdCheck(QSet<qint64> taken) : mTaken(std::move(taken)) {}

    IdVerdict judge(const QString &id)
    {
        bool ok = false;
        const QString trimmed = id.trimmed();
        // From 1 to 2^63-1: what both engines hold as a whole number.
        const qint64 number = isDigits(QStringView(trimmed)) ? trimmed.toLongLong(&ok) : 0;
        if (!ok || number < 1)
            return {0, u"\"%1\" is not a whole number the register takes"_s.arg(id)};
        if (mTaken.contains(number))
            return {number, u"%1 is the id of an employee already, or of an earlier row"_s.arg(number)};
        mTaken.insert(number);
        return {number, {}};
    }

private:
    QSet<qint64> mTaken;
};

// One row's values in the table's order, as the file has them in UTF-8 (a
// field the file lacks is empty), some of them replaced by the checks.
class RowValues
{
public:
    explicit RowValues(const QList<int> &fieldOf)
        : mColumnOf(Schema::employees().fields.size(), -1), mReplaced(Schema::employees().fields.size()),
          mIsReplaced(Schema::employees().fields.size(), false)
    {
        for (qsizetype column = 0; column < fieldOf.size(); ++column)
            mColumnOf[fieldOf.at(column)] = int(column);
    }

    void start(const PackedRow &fields)
    {
        mFields = &fields;
        mIsReplaced.fill(false);
    }
    QByteArrayView utf8(int field) const
    {
        if (mIsReplaced.at(field))
            return mReplaced.at(field);
        const int column = mColumnOf.at(field);
        return column < 0 ? QByteArrayView() : mFields->utf8(column);
    }
    QString text(int field) const { return QString::fromUtf8(utf8(field)); }
    void replace(int field, const QString &text)
    {
        mReplaced[field] = text.toUtf8();
        mIsReplaced[field] = true;
    }
    // The row as it is stored; `texts` is room to build it in.
    PackedRow packed(Utf8Texts &texts) const
    {
        texts.clear();
        for (int field = 0; field < mColumnOf.size(); ++field)
            texts.appendUtf8(utf8(field));
        return PackedRow::of(texts);
    }

private:
    QList<int> mColumnOf;
    QList<QByteArray> mReplaced;
    QList<bool> mIsReplaced;
    const PackedRow *mFields = nullptr;
};

// Checks one row's values and puts right the ones it derives; its problems.
class RowCheck
{
public:
    explicit RowCheck(const QList<Designation> &designations) : mDesignations(designations)
    {
        for (int index = 0; index < Schema::employees().fields.size(); ++index)
            mFieldIndex.insert(Schema::employees().fields.at(index), index);
        for (const QString &name : EmployeeChecks::statutoryFields())
            if (EmployeeChecks::isChecked(name) && name != u"Date of Leaving")
                mStatutory << mFieldIndex.value(name);
    }

    // `id`: the row's id as IdCheck judged it.
    QList<Problem> check(int line, RowValues &values, const IdVerdict &id) const
    {
        QList<Problem> problems;
        auto refuse = [&](const char16_t *column, const QString &reason) {
            problems.append({line, field(column), reason});
        };
        auto index = [&](const char16_t *column) { return mFieldIndex.value(QStringView(column)); };
        auto value = [&](const char16_t *column) { return values.text(index(column)); };
        for (int field = 0; field < Schema::employees().fields.size(); ++field) {
            const QString &name = Schema::employees().fields.at(field);
            const QString problem = EmployeeChecks::textProblem(name, values.utf8(field));
            if (!problem.isEmpty())
                problems.append({line, name, problem});
        }
        if (id.problem.isEmpty())
            values.replace(index(u"id"), QString::number(id.number));
        else
            refuse(u"id", id.problem);
        if (value(u"Full Name").trimmed().isEmpty())
            refuse(u"Full Name", u"no name is given"_s);
        for (const char16_t *column : {u"Date of Birth", u"Date of Joining", u"Date of Leaving"}) {
            const QString date = value(column);
            if (date.trimmed().isEmpty())
                continue;
            if (const std::optional<QDate> read = mDates.read(date.trimmed()))
                values.replace(index(column), mDates.stored(*read));
            else
                refuse(column, u"\"%1\" is no date (dd/mm/yyyy, dd-mm-yyyy, dd.mm.yyyy or "
                               "yyyy-mm-dd)"_s.arg(date));
        }
        // As a new employee on the main screen: no day marked yet.
        if (value(u"Attendance").trimmed().isEmpty())
            values.replace(index(u"Attendance"), QString::fromUtf16(EmployeeChecks::newAttendance));
        for (const char16_t *column : {u"Salary (Basic Pay)", u"Grade Pay", u"Age", u"Attendance"}) {
            if (EmployeeChecks::isStoredForm(field(column), values.utf8(index(column))))
                continue;
            const QString given = value(column);
            if (given.trimmed().isEmpty())
                continue;
            const EmployeeChecks::Verdict verdict = EmployeeChecks::check(field(column), given);
            if (verdict.problem.isEmpty())
                values.replace(index(column), verdict.stored);
            else
                refuse(column, verdict.problem);
        }
        checkStatutory(line, values, problems);
        checkDesignation(values, refuse);
        static const QStringList genders = genderOptions();
        static const QStringList castes = casteOptions();
        checkOption(value(u"Gender"), genders, u"Gender", refuse);
        checkOption(value(u"Castmain"), castes, u"Castmain", refuse);
        const QByteArrayView contact = values.utf8(index(u"Contact Number"));
        if (!contact.isEmpty() && !isDigits(contact))
            refuse(u"Contact Number", u"\"%1\" is not only digits"_s.arg(QString::fromUtf8(contact)));
        return problems;
    }

private:
    // The statutory details given, each as its rule says; the dates were
    // read above, and a date of leaving may not come before the joining.
    void checkStatutory(int line, RowValues &values, QList<Problem> &problems) const
    {
        for (const int index : mStatutory) {
            const QString &name = Schema::employees().fields.at(index);
            if (values.utf8(index).isEmpty() || EmployeeChecks::isStoredDetail(name, values.utf8(index)))
                continue;
            const QString given = values.text(index);
            const EmployeeChecks::Verdict verdict = EmployeeChecks::check(name, given);
            if (!verdict.problem.isEmpty())
                problems.append({line, name, verdict.problem});
            else if (verdict.stored != given)
                values.replace(index, verdict.stored);
        }
        const int leaving = mFieldIndex.value(u"Date of Leaving");
        if (values.utf8(leaving).isEmpty())
            return;
        const QString problem = EmployeeChecks::leavingProblem(
            values.text(leaving), values.text(mFieldIndex.value(u"Date of Joining")));
        if (!problem.isEmpty())
            problems.append({line, Schema::employees().fields.at(leaving), problem});
    }

    // A pay band or grade pay left out follows from the designation, as on
    // the main screen; one given must agree with it, a grade pay as an
    // amount (1000.00, as a spreadsheet saves it, is 1000).
    template<typename Refuse>
    void checkDesignation(RowValues &values, const Refuse &refuse) const
    {
        const QString title = values.text(mFieldIndex.value(u"Designation"));
        if (title.isEmpty())
            return;
        const std::optional<Designation> known = findDesignation(mDesignations, title);
        if (!known) {
            refuse(u"Designation", u"\"%1\" is no designation of the register"_s.arg(title));
            return;
        }
        const std::pair<const char16_t *, const QString *> derived[] = {
            {u"Pay Band", &known->payBand}, {u"Grade Pay", &known->gradePay}};
        for (const auto &[column, follows] : derived) {
            const int index = mFieldIndex.value(QStringView(column));
            const QString given = values.text(index);
            if (given == *follows)
                continue;
            if (given.isEmpty() || sameAmount(given, *follows))
                values.replace(index, *follows);
            else
                refuse(column, u"\"%1\" is not that of %2 (%3)"_s.arg(given, title, *follows));
        }
    }

    static bool sameAmount(const QString &given, const QString &follows)
    {
        const std::optional<Money> a = Money::readStored(given);
        const std::optional<Money> b = Money::readStored(follows);
        return a && b && *a == *b;
    }

    template<typename Refuse>
    static void checkOption(const QString &value, const QStringList &options,
                            const char16_t *column, const Refuse &refuse)
    {
        if (!value.isEmpty() && !options.contains(value))
            refuse(column, u"\"%1\" is not one of %2"_s.arg(value, options.join(u", "_s)));
    }

    const QList<Designation> &mDesignations;
    // Looked up for every value of every row: by hash, not through the list.
    QHash<QStringView, int> mFieldIndex;
    // The statutory details checked by their rule, by index.
    QList<int> mStatutory;
    DateReader mDates;
};

// Each row's id judged, rows with the wrong number of fields aside.
QList<IdVerdict> checkIds(const CsvTable &file, const Columns &columns, QSet<qint64> taken)
{
    const auto idColumn = int(columns.fieldOf.indexOf(Schema::employees().fieldIndex(u"id"_s)));
    IdCheck ids(std::move(taken));
    QList<IdVerdict> verdicts(file.records.size());
    for (qsizetype row = 0; row < file.records.size(); ++row) {
        const PackedRow &fields = file.records.at(row).fields;
        if (fields.fieldCount() == columns.fieldOf.size())
            verdicts[row] = ids.judge(fields.text(idColumn));
    }
    return verdicts;
}

// What the checks of a file's rows share.
struct RowsToCheck
{
    const CsvTable &file;
    const Columns &columns;
    const QList<Designation> &designations;
    const QList<IdVerdict> &ids;
};

// The rows from `from` to `to` checked, as a part of the plan; `done` (if
// any) told now and then; nothing more once `stop` is set.
Plan checkRows(const RowsToCheck &what, int from, int to, const std::function<void(int done)> &done,
               const std::atomic<bool> &stop)
{
    Plan plan;
    const RowCheck rowCheck(what.designations);
    RowValues values(what.columns.fieldOf);
    Utf8Texts texts;
    const qsizetype columns = what.columns.fieldOf.size();
    plan.rows.reserve(to - from);
    for (int row = from; row < to; ++row) {
        if ((row - from) % rowsPerStep == 0) {
            if (stop)
                return {};
            if (done)
                done(row - from);
        }
        const CsvTable::Record &record = what.file.records.at(row);
        if (record.fields.fieldCount() != columns) {
            plan.problems.append({record.line, {},
                                  u"%1 fields where the header has %2"_s.arg(record.fields.fieldCount())
                                      .arg(columns)});
            continue;
        }
        values.start(record.fields);
        plan.problems << rowCheck.check(record.line, values, what.ids.at(row));
        plan.rows << values.packed(texts);
        plan.lines << record.line;
    }
    return plan;
}

// Sets the flag when it goes out of scope, however it does.
class StopWhenLeft
{
public:
    explicit StopWhenLeft(std::atomic<bool> &stop) : mStop(stop) {}
    ~StopWhenLeft() { mStop = true; }
    StopWhenLeft(const StopWhenLeft &) = delete;
    StopWhenLeft &operator=(const StopWhenLeft &) = delete;

private:
    std::atomic<bool> &mStop;
};


} // namespace

Plan check(const CsvTable &file, const Database &database,
           const std::function<void(int done, int total)> &step)
{
    const Columns columns = columnsOf(file.header);
    if (!columns.problems.isEmpty())
        return {{}, {}, columns.problems};
    const QList<Designation> designations = storedDesignations(database);
    const QList<IdVerdict> ids = checkIds(file, columns, AddedEmployees::storedIds(database));
    const auto total = int(file.records.size());
    const auto rows = [&](int from, int to, const std::function<void(int done)> &done,
                          const std::atomic<bool> &stop) {
        return checkRows({file, columns, designations, ids}, from, to, done, stop);
    };
    // The second half on another thread. Should this one stop (a cancel),
    // the other is told to before it is waited for.
    std::atomic<bool> stop = false;
    const int half = total >= 2 * rowsPerStep ? total / 2 : total;
    std::future<Plan> secondHalf;
    if (half < total)
        secondHalf = std::async(std::launch::async, rows, half, total, nullptr, std::cref(stop));
    const StopWhenLeft stopSecondHalf(stop);
    Plan plan = rows(0, half, [&](int done) {
        if (step)
            step(int(std::min<qint64>(total, qint64(done) * total / std::max(half, 1))), total);
    }, stop);
    if (secondHalf.valid()) {
        Plan rest = secondHalf.get();
        plan.rows << std::move(rest.rows);
        plan.lines << std::move(rest.lines);
        plan.problems << std::move(rest.problems);
    }
    if (step)
        step(total, total);
    return plan;
}

// At most `problemsListed` lines for the whole file, however many problems
// one row has (a header of a million unknown columns); the rest counted by
// the rows not listed, or by the problems where the rows listed hold them all.
// A value quoted shows its hidden characters as U+FFFD: a NUL would cut the
// line short, an escape would drive the terminal.
QStringList problemLines(const QList<Problem> &problems)
{
    QStringList lines;
    QSet<int> listedRows;
    QSet<int> otherRows;
    qsizetype unlisted = 0;
    for (const Problem &problem : problems) {
        if (lines.size() == problemsListed) {
            ++unlisted;
            if (!listedRows.contains(problem.line))
                otherRows.insert(problem.line);
            continue;
        }
        listedRows.insert(problem.line);
        const QString where = problem.column.isEmpty()
                                  ? u"Line %1"_s.arg(problem.line)
                                  : u"Line %1, %2"_s.arg(problem.line).arg(problem.column);
        lines << PlainText::shown(where + u": "_s + problem.reason);
    }
    if (!otherRows.isEmpty())
        lines << u"and %1 more wrong rows"_s.arg(otherRows.size());
    else if (unlisted > 0)
        lines << u"and %1 more problems"_s.arg(unlisted);
    return lines;
}

int store(const Database &database, const Plan &plan, const QString &fileName,
          const std::function<void(int done, int total)> &step)
{
    if (!plan.problems.isEmpty())
        throw Failure(u"a file with problems is not stored"_s);
    return AddedEmployees::add(database, plan.rows,
                               u"imported from %1"_s.arg(QFileInfo(fileName).fileName()), step);
}

} // namespace corvane::EmployeeImport
