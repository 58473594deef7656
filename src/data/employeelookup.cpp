/*
 * Finds an employee by a typed id and, when none matches, puts the control back on the row it
 * stood on before.
 */
#include "employeelookup.h"

#include "datacontrol.h"
#include "failure.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QString criterion(const QString &id)
{
    return u"id="_s + id;
}

} // namespace

bool lookUpEmployee(DataControl &employees, const QString &typedId)
{
    bool isNumber = false;
    const double number = typedId.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(number))
        throw Failure(u"\"%1\" is not an id"_s.arg(typedId));

    const QString previousId = employees.hasCurrentRow() && !employees.isNewRow()
                                   ? employees.value(u"id"_s)
                                   : QString();
    employees.refresh();
    // Only a whole number below 1e18 is converted to qint64 and sought; anything else goes
    // straight to the not-found path.
    if (std::trunc(number) == number && std::abs(number) < 1e18) {
        employees.find(criterion(QString::number(qint64(number))));
        if (employees.hasCurrentRow())
            return true;
    }
    // Re-read, then the earlier id is sought; if it has gone too, a last refresh leaves the
    // control on the first row.
    employees.refresh();
    if (!previousId.isEmpty()) {
        employees.find(criterion(previousId));
        if (!employees.hasCurrentRow())
            employees.refresh();
    }
    return false;
}

} // namespace corvane
