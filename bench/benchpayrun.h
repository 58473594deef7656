#pragma once

// A month's pay run as the pay run window does it, for the benchmarks that
// time it.

#include <QHash>
#include <QString>

namespace corvane {
class Database;
class DataControl;
}

namespace corvane::bench {

// Every tenth employee took two days of unpaid leave.
QHash<qint64, int> sampleLeaveDays(int count);

// What "Store payments" does after the window has worked the month out.
struct PayRunTimes
{
    double workOutMs;
    double storeMs;
};

PayRunTimes payMonth(const Database &database, DataControl &employees, const QString &month,
                     const QHash<qint64, int> &leaveDays);

} // namespace corvane::bench
