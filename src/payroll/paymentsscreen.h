#pragma once

#include "payment.h"
#include "screen.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace corvane {

class PaymentHistoryModel;
class PayslipView;

// Every stored payment, newest pay month first, narrowed as the operator
// types; the payslip of the one picked, to print again or save as a PDF
// file; what is listed, exported as a workbook or CSV. The payments are read
// again each time the window is shown, a page at a time as the list scrolls
// (PaymentHistoryModel).
class PaymentsScreen : public Screen
{
    Q_OBJECT

public:
    explicit PaymentsScreen(AppContext &context);

    bool mayClose() override;

private:
    QLayout *buildFilters(QWidget *parent);
    QWidget *buildPayslipSide(QWidget *parent);
    QLayout *buildTotalsLine(QWidget *parent);
    void applyFilter();
    void showFinalSalariesWhole();
    void showPicked();
    std::optional<Payment> pickedPayment() const;
    void printPicked();
    void savePicked();
    void exportListed();

    PaymentHistoryModel *mModel;
    QLineEdit *mMonth = nullptr;
    QLineEdit *mEmployeeId = nullptr;
    QLineEdit *mName = nullptr;
    QTableView *mTable = nullptr;
    PayslipView *mPayslip = nullptr;
    QPushButton *mPrint = nullptr;
    QPushButton *mSave = nullptr;
    QLabel *mTotals = nullptr;
};

} // namespace corvane
