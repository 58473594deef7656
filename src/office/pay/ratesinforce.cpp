#include "ratesinforce.h"

#include "failure.h"
#include "paymonth.h"
#include "payrules.h"

using namespace Qt::StringLiterals;

namespace corvane {

// An earlier version took rates up to 1000 %: such a row is not used but
// named, for the office to correct with a newer one.
Pay::Rates ratesInForce(const Database &database, const QString &payMonth)
{
    const PayRules::RatesRow row = PayRules::ratesInForce(database, payMonth);
    try {
        return {Rate::read(row.da), Rate::read(row.hra), Rate::read(row.pf)};
    } catch (const Failure &failure) {
        throw Failure(failure.reason(), Failure::Kind::Other,
                      u"The rates in force for %1 (DA %2 %, HRA %3 %, PF %4 %) are not all from 0 "
                      "to 100 %: add rates in force from that month in Pay Rules."_s
                          .arg(PayMonth::title(payMonth), row.da, row.hra, row.pf));
    }
}

} // namespace corvane
