#pragma once

#include "screen.h"

class QPushButton;

namespace corvane {

class DataControl;

// The payslip of the payment stored last, laid out for printing. It shows the
// payment it read when loaded or at its last "Refresh".
class PayslipScreen : public Screen
{
    Q_OBJECT

public:
    explicit PayslipScreen(AppContext &context);

    void load() override;

private:
    QWidget *buildPayslip(QWidget *parent);
    void refreshPayments();
    void printPayslip();

    DataControl *mPayments;
    QWidget *mPayslip = nullptr;
    QPushButton *mRefresh = nullptr;
    QPushButton *mPrint = nullptr;
};

} // namespace corvane
