#pragma once

#include "screen.h"

class QPushButton;

namespace corvane {

class DataControl;

// The payslip of the payment stored last, laid out for printing. It re-reads
// the payments each time it is shown, and on its "Refresh".
class PayslipScreen : public Screen
{
    Q_OBJECT

public:
    explicit PayslipScreen(AppContext &context);

    void load() override;

private:
    QWidget *buildPayslip(QWidget *parent);
    void showLatestPayment();
    void refreshPayments();
    void printPayslip();

    DataControl *mPayments;
    QWidget *mPayslip = nullptr;
    QPushButton *mRefresh = nullptr;
    QPushButton *mPrint = nullptr;
    // Loaded just now: the payments were read already.
    bool mJustLoaded = false;
};

} // namespace corvane
