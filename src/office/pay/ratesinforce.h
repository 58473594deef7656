#pragma once

#include "payarithmetic.h"

namespace corvane {

class Database;

// The rates a pay month (YYYY-MM) is worked out with, as the office has set
// them in the database. Throws Failure when none is in force or a stored rate
// does not read as one.
Pay::Rates ratesInForce(const Database &database, const QString &payMonth);

} // namespace corvane
