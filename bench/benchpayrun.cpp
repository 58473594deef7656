/*
 * Runs one month's pay run against a live employee register and times it in two parts. The first
 * part works the month out from the refreshed register, the month's stored payments, the leave
 * days and the month's rules. The second turns each line still to pay into a payment and stores
 * them; sampleLeaveDays builds the leave map the benchmarks pass in.
 */
#include "benchpayrun.h"

#include "benchsupport.h"
#include "datacontrol.h"
#include "paymentstore.h"
#include "payrun.h"
#include "statutorypay.h"

using namespace Qt::StringLiterals;

namespace corvane::bench {

QHash<qint64, int> sampleLeaveDays(int count)
{
    QHash<qint64, int> days;
    // Ids 10, 20, 30 … up to count get two days each: 1000 entries for 10000 employees, and none
    // when count is below 10.
    for (int id = 10; id <= count; id += 10)
        days.insert(id, 2);
    return days;
}

PayRunTimes payMonth(const Database &database, DataControl &employees, const QString &month,
                     const QHash<qint64, int> &leaveDays)
{
    QElapsedTimer timer;
    timer.start();
    employees.refresh();
    const QList<PayRunLine> lines =
        payRun(payRunEmployees(employees), PaymentStore::paymentsOf(database, month), leaveDays, {},
               monthRulesToPay(database, month));
    const double workOutMs = elapsedMs(timer);
    timer.restart();
    QList<Payment> payments;
    payments.reserve(lines.size());
    const PaymentMoment moment{month, u"31/12/2030"_s, u"17:05:00"_s};
    for (const PayRunLine &line : lines)
        if (line.state == PayRunLine::State::ToPay)
            payments << paymentOf(line, moment);
    PaymentStore::store(database, month, payments, [](int) {});
    return {workOutMs, elapsedMs(timer)};
}

} // namespace corvane::bench
