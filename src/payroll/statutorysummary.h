#pragma once

#include "money.h"
#include "payment.h"
#include "payslippage.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class QPainter;
class QRectF;

namespace corvane {

// What a month's payments owe the provident fund, ESI, the states'
// professional tax and the income tax deducted, as the returns pay them:
// the last page of the pay register of a month whose payments hold
// statutory shares or TDS.
struct StatutorySummary
{
    Money providentFund; // the employees' PF of the payments with PF wages
    Money epfEmployer;
    Money eps;
    Money edli;
    Money pfAdmin;
    // The office pays at least this much administration charge a month.
    Money pfAdminMinimum;
    bool pfMembers = false;
    Money esi;
    Money esiEmployer;
    Money professionalTax;
    // Whether any payment holds a statutory share, and any its TDS: a month
    // with only one of them lists only its lines.
    bool shares = false;
    bool tdsHeld = false;
    Money tds;

    // None when no payment holds a statutory share or TDS.
    static std::optional<StatutorySummary> of(const QList<Payment> &payments);

    // Each account or share with its total in figures, in the order paid.
    QList<std::pair<QString, QString>> lines() const;
};

// The summary drawn on a page of the register's size.
void paintStatutorySummary(QPainter &painter, const QRectF &area, const PayslipHeader &header,
                           const QString &monthTitle, const StatutorySummary &summary);

} // namespace corvane
