#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

class Database;

// What narrows the payments listed, in the terms the database tests.
struct PaymentNarrowing
{
    bool operator==(const PaymentNarrowing &) const = default;

    // The stored months to list, an empty text for the payments stored
    // without one; every month when not given.
    std::optional<QStringList> months;
    // The employee id as stored, whole; empty for everyone.
    QString employeeId;
    // Part of the name, in any case; empty for every name.
    QString namePart;
};

// How many payments pass a narrowing, and their final salaries: the amounts
// written plainly (an optional minus, digits, the decimal point and at most
// two decimals) summed exactly by the database as paise; the few written any
// other way (by earlier versions: 7218.234, 1.084627E+08) as they are
// stored, for the caller to read as it reads stored amounts.
struct PaymentTotals
{
    qint64 count = 0;
    qint64 plainPaise = 0;
    QStringList otherAmounts;
};

// The payments table read a page at a time: the newest pay month first and
// the payments stored without a month last; within a month the last stored
// first. Each page reads only its own rows, a month at a time, through the
// indexes added at start (Schema::indexes()), so that ten
// years of payments cost no more to open than one.
class PaymentPages
{
public:
    // `passing`: how many payments pass, as their totals counted them just
    // before; reading stops there rather than search the older months for
    // more.
    PaymentPages(const Database &database, PaymentNarrowing narrowing, qint64 passing);

    // The next payments, at most `count`, each with its fields in schema
    // order; fewer only when the last are read.
    QList<QStringList> next(int count);
    // Every payment that passes was read.
    bool atEnd() const { return mMonth >= mMonths.size() || mRead >= mPassing; }

    // Every month stored, each once, newest first; an empty text last when
    // some payments have none.
    static QStringList storedMonths(const Database &database);
    // The totals of the payments that pass, amounts read with this decimal point.
    static PaymentTotals totals(const Database &database, const PaymentNarrowing &narrowing,
                                QChar decimalPoint);

private:
    static PaymentTotals gatheredTotals(const Database &database,
                                        const PaymentNarrowing &narrowing, QChar decimalPoint);
    QList<QStringList> readMonth(const QString &month, int count);

    const Database &mDatabase;
    PaymentNarrowing mNarrowing;
    // The months to read, in the order listed, and the one being read.
    QStringList mMonths;
    qsizetype mMonth = 0;
    // The key of the last payment read from that month, if any was.
    std::optional<qint64> mLastKey;
    qint64 mRead = 0;
    qint64 mPassing;
};

// The totals of the last few narrowings, kept while nothing is stored in the
// database (its change mark stands still): the first digits of a month
// typed ("2", "20") match every month, and those keystrokes reuse the totals
// of all payments rather than sum a million amounts again.
class PaymentTotalsKept
{
public:
    explicit PaymentTotalsKept(const Database &database) : mDatabase(database) {}

    PaymentTotals of(const PaymentNarrowing &narrowing, QChar decimalPoint);

private:
    struct Kept
    {
        PaymentNarrowing narrowing;
        QChar decimalPoint;
        PaymentTotals totals;
    };

    const Database &mDatabase;
    QByteArray mMark;
    QList<Kept> mKept;
};

} // namespace corvane
