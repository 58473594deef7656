#include "paydocuments.h"

#include "employee.h"
#include "failure.h"
#include "filedialog.h"
#include "incometaxrules.h"
#include "longwork.h"
#include "payregister.h"
#include "printing.h"
#include "rowstore.h"
#include "schema.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSet>

using namespace Qt::StringLiterals;

namespace corvane {

QHash<QString, StatutoryIds> statutoryIdsOf(const Database &database,
                                            const QList<Payment> &payments)
{
    QSet<QString> wanted;
    for (const Payment &payment : payments)
        if (payment.gross || payment.pfWages)
            wanted.insert(payment.employeeId.trimmed());
    QHash<QString, StatutoryIds> ids;
    if (wanted.isEmpty())
        return ids;
    RowStore employees(database, Schema::employees());
    employees.setReadOnly(true);
    for (int row = 0; row < employees.recordCount(); ++row) {
        const Employee employee = employeeAt(employees, row);
        if (wanted.contains(employee.id.trimmed()))
            ids.insert(employee.id.trimmed(), {employee.uan, employee.pan, employee.esiNumber});
    }
    return ids;
}

PayslipFacts::PayslipFacts(const Database &database, const QList<Payment> &payments)
    : mIds(statutoryIdsOf(database, payments))
{
    QSet<QString> months;
    QSet<QString> employees;
    for (const Payment &payment : payments) {
        months.insert(payment.payMonth);
        employees.insert(payment.employeeId.trimmed());
    }
    // The payslips of one employee read theirs alone; a pay run's, everyone's.
    const QString employee = employees.size() == 1 ? *employees.cbegin() : QString();
    for (const QString &month : std::as_const(months)) {
        const QStringList year = monthsOfFinancialYear(financialYearOf(month));
        if (!year.isEmpty())
            mYearToDate.insert(month,
                               PaymentStore::yearToDateOf(database, year.first(), month, employee));
    }
}

Payslip PayslipFacts::payslipOf(const Payment &payment) const
{
    const QString id = payment.employeeId.trimmed();
    const auto month = mYearToDate.constFind(payment.payMonth);
    std::optional<PaymentStore::YearToDate> yearToDate;
    if (month != mYearToDate.cend() && month->contains(id))
        yearToDate = month->value(id);
    return corvane::payslipOf(payment, mIds.value(id), yearToDate);
}

PagedDocument payslipsDocument(const PayslipHeader &header, const QList<Payment> &payments,
                               const PayslipFacts &facts)
{
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                         QPageLayout::Millimeter);
    return {a4, [count = int(payments.size())](const QPaintDevice &, const QRectF &) { return count; },
            [header, payments, facts](QPainter &painter, const QRectF &area, int page) {
                paintPayslip(painter, area, header, facts.payslipOf(payments.at(page)));
            },
            payslipsTitle(header, payments)};
}

PagedDocument registerDocument(const PayRegister &payRegister)
{
    return {PayRegister::pageLayout(),
            [&payRegister](const QPaintDevice &device, const QRectF &area) {
                return payRegister.pageCount(device, area);
            },
            [&payRegister](QPainter &painter, const QRectF &area, int page) {
                payRegister.paintPage(painter, area, page);
            },
            payRegister.title()};
}

} // namespace corvane
