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
    // What the statutory shares are worked out by: the pension ends with
    // age, professional tax goes by the work state and gender. Defaulted,
    // so that an employee named by the fields above needs none of them.
    QString dateOfBirth = {};
    QString gender = {};
    QString workState = {};
    bool onFullPfWages = false;
    // What the month's TDS goes by: a leaver's last month takes the rest of
    // the year's tax; the amounts declared count in the year declared for.
    QString dateOfLeaving = {};
    QString otherIncome = {};
    QString previousEmployerTds = {};
    QString declaredFor = {};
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
// fields stay empty, and so do the statutory shares the month's rules took
// none of. An adjustment is stored with its reason.
Payment paymentOf(const PayEmployee &employee, const Pay::Breakdown &pay,
                  const PaymentMoment &moment, const Pay::Rates &rates = {},
                  const QString &adjustmentReason = {});

// A payment's statutory fields, as a breakdown holds them.
void setStatutoryPart(Payment &payment, const Pay::StatutoryPart &part);
Pay::StatutoryPart statutoryPartOf(const Payment &payment);

} // namespace corvane
