/*
 * Shared helpers of the benchmarks: they run a benchmark and print its failure, print lines, fill
 * tables with generated employees in one transaction, build sample payments, read the
 * employee-count argument and format times against targets. SampleEmployees maps a table's fields
 * to members of SampleEmployee once, then makes and flattens one employee per id, and fill uses
 * both to write rows in field order. reportMs is built on ms, verdict and report and prints one
 * aligned line per figure.
 */
#include "benchsupport.h"

#include "database.h"
#include "failure.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace corvane::bench {

// Runs the benchmark with the program's arguments and returns its result. A Failure or a
// std::exception is printed as "failed: …" and gives 1; any other exception is not caught here.
int runPrintingFailure(const std::function<int(const QStringList &arguments)> &run)
{
    try {
        return run(QCoreApplication::arguments());
    } catch (const Failure &failure) {
        print(u"failed: %1"_s.arg(failure.reason()));
    } catch (const std::exception &error) {
        print(u"failed: %1"_s.arg(QString::fromUtf8(error.what())));
    }
    return 1;
}

void print(const QString &line)
{
    std::fputs(qUtf8Printable(line), stdout);
    std::fputc('\n', stdout);
    // Flushed after each line, so lines reach the terminal, or a parent process reading this one's
    // stdout, at once and in order.
    std::fflush(stdout);
}

SampleEmployees::SampleEmployees(const TableSchema &table)
{
    // The employee field names the generator knows; a table can be filled only if each of its
    // fields is one of these or is its wholeNumberField.
    const std::pair<QString, QString SampleEmployee::*> known[] = {
        {u"Full Name"_s, &SampleEmployee::fullName},
        {u"Gender"_s, &SampleEmployee::gender},
        {u"Castmain"_s, &SampleEmployee::castMain},
        {u"Castsub"_s, &SampleEmployee::castSub},
        {u"Salary (Basic Pay)"_s, &SampleEmployee::basicPay},
        {u"Contact Number"_s, &SampleEmployee::contactNumber},
        {u"Address"_s, &SampleEmployee::address},
        {u"Adhar Number"_s, &SampleEmployee::adharNumber},
        {u"Age"_s, &SampleEmployee::age},
        {u"Date of Birth"_s, &SampleEmployee::dateOfBirth},
        {u"Date of Joining"_s, &SampleEmployee::dateOfJoining},
        {u"Designation"_s, &SampleEmployee::designation},
        {u"Pay Band"_s, &SampleEmployee::payBand},
        {u"Grade Pay"_s, &SampleEmployee::gradePay},
        {u"Attendance"_s, &SampleEmployee::attendance},
        {u"Photo"_s, &SampleEmployee::photo},
        {u"Adhar Card"_s, &SampleEmployee::adharCard},
        {u"Cast certificate"_s, &SampleEmployee::castCertificate},
        {u"Residential Certificate"_s, &SampleEmployee::residentialCertificate},
        {u"Marksheet"_s, &SampleEmployee::marksheet},
        {u"UAN"_s, &SampleEmployee::uan},
        {u"PAN"_s, &SampleEmployee::pan},
        {u"ESI IP Number"_s, &SampleEmployee::esiNumber},
        {u"Bank Account"_s, &SampleEmployee::bankAccount},
        {u"IFSC"_s, &SampleEmployee::ifsc},
        {u"E-mail"_s, &SampleEmployee::email},
        {u"Work State"_s, &SampleEmployee::workState},
        {u"PF on Full Wages"_s, &SampleEmployee::pfOnFullWages},
        {u"Date of Leaving"_s, &SampleEmployee::dateOfLeaving},
        {u"Reason of Leaving"_s, &SampleEmployee::reasonOfLeaving},
        {u"Other Income"_s, &SampleEmployee::otherIncome},
        {u"Previous Employer TDS"_s, &SampleEmployee::previousEmployerTds},
        {u"Declared For"_s, &SampleEmployee::declaredFor},
    };
    // mColumns follows table.fields in order, so values() yields the columns in the order fill
    // binds them; the whole-number field gets nullptr and is filled with the id.
    for (const QString &field : table.fields) {
        if (field == table.wholeNumberField) {
            mColumns.push_back(nullptr);
            continue;
        }
        const auto found = std::find_if(std::begin(known), std::end(known),
                                        [&](const auto &entry) {
                                            return entry.first == field;
                                        });
        // An unknown field stops the generator at construction, naming the field, before any row
        // is written.
        if (found == std::end(known))
            throw std::runtime_error("no sample value for the field \"" + field.toStdString()
                                     + "\"");
        mColumns.push_back(found->second);
    }
}

