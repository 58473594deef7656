#pragma once

#include "payarithmetic.h"

#include <QString>
#include <QStringList>

namespace corvane {

// What paying needs of an employee: their row as it reads at the time.
struct PayEmployee
{
    qint64 id = 0;
    QString name;
    QString designation;
    QString basicPay;
    QString gradePay;
};

// When and for which month (YYYY-MM) a payment is stored.
struct PaymentMoment
{
    QString payMonth;
    QString date;
    QString time;
};

// One payment as the payments table holds it, every field as its text: the
// employee, the amounts, when it was stored and what it was worked out with.
// Rows stored by earlier versions are read as they are.
struct Payment
{
    QString employeeId;
    QString name;
    QString designation;
    QString basicPay;
    QString gradePay;
    QString hra;
    QString da;
    QString leaves;
    QString leaveDeduction;
    QString providentFund;
    QString finalSalary;
    QString date;
    QString time;
    QString payMonth;
    QString daRate;
    QString hraRate;
    QString pfRate;
    QString leaveKind;
    // Of an arrears payment: the months it pays the difference for
    // ("2026-07, 2026-08").
    QString arrearsOf;
    // The final salary typed over: the difference to the one worked out (an
    // earning, or a deduction when negative) and why; empty when none.
    QString adjustment;
    QString adjustmentReason;

    // The payment of a month's pay worked out; without a leave kind, the
    // leave fields stay empty. An adjustment is stored with its reason.
    static Payment of(const PayEmployee &employee, const Pay::Breakdown &pay,
                      const PaymentMoment &moment, const Pay::Rates &rates = {},
                      const QString &adjustmentReason = {});
    // A row of the payments table, its fields in the table's order.
    static Payment fromRow(const QStringList &row);
    QStringList row() const;
};

} // namespace corvane
