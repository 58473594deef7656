#pragma once

#include "money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <utility>
#include <variant>

namespace corvane {

// One payment as the payments table holds it: the employee as named when
// paid, the amounts, when it was stored, the month it pays (YYYY-MM) and the
// rates it was worked out with. An amount, the leave days or a rate is empty
// when the row holds none (the leave of a payment that recorded none, the
// rates of one stored before they were kept).
//
// A row stored by an earlier version is read as it stands: a text in another
// form than this version writes (7218.234, 25000,50) is read for its value,
// and one that reads as nothing is empty, yet either is written back and
// shown as stored, so that reading a row and storing it again changes none
// of its texts.
struct Payment
{
    // The payments table's fields, in its order.
    enum class Field {
        EmployeeId, Name, Designation, BasicPay, GradePay, Hra, Da, Leaves, LeaveDeduction,
        ProvidentFund, FinalSalary, Date, Time, PayMonth, DaRate, HraRate, PfRate, LeaveKind,
        ArrearsOf, Adjustment, AdjustmentReason, PfWages, Eps, EpfEmployer, Edli, PfAdmin, Esi,
        EsiEmployer, ProfessionalTax, NcpDays, Gross, Tds
    };
    // What a field holds, and so how it is read, written and exported.
    enum class Kind { Text, Amount, Days, Rate, Date, Time, Month };

    // The leave kind of an arrears payment: paid in a month for earlier
    // ones, it is not that month's pay.
    static constexpr char16_t arrearsLeaveKind[] = u"arrears";

    QString employeeId; // as stored
    QString name;
    QString designation;
    std::optional<Money> basicPay;
    std::optional<Money> gradePay;
    std::optional<Money> hra;
    std::optional<Money> da;
    std::optional<int> leaves;
    std::optional<Money> leaveDeduction;
    std::optional<Money> providentFund;
    std::optional<Money> finalSalary;
    QString date;
    QString time;
    QString payMonth;
    std::optional<Rate> daRate;
    std::optional<Rate> hraRate;
    std::optional<Rate> pfRate;
    QString leaveKind;
    // Of an arrears payment: the months it pays the difference for
    // ("2026-07, 2026-08").
    QString arrearsOf;
    // The final salary typed over: the difference to the one worked out (an
    // earning, or a deduction when negative); with the reason the operator
    // gave. Empty when none.
    std::optional<Money> adjustment;
    QString adjustmentReason;
    // The statutory shares, empty in a payment stored before them: the PF
    // wages (basic + grade pay + DA for the days paid, within the ceiling
    // unless on full wages), the employer's EPS, EPF and EDLI, its part of
    // the PF administration charge, the employee's and the employer's ESI,
    // the professional tax, the unpaid days (NCP) and the gross pay for the
    // days paid. The employee's PF, ESI and professional tax are deducted.
    std::optional<Money> pfWages;
    std::optional<Money> eps;
    std::optional<Money> epfEmployer;
    std::optional<Money> edli;
    std::optional<Money> pfAdmin;
    std::optional<Money> esi;
    std::optional<Money> esiEmployer;
    std::optional<Money> professionalTax;
    std::optional<int> ncpDays;
    std::optional<Money> gross;
    // The income tax deducted at source this month; empty where none was
    // (nil, or a month without income tax rules).
    std::optional<Money> tds;

    bool isArrears() const { return leaveKind == QStringView(arrearsLeaveKind); }
    // The salary income tax counts: basic, grade pay, HRA and DA less the
    // leave deduction, an arrears payment's alike; an amount it lacks counts
    // as nothing.
    Money taxableGross() const;

    // A field's text as stored.
    QString text(Field field) const;
    // Takes a field's stored text.
    void setText(Field field, const QString &stored);

    // A row of the payments table, its fields in the table's order.
    static Payment fromRow(const QStringList &row);
    QStringList row() const;

    bool operator==(const Payment &other) const { return row() == other.row(); }

private:
    // The texts stored in another form than this version writes their
    // values in, and the value each read as.
    struct AsStored
    {
        Field field;
        QString stored;
        QString read;
    };
    QList<AsStored> mAsStored;
};

// A payment's field as the office knows it: its name in the payments table,
// the caption windows and documents head it with, and the member that holds
// its value.
struct PaymentField
{
    using Member = std::variant<QString Payment::*, std::optional<Money> Payment::*,
                                std::optional<int> Payment::*, std::optional<Rate> Payment::*>;

    Payment::Field field;
    const char16_t *stored;
    const char16_t *caption;
    Payment::Kind kind;
    Member member;

    QString storedName() const { return QString::fromUtf16(stored); }
    QString captionText() const { return QString::fromUtf16(caption); }
};

// Every field of a payment, in the payments table's order.
std::span<const PaymentField> paymentFields();
const PaymentField &paymentField(Payment::Field field);

} // namespace corvane
