/*
 * Finds an employee by the id the operator typed. The id must read as a number, or a Failure is
 * thrown. The store is then refreshed, and a whole number is found with `find()`. When there is no
 * match, or the number has a fraction, the cursor is left before the first row.
 */
#include "employeelookup.h"

#include "rowstore.h"
#include "failure.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

bool lookUpEmployee(RowStore &employees, const QString &typedId)
{
    const QString id = typedId.trimmed();
    bool isWhole = false;
    const qint64 whole = id.toLongLong(&isWhole);
    bool isNumber = isWhole;
    if (!isWhole) {
        const double number = id.toDouble(&isNumber);
        isNumber = isNumber && std::isfinite(number);
    }
    if (!isNumber)
        throw Failure(u"\"%1\" is not an id"_s.arg(typedId));

    employees.refresh();
    if (isWhole) {
        // A fraction never searches; it falls through to `moveBeforeFirst()`.
        employees.find(u"id="_s + QString::number(whole));
        if (employees.hasCurrentRow())
            return true;
    }
    employees.moveBeforeFirst();
    return false;
}

} // namespace corvane
