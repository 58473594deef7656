#pragma once

#include "payarithmetic.h"
#include "payment.h"

#include <QDateTime>
#include <QString>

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

    // Stored now: the date and the time as payments hold them.
    static PaymentMoment at(const QString &payMonth, const QDateTime &now);
};

// The payment of a month's pay worked out; without a leave kind, the leave
// fields stay empty. An adjustment is stored with its reason.
Payment paymentOf(const PayEmployee &employee, const Pay::Breakdown &pay,
                  const PaymentMoment &moment, const Pay::Rates &rates = {},
                  const QString &adjustmentReason = {});

} // namespace corvane
