#pragma once

#include <optional>

// What the benchmark programs share: a staff register of sample employees,
// timing, and the figures printed beside their targets.

#include "payment.h"
#include "schema.h"

#include <QElapsedTimer>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace corvane {
class Database;
}

namespace corvane::bench {

void print(const QString &line);

// Runs a benchmark on the program's arguments; its failure printed, and 1.
int runPrintingFailure(const std::function<int(const QStringList &arguments)> &run);

// One employee as the register would hold it. The values are kept close to
// real ones in length and shape, since the cost of a read grows with bytes.
struct SampleEmployee
{
    qint64 id = 0;
    QString fullName, gender, castMain, castSub, basicPay, contactNumber, address, adharNumber,
        age, dateOfBirth, dateOfJoining, designation, payBand, gradePay, attendance, photo,
        adharCard, castCertificate, residentialCertificate, marksheet;
    // The statutory details, made from the id alone: the other fields' draws
    // stay as they were, and with them every benchmark's register.
    QString uan, pan, esiNumber, bankAccount, ifsc, email, workState, pfOnFullWages,
        dateOfLeaving, reasonOfLeaving;
    // Declared for the income tax of a financial year.
    QString otherIncome, previousEmployerTds, declaredFor;
};

class SampleEmployees
{
public:
    // Maps every field of the table to a member; a field this does not know
    // stops the run, so the bench cannot quietly fill a changed table with
    // holes.
    explicit SampleEmployees(const TableSchema &table);

    // The value of each column, in table order; the whole-number field gets
    // an integer so that the table's type check accepts it.
    QVariantList values(const SampleEmployee &employee) const;

    SampleEmployee make(qint64 id);

private:
    std::vector<QString SampleEmployee::*> mColumns;
    // Fixed seed: two runs with the same count fill the same rows.
    std::mt19937 mRandom{20171224};
};

// SQL quoting done here rather than through the dialect, so that a
// benchmark's own reads share no code with what they are compared to.
QString quotedIdentifier(const QString &name);

// Fills the employees table with `count` sample employees (ids 1 to count),
// in one transaction.
void fill(const Database &database, const TableSchema &table, int count);

// A new SQLite file at `path` with the sample employees (ids 1 to
// `employees`) and `payments` sample rows of the payments table.
std::unique_ptr<Database> filledSqlite(const QString &path, int employees, int payments = 0);

// The sample employee `id`'s payment of a month (YYYY-MM) as the pay run
// stores it, paid on the date given (dd/MM/yyyy) with the amounts given.
Payment samplePayment(int id, const QString &month, const QString &date,
                      std::initializer_list<std::pair<Payment::Field, QString>> amounts);

double elapsedMs(const QElapsedTimer &timer);

// The number of employees the first argument asks for, or the default;
// nothing, with the usage printed, when it is no number of at least `least`.
std::optional<int> employeesArgument(const QStringList &arguments, int defaultCount, int least,
                                     const QString &usage);

// Runs untimed set-up, then the timed body, `runs` times; the fastest run.
template<typename Setup, typename Body>
double bestOf(int runs, Setup setup, Body body)
{
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        setup(run);
        QElapsedTimer timer;
        timer.start();
        body(run);
        best = std::min(best, elapsedMs(timer));
    }
    return best;
}

// The fastest of `runs` runs of the body, with nothing to set up.
template<typename Body>
double bestOf(int runs, Body body)
{
    return bestOf(runs, [](int) {}, body);
}

QString ms(double value);
// "yes", or "no" with how far the figure is over its limit.
QString verdict(double value, double limit, bool strict, const QString &unit);
void report(const QString &label, const QString &figure, const QString &target,
            const QString &verdictText);
// A time in milliseconds against the most it may take.
void reportMs(const QString &label, double ms, double mostMs);

} // namespace corvane::bench