QVariantList SampleEmployees::values(const SampleEmployee &employee) const
{
    QVariantList result;
    result.reserve(qsizetype(mColumns.size()));
    for (QString SampleEmployee::*member : mColumns)
        result.append(member ? QVariant(employee.*member) : QVariant(employee.id));
    return result;
}

SampleEmployee SampleEmployees::make(qint64 id)
{
    struct Person
    {
        QString name;
        QString gender;
    };
    static const Person firstNames[] = {
        {u"Anita"_s, u"Female"_s},  {u"Rahul"_s, u"Male"_s},   {u"Sunita"_s, u"Female"_s},
        {u"Vijay"_s, u"Male"_s},    {u"Priya"_s, u"Female"_s}, {u"Suresh"_s, u"Male"_s},
        {u"Kavita"_s, u"Female"_s}, {u"Amit"_s, u"Male"_s},    {u"Meena"_s, u"Female"_s},
        {u"Rajesh"_s, u"Male"_s},   {u"Pooja"_s, u"Female"_s}, {u"Prakash"_s, u"Male"_s},
    };
    static const QStringList middleNames{u"Ramesh"_s, u"Dattatray"_s, u"Vasant"_s,
                                         u"Shankar"_s, u"Madhukar"_s, u"Anand"_s};
    static const QStringList surnames{u"Deshmukh"_s, u"Patil"_s,  u"Kulkarni"_s,
                                      u"Sharma"_s,   u"Joshi"_s,  u"Pawar"_s,
                                      u"Jadhav"_s,   u"Shinde"_s, u"Gaikwad"_s};
    static const QStringList streets{u"Station Road"_s, u"Gandhi Nagar"_s,
                                     u"Civil Lines"_s,  u"Shivaji Chowk"_s,
                                     u"Tilak Marg"_s,   u"Nehru Colony"_s};
    static const QStringList cities{u"Nagpur"_s, u"Pune"_s,   u"Nashik"_s,
                                    u"Amravati"_s, u"Wardha"_s, u"Akola"_s};
    static const QStringList castMains{u"General"_s, u"OBC"_s, u"SC"_s, u"ST"_s, u"NT"_s};
    static const QStringList castSubs{u"Maratha"_s, u"Kunbi"_s,   u"Mahar"_s, u"Teli"_s,
                                      u"Brahmin"_s, u"Banjara"_s, u"Gond"_s};
    static const QStringList designations{
        u"Senior Clerk"_s,     u"Junior Clerk"_s,        u"Assistant Teacher"_s,
        u"Junior Engineer"_s,  u"Accounts Officer"_s,    u"Data Entry Operator"_s,
        u"Head Master"_s,      u"Office Superintendent"_s};
    struct Band
    {
        QString payBand;
        QString gradePay;
        int lowest;
        int highest;
    };
    static const Band bands[] = {
        {u"5,200 - 20,200"_s, u"1,900"_s, 5200, 20200},
        {u"9,300 - 34,800"_s, u"4,200"_s, 9300, 34800},
        {u"9,560 - 18,545"_s, u"2,400"_s, 9560, 18545},
        {u"15,600 - 39,100"_s, u"5,400"_s, 15600, 39100},
    };

    // pick draws a uniform index from 0 to size − 1 inclusive from the member engine mRandom, so
    // the values drawn depend on how that engine is seeded.
    const auto pick = [this](const auto &list) -> const auto & {
        const qsizetype last = qsizetype(std::size(list)) - 1;
        return list[std::uniform_int_distribution<qsizetype>(0, last)(mRandom)];
    };
    const auto between = [this](int lowest, int highest) {
        return std::uniform_int_distribution<int>(lowest, highest)(mRandom);
    };
    // Days stop at 28 so that every month gives a real date, formatted dd/MM/yyyy, such as
    // 05/11/1987.
    const auto date = [&](int firstYear, int lastYear) {
        return u"%1/%2/%3"_s.arg(between(1, 28), 2, 10, QLatin1Char('0'))
            .arg(between(1, 12), 2, 10, QLatin1Char('0'))
            .arg(between(firstYear, lastYear));
    };
    // The id zero-padded to five digits for the file names and the e-mail address, so 42 gives
    // 00042.
    const QString number = u"%1"_s.arg(id, 5, 10, QLatin1Char('0'));
    const QString scans = u"/home/office/scans/"_s;

    SampleEmployee employee;
    employee.id = id;
    const Person &person = pick(firstNames);
    employee.fullName = person.name + u' ' + pick(middleNames) + u' ' + pick(surnames);
    employee.gender = person.gender;
    employee.castMain = pick(castMains);
    employee.castSub = pick(castSubs);
    const Band &band = pick(bands);
    // The basic pay lies within the drawn band, such as 9300 to 34800 for the second band, and the
    // grade pay is that band's.
    employee.basicPay = QString::number(between(band.lowest, band.highest));
    employee.payBand = band.payBand;
    employee.gradePay = band.gradePay;
    // "9" followed by nine more digits makes a ten-digit number.
    employee.contactNumber = u"9%1"_s.arg(between(600000000, 999999999));
    employee.address = u"%1, %2, %3 %4"_s.arg(between(1, 499))
                           .arg(pick(streets), pick(cities))
                           .arg(between(400001, 445999));
    employee.adharNumber = u"%1 %2 %3"_s.arg(between(2000, 9999))
                               .arg(between(0, 9999), 4, 10, QLatin1Char('0'))
                               .arg(between(0, 9999), 4, 10, QLatin1Char('0'));
    const int birthYear = between(1964, 2002);
    employee.dateOfBirth = date(birthYear, birthYear);
    // Age is counted from 2024, so a birth year of 1980 gives 44.
    employee.age = QString::number(2024 - birthYear);
    // Joining falls at least 20 years after birth and not before 1990. Birth years end at 2002, so
    // the lowest joining year is at most 2022 and the range up to 2023 is never empty.
    employee.dateOfJoining = date(std::max(birthYear + 20, 1990), 2023);
    employee.designation = pick(designations);
    employee.attendance = u"0"_s;
    employee.photo = scans + u"photo_"_s + number + u".jpg"_s;
    employee.adharCard = scans + u"adhar_"_s + number + u".jpg"_s;
    employee.castCertificate = scans + u"cast_"_s + number + u".pdf"_s;
    employee.residentialCertificate = scans + u"residence_"_s + number + u".pdf"_s;
    employee.marksheet = scans + u"marksheet_"_s + number + u".pdf"_s;
    // These numbers add the id to a fixed base, so each id gives a distinct value; id 42 gives the
    // UAN 100000000042.
    employee.uan = QString::number(100'000'000'000 + id);
    // Only the last four digits of the id go into the PAN, so ids 10000 apart share one, as 2345
    // and 12345 do.
    employee.pan = u"ABCDE%1F"_s.arg(id % 10000, 4, 10, QLatin1Char('0'));
    employee.esiNumber = QString::number(1'000'000'000 + id);
    employee.bankAccount = QString::number(50'000'000'000 + id);
    employee.ifsc = u"SBIN0001234"_s;
    employee.email = u"staff"_s + number + u"@example.com"_s;
    // The cities are Maharashtra's: its professional tax applies.
    employee.workState = u"Maharashtra"_s;
    employee.pfOnFullWages = u"No"_s;
    // One in ten declares other income for the year.
    if (id % 10 == 0) {
        employee.otherIncome = u"50000"_s;
        employee.declaredFor = u"2029-30"_s;
    }
    return employee;
}

QString quotedIdentifier(const QString &name)
{
    // Doubles any quote inside the name, as SQL does, so a"b becomes "a""b".
    QString inner = name;
    return u'"' + inner.replace(u'"', u"\"\""_s) + u'"';
}

// One prepared INSERT in one transaction: a data control would store each
// row in a transaction of its own, which for a hundred thousand rows means a
// hundred thousand disk syncs.
void fill(const Database &database, const TableSchema &table, int count)
{
    // The INSERT names every field of the table with one positional mark each, and the values are
    // bound by position in that same order, which SampleEmployees keeps.
    const QSqlDatabase db = database.connection();
    QStringList columns, marks;
    for (const QString &field : table.fields) {
        columns << quotedIdentifier(field);
        marks << u"?"_s;
    }
    const QString sql = u"INSERT INTO "_s + quotedIdentifier(table.name) + u" ("_s
                        + columns.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u")"_s;
    SampleEmployees samples(table);
    // The statement is prepared once. A failed prepare or insert throws Failure with the driver's
    // error text out of the transaction's work.
    database.inWriteTransaction([&] {
        QSqlQuery query(db);
        if (!query.prepare(sql))
            throw Failure(query.lastError().text());
        for (int id = 1; id <= count; ++id) {
            const QVariantList values = samples.values(samples.make(id));
            for (int column = 0; column < values.size(); ++column)
                query.bindValue(column, values.at(column));
            if (!query.exec())
                throw Failure(query.lastError().text());
        }
    });
}

// Fills the employees, then the payments only when a positive count is asked for. The payment rows
// come from the same generator, so every payments field must be one the generator knows.
std::unique_ptr<Database> filledSqlite(const QString &path, int employees, int payments)
{
    auto database = Database::open(DatabaseLocation::parse(path));
    fill(*database, Schema::employees(), employees);
    if (payments > 0)
        fill(*database, Schema::payments(), payments);
    return database;
}

Payment samplePayment(int id, const QString &month, const QString &date,
                      std::initializer_list<std::pair<Payment::Field, QString>> amounts)
{
    // The amounts are set in the order given; the name and the time are fixed.
    Payment payment;
    payment.employeeId = QString::number(id);
    payment.name = QStringLiteral("Employee %1").arg(id);
    payment.payMonth = month;
    payment.date = date;
    payment.time = QStringLiteral("10:00:00 AM");
    for (const auto &[field, text] : amounts)
        payment.setText(field, text);
    return payment;
}

double elapsedMs(const QElapsedTimer &timer)
{
    // Converts nanoseconds to milliseconds as a double, so sub-millisecond times keep their
    // fraction.
    return double(timer.nsecsElapsed()) / 1e6;
}

std::optional<int> employeesArgument(const QStringList &arguments, int defaultCount, int least,
                                     const QString &usage)
{
    // arguments[0] is the program, so with no first argument the default is used. A count that
    // does not parse or is below least prints the usage and gives nullopt, which the callers turn
    // into exit code 2.
    if (arguments.size() < 2)
        return defaultCount;
    bool ok = false;
    const int count = arguments.at(1).toInt(&ok);
    if (ok && count >= least)
        return count;
    print(u"usage: "_s + usage);
    return std::nullopt;
}

QString ms(double value)
{
    return QString::number(value, 'f', 3) + u" ms"_s;
}

QString verdict(double value, double limit, bool strict, const QString &unit)
{
    // With strict, a value equal to the limit is a miss; reportMs passes false, so there the limit
    // itself counts as met. A value over the limit, such as 1200 against 1000 with unit " ms",
    // gives "over by 200.000 ms, 20.0%".
    const bool meets = strict ? value < limit : value <= limit;
    if (meets)
        return u"meets targets: yes"_s;
    return u"meets targets: no (over by %1%2, %3%)"_s
        .arg(QString::number(value - limit, 'f', 3), unit,
             QString::number((value / limit - 1.0) * 100.0, 'f', 1));
}

void report(const QString &label, const QString &figure, const QString &target,
            const QString &verdictText)
{
    // The label is left-aligned in 52 characters, the figure right-aligned in 11 and the target
    // left-aligned in 16, followed by the verdict; trimmed drops the trailing blanks.
    print(u"%1 %2   %3 %4"_s.arg(label, -52)
              .arg(figure, 11)
              .arg(target, -16)
              .arg(verdictText)
              .trimmed());
}

void reportMs(const QString &label, double ms, double mostMs)
{
    // For example, 850.5 against 1000 prints "850.500 ms", then "under 1000.000 ms", then "meets
    // targets: yes".
    report(label, bench::ms(ms), u"under %1"_s.arg(bench::ms(mostMs)),
           verdict(ms, mostMs, false, u" ms"_s));
}

} // namespace corvane::bench
