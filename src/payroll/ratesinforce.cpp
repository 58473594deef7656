/*
 * Reads the DA, HRA and PF rates in force for a pay month from the pay rules and returns them as
 * Pay::Rates.
 */
#include "ratesinforce.h"

#include "payrules.h"

namespace corvane {

Pay::Rates ratesInForce(const Database &database, const QString &payMonth)
{
    const PayRules::RatesRow row = PayRules::ratesInForce(database, payMonth);
    return {Rate::read(row.da), Rate::read(row.hra), Rate::read(row.pf)};
}

} // namespace corvane
