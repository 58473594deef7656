/*
 * Moves a Payment to and from a row of the payments table through one list pairing each member
 * with its field name, so of, fromRow and row agree on where each text goes. Each position is
 * found by name in the payments schema, not by the order of the list. Payment::of writes a
 * worked-out breakdown and its rates as texts.
 */
#include "payment.h"

#include "schema.h"

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// A pointer to one QString member of Payment, paired with the name of the column that stores it.
struct PaymentField
{
    QString Payment::*member;
    const char16_t *field;
};

// Each member and the field of the payments table that stores it.
constexpr PaymentField fields[] = {
    {&Payment::employeeId, u"eid"},
    {&Payment::name, u"ename"},
    {&Payment::designation, u"edesignation"},
    {&Payment::basicPay, u"basic pay"},
    {&Payment::gradePay, u"grade pay"},
    {&Payment::hra, u"hra"},
    {&Payment::da, u"da"},
    {&Payment::leaves, u"leaves"},
    {&Payment::leaveDeduction, u"leaves deduction"},
    {&Payment::providentFund, u"pf"},
    {&Payment::finalSalary, u"final salary"},
    {&Payment::date, u"date of payment"},
    {&Payment::time, u"time of payment"},
    {&Payment::payMonth, u"pay month"},
    {&Payment::daRate, u"da rate"},
    {&Payment::hraRate, u"hra rate"},
    {&Payment::pfRate, u"pf rate"},
    {&Payment::leaveKind, u"leave kind"},
    {&Payment::arrearsOf, u"arrears of"},
    {&Payment::adjustment, u"adjustment"},
    {&Payment::adjustmentReason, u"adjustment reason"},
};

int indexOf(const PaymentField &field)
{
    // Looked up by name on each call, so the list above may be in any order relative to the table.
    return Schema::payments().fieldIndex(QString::fromUtf16(field.field));
}

} // namespace

Payment Payment::of(const PayEmployee &employee, const Pay::Breakdown &pay,
                    const PaymentMoment &moment, const Pay::Rates &rates,
                    const QString &adjustmentReason)
{
    Payment payment;
    payment.employeeId = QString::number(employee.id);
    payment.name = employee.name;
    payment.designation = employee.designation;
    payment.basicPay = pay.basicPay.text();
    payment.gradePay = pay.gradePay.text();
    payment.hra = pay.hra.text();
    payment.da = pay.da.text();
    // Leave fields are filled only when a leave kind was chosen. Paid leave writes "0" days and a
    // zero deduction.
    if (pay.leaveKind != Pay::LeaveKind::Unrecorded) {
        payment.leaves = QString::number(pay.leaveDays);
        payment.leaveDeduction = pay.leaveDeduction.text();
    }
    payment.providentFund = pay.providentFund.text();
    payment.finalSalary = pay.finalSalary.text();
    payment.date = moment.date;
    payment.time = moment.time;
    payment.payMonth = moment.payMonth;
    payment.daRate = rates.da.text();
    payment.hraRate = rates.hra.text();
    payment.pfRate = rates.pf.text();
    payment.leaveKind = Pay::leaveKindText(pay.leaveKind);
    // With no adjustment, the reason is dropped too, so the two fields are empty together.
    if (pay.adjustment != Money()) {
        payment.adjustment = pay.adjustment.text();
        payment.adjustmentReason = adjustmentReason;
    }
    return payment;
}

// QStringList::value gives empty text for an index outside the row, so a shorter row reads its
// missing fields as empty.
Payment Payment::fromRow(const QStringList &row)
{
    Payment payment;
    for (const PaymentField &field : fields)
        payment.*field.member = row.value(indexOf(field));
    return payment;
}

QStringList Payment::row() const
{
    // Every column starts as empty text, so columns that no member maps to are stored empty.
    QStringList row(Schema::payments().fields.size(), u""_s);
    for (const PaymentField &field : fields)
        row[indexOf(field)] = this->*field.member;
    return row;
}

} // namespace corvane
