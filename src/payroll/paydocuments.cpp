#include "paydocuments.h"

#include "failure.h"
#include "filedialog.h"
#include "longwork.h"
#include "payregister.h"
#include "printing.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace corvane {

PagedDocument payslipsDocument(const PayslipHeader &header, const QList<Payment> &payments)
{
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                         QPageLayout::Millimeter);
    return {a4, [count = int(payments.size())](const QPaintDevice &, const QRectF &) { return count; },
            [header, payments](QPainter &painter, const QRectF &area, int page) {
                paintPayslip(painter, area, header, payslipOf(payments.at(page)));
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
