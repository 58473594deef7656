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

// What the payslips of some payments say beyond the payments, read once for
// them all rather than per payslip: the statutory numbers (statutoryIdsOf)
// and each employee's year to date in the financial year of each month paid.
class PayslipFacts
{
public:
    PayslipFacts() = default;
    PayslipFacts(const Database &database, const QList<Payment> &payments);

    Payslip payslipOf(const Payment &payment) const;

private:
    QHash<QString, StatutoryIds> mIds;
    // By pay month, then by id as stored.
    QHash<QString, QHash<QString, PaymentStore::YearToDate>> mYearToDate;
};

// One payslip a page, in the order given (rows of the payments table).
PagedDocument payslipsDocument(const PayslipHeader &header, const QList<Payment> &payments,
                               const PayslipFacts &facts = {});
PagedDocument registerDocument(const PayRegister &payRegister);

// One payment's payslip, drawn as the printed one, as a PDF file in memory
// that opens only with the password (to be mailed). Throws Failure.
QByteArray protectedPayslip(const PayslipHeader &header, const Payment &payment,
                            const PayslipFacts &facts, const QString &password);

// The payslips of many payments as protectedPayslip makes each, for a month
// mailed: drawn some at a time into one PDF and parted into a file each (a
// file drawn for each would embed its fonts again), then protected with the
// password of the same place, several at once. `take` gets each in the order
// given, as soon as its batch is ready; what it throws (a cancel) stops the
// rest. Throws Failure.
void protectedPayslips(const PayslipHeader &header, const QList<Payment> &payments,
                       const PayslipFacts &facts, const QStringList &passwords,
                       const std::function<void(int index, const QByteArray &pdf)> &take);

} // namespace corvane
