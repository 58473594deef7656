#pragma once

#include "paymentof.h"
#include "salarycalculation.h"
#include "screen.h"

#include <optional>

class QButtonGroup;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace corvane {

class DataControl;
class PayButtons;

// The salary calculator: looks an employee up by id, works out a month's pay
// with its six "Calculate" buttons (PayButtons) and stores the payment with
// "Print Payslip", through the payment store the pay run uses. It only reads
// employees; it writes payments. What it works on is one SalaryCalculation,
// which its boxes show and which what is typed into them changes.
class SalaryCalculatorScreen : public Screen
{
    Q_OBJECT

public:
    explicit SalaryCalculatorScreen(AppContext &context);
    ~SalaryCalculatorScreen() override;

    void load() override;

protected:
    // The screen stands in the main screen's place: Escape goes back to it.
    void leave() override { backToMainScreen(); }

private:
    QWidget *buildRatesStrip(QWidget *parent);
    // The first grid column of the pay half.
    static constexpr int PayColumn = 4;
    void buildEmployeeHalf(QWidget *parent, QGridLayout *grid);
    void buildPayHalf(QWidget *parent, QGridLayout *grid);
    int buildLeaveRows(QWidget *parent, QGridLayout *grid, int line);
    void buildPaymentBoxes(QWidget *parent);
    void buildMenu();
    QLineEdit *payBox(QWidget *parent, const QString &name, const QString &accessibleName,
                      QString SalaryCalculation::*shows, bool locked = true);
    void showCalculation();

    void lookUpEmployee();
    void showNobody();
    void forgetEmployee();
    void whenChosen(QRadioButton *option, void (SalaryCalculatorScreen::*handler)());
    void showLeaveEntry();
    void hideLeaveEntry();
    void startNewCalculation();
    void clearCalculation();
    void backToMainScreen();
    QString amountOutOfStep(const MonthRules &rules) const;
    bool mayStoreAnotherPayment();
    bool mayPay(const Pay::Breakdown &pay);
    Pay::Breakdown shownPay(const MonthRules &rules) const;
    Payment paymentOf(const Pay::Breakdown &pay, const Pay::Rates &rates) const;
    Pay::Rates ratesOfChosenMonth() const;
    MonthRules rulesOfChosenMonth() const;
    void showRatesInForce();
    void storePayment();
    void beginNewPayment();
    void showStoredPayment();

    DataControl *mEmployees;
    SalaryCalculation mCalculation;
    QList<std::pair<QLineEdit *, Payment::Field>> mPaymentBoxes;
    QList<QObject *> mEmployeeBoxes;
    // The boxes that show the calculation, and what each shows.
    QList<std::pair<QLineEdit *, QString SalaryCalculation::*>> mPayBoxes;
    QLineEdit *mLeaveDays = nullptr;
    // Its tooltip names each of the employer's contributions.
    QLineEdit *mEmployerShare = nullptr;
    QList<QWidget *> mLeaveEntry;
    QLabel *mDate = nullptr;
    QLabel *mClock = nullptr;
    QTimer *mClockTimer = nullptr;
    QLabel *mPhoto = nullptr;
    QLineEdit *mEmployeeId = nullptr;
    QDateEdit *mPayMonth = nullptr;
    // The values of the rates strip: DA, HRA and PF.
    QList<QLabel *> mRateValues;
    QRadioButton *mUnpaidLeave = nullptr;
    QRadioButton *mPaidLeave = nullptr;
    QButtonGroup *mLeaveOptions = nullptr;
    QLineEdit *mAdjustmentReason = nullptr;
    std::unique_ptr<PayButtons> mPayButtons;
};

} // namespace corvane
