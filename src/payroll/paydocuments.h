#pragma once

#include "payslippage.h"
#include "printing.h"

#include <QHash>
#include <QPageLayout>

#include <functional>

namespace corvane {

class Database;
class PayRegister;

// The statutory numbers of the employees whose payments hold statutory
// shares, by id as stored; read once for a document.
QHash<QString, StatutoryIds> statutoryIdsOf(const Database &database,
                                            const QList<Payment> &payments);

// One payslip a page, in the order given (rows of the payments table).
PagedDocument payslipsDocument(const PayslipHeader &header, const QList<Payment> &payments,
                               const QHash<QString, StatutoryIds> &ids = {});
PagedDocument registerDocument(const PayRegister &payRegister);

} // namespace corvane
