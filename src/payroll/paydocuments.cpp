/*
 * Turns payments into printable documents and password-protected PDF payslips. statutoryIdsOf and
 * PayslipFacts read employee numbers and year-to-date figures from the database once for a whole
 * set of payments. payslipsDocument draws one payslip a page from those facts. protectedPayslips
 * draws a batch into one PDF, splits it into a file per page and protects each file with its own
 * password.
 */
#include "paydocuments.h"

#include "employee.h"
#include "failure.h"
#include "filedialog.h"
#include "incometaxrules.h"
#include "longwork.h"
#include "payregister.h"
#include "pdfpages.h"
#include "printing.h"
#include "protectedpdf.h"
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
    // Only payments with gross or PF wages need statutory numbers; when none have them, the
    // employees table is never opened.
    QSet<QString> wanted;
    for (const Payment &payment : payments)
        if (payment.gross || payment.pfWages)
            wanted.insert(payment.employeeId.trimmed());
    QHash<QString, StatutoryIds> ids;
    if (wanted.isEmpty())
        return ids;
    RowStore employees(database, Schema::employees());
    employees.setReadOnly(true);
    // Every employee row is scanned and matched on the trimmed id. If two rows trim to the same
    // id, the later one is kept.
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
    // One year-to-date read is made per distinct pay month, from the first month of its financial
    // year up to that month. A month whose year has no months gets no entry, and its payslips show
    // no year to date.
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
    // An employee with no statutory numbers read gets a default-constructed StatutoryIds.
    return corvane::payslipOf(payment, mIds.value(id), yearToDate);
}

PagedDocument payslipsDocument(const PayslipHeader &header, const QList<Payment> &payments,
                               const PayslipFacts &facts)
{
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                         QPageLayout::Millimeter);
    // Page i is payments[i]. The header, payments and facts are captured by value, so the document
    // can outlive the caller's lists.
    return {a4, [count = int(payments.size())](const QPaintDevice &, const QRectF &) { return count; },
            [header, payments, facts](QPainter &painter, const QRectF &area, int page) {
                paintPayslip(painter, area, header, facts.payslipOf(payments.at(page)));
            },
            payslipsTitle(header, payments)};
}

PagedDocument registerDocument(const PayRegister &payRegister)
{
    // payRegister is captured by reference, so the register must outlive the returned document.
    return {PayRegister::pageLayout(),
            [&payRegister](const QPaintDevice &device, const QRectF &area) {
                return payRegister.pageCount(device, area);
            },
            [&payRegister](QPainter &painter, const QRectF &area, int page) {
                payRegister.paintPage(painter, area, page);
            },
            payRegister.title()};
}

QByteArray protectedPayslip(const PayslipHeader &header, const Payment &payment,
                            const PayslipFacts &facts, const QString &password)
{
    return protectedPdf(pdfBytes(payslipsDocument(header, {payment}, facts)), password);
}

void protectedPayslips(const PayslipHeader &header, const QList<Payment> &payments,
                       const PayslipFacts &facts, const QStringList &passwords,
                       const std::function<void(int index, const QByteArray &pdf)> &take)
{
    // Enough pages to share their fonts, few enough that the first mail
    // goes soon and the memory stays small.
    constexpr int batch = 200;
    // Passwords pair with payments by position, so differing counts are refused before anything is
    // drawn.
    if (payments.size() != passwords.size())
        throw Failure(u"%1 payslips for %2 passwords"_s.arg(payments.size()).arg(passwords.size()));
    // With 450 payments, the batches start at 0, 200 and 400, and the last holds 50. take() gets
    // first + index, the payment's place in the whole list.
    for (int first = 0; first < payments.size(); first += batch) {
        const QList<Payment> some = payments.mid(first, batch);
        const PdfPages pages(pdfBytes(payslipsDocument(header, some, facts)));
        // Each payslip must fill exactly one page, or the pages could not be paired with their
        // passwords.
        if (pages.count() != some.size())
            throw Failure(u"%1 pages were drawn for %2 payslips"_s.arg(pages.count())
                              .arg(some.size()));
        QList<QByteArray> drawn;
        for (int page = 0; page < pages.count(); ++page)
            drawn << pages.page(page);
        const QList<QByteArray> protectedFiles =
            protectedPdfs(drawn, passwords.mid(first, batch));
        for (int index = 0; index < protectedFiles.size(); ++index)
            take(first + index, protectedFiles.at(index));
    }
}

} // namespace corvane
