#pragma once

#include "payment.h"
#include "paymentstore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QFont;
class QPaintDevice;
class QPainter;
class QRectF;
class QSizeF;

namespace corvane {

// The company lines at the top of every payslip and pay register page.
struct PayslipHeader
{
    QString companyName;
    QString companyFullName;
    QString email;

    // As the office set them in its settings file.
    static PayslipHeader fromSettings();
};

// The employee's statutory numbers, as their record holds them now.
struct StatutoryIds
{
    QString uan;
    QString pan;
    QString esiNumber;
};

struct PayslipLine
{
    // How a line stands on the payslip.
    enum class Kind {
        Detail,  // of the employee: the value beside its caption, wrapped when long
        Heading, // of a group of amounts
        Amount,
        Total,   // of the group above it
        NetPay,
        InWords, // the net pay, only the words printed
        Closing, // the note at the foot, only its text printed
    };

    QString caption;
    QString value;
    Kind kind = Kind::Detail;
};

// What one payslip says, taken only from the stored payment: a payslip
// printed again later says what was paid, whatever changed since. Its lines
// top to bottom: the employee, the days paid and the rates applied, the
// earnings and the deductions each with their total, the net pay in figures
// and in words, and the closing note. Amounts are shown with two decimals
// and the documents' grouping; a field that is no amount shows as stored and
// counts as nothing in a total. An arrears payment that takes back more than
// it pays (rates lowered) is a recovery: named so, its size in figures and
// in words. A payment that holds statutory shares names the employee's
// statutory numbers that are known, the days paid and the NCP days, its ESI
// and professional tax among the deductions, and the employer's
// contributions in a group of their own after the net pay. Its TDS is a
// deduction where the payment holds one; given the employee's year to date
// (the financial year up to and including the payment's month), the gross,
// TDS and PF of it follow in a group of their own.
struct Payslip
{
    QString payMonth;
    QString date;
    QString time;
    QList<PayslipLine> lines;
};

// The payslip of a payment as stored.
Payslip payslipOf(const Payment &payment, const StatutoryIds &ids = {},
                  const std::optional<PaymentStore::YearToDate> &yearToDate = {});
// "Payslip, Firm, March 2027": what a payslip's PDF file is called inside.
QString payslipsTitle(const PayslipHeader &header, const QList<Payment> &payments);
// The payslip as plain lines, for a screen reader.
QString payslipText(const Payslip &payslip);

// A font sized in the units of a page drawn to scale (payslip, register), so
// that it scales with the drawing whatever the printer's resolution.
QFont pageFont(double size, bool bold = false, const QString &family = QString());

// The one layout of a payslip, on screen, on paper and in a PDF file: drawn
// at the top of the area, scaled to fit it, centred across it. Its height
// grows with a long name or designation, measured on the device drawn on
// (the screen when none is given).
QSizeF payslipSize(const Payslip &payslip, const QPaintDevice *device = nullptr);
void paintPayslip(QPainter &painter, const QRectF &area, const PayslipHeader &header,
                  const Payslip &payslip);

} // namespace corvane
