#pragma once

#include "payment.h"
#include "screen.h"

class QPushButton;

namespace corvane {

class DataControl;
class PayslipView;

// The payslip of the payment stored last, drawn as it prints. It reads that
// payment again (it alone, however many are stored) each time it is shown,
// and on its "Refresh".
class PayslipScreen : public Screen
{
    Q_OBJECT

public:
    explicit PayslipScreen(AppContext &context);

    void load() override;

private:
    PayslipView *buildPayslip(QWidget *parent);
    void showLatestPayment();
    void refreshPayments();
    Payment currentPayment() const;
    void printPayslip();

    DataControl *mPayments;
    PayslipView *mPayslip = nullptr;
    QPushButton *mRefresh = nullptr;
    QPushButton *mPrint = nullptr;
    // Loaded just now: the payments were read already.
    bool mJustLoaded = false;
};

} // namespace corvane
