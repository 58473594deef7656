#pragma once

#include "payment.h"
#include "screen.h"

class QDateEdit;
class QLabel;
class QTableView;

namespace corvane {

class DataControl;
class PayRunModel;

// Pays a month for all staff from one table: every employee worked out as
// the calculator would, with the leave days edited in place; those paid for
// the month already are shown and skipped. Stores the payments in one
// transaction, then prints their payslips and the month's pay register.
class PayRunScreen : public Screen
{
    Q_OBJECT

public:
    explicit PayRunScreen(AppContext &context);

    bool mayClose() override;

private:
    QWidget *buildButtons(QWidget *parent);
    QString payMonth() const;
    QString monthTitle() const;
    void workOutPayRun();
    void showTotals();
    void fitColumns();
    void widenForLines(int first, int last);
    void storePayments();
    // The month's stored payments by employee id; a message when there are none.
    QList<Payment> storedPayments();
    void printPayslips();
    void savePayslips();
    void saveRegister();
    void showArrears();

    DataControl *mEmployees;
    PayRunModel *mModel;
    QDateEdit *mPayMonth = nullptr;
    QTableView *mTable = nullptr;
    QLabel *mTotals = nullptr;
    QLabel *mRefusal = nullptr;
    // Every payment stored for the month, as read when the run was worked out.
    QList<Payment> mPaymentsOfMonth;
};

} // namespace corvane
