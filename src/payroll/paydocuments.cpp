#include "paydocuments.h"

#include "employee.h"
#include "failure.h"
#include "filedialog.h"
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

PagedDocument payslipsDocument(const PayslipHeader &header, const QList<Payment> &payments,
                               const QHash<QString, StatutoryIds> &ids)
{
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                         QPageLayout::Millimeter);
    return {a4, [count = int(payments.size())](const QPaintDevice &, const QRectF &) { return count; },
            [header, payments, ids](QPainter &painter, const QRectF &area, int page) {
                const Payment &payment = payments.at(page);
                paintPayslip(painter, area, header,
                             payslipOf(payment, ids.value(payment.employeeId.trimmed())));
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
