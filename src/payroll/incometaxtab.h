#pragma once

#include "payrulesparts.h"

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace corvane {

// The "Income Tax" tab of Pay Rules: the income tax rules in force for a
// financial year (its standard deduction, rebate and cess, and its slabs),
// which are another year's until the office adds the year's own, and the
// forms that add them. Rules are added, never changed or deleted: a row of
// a year stands in for the one before it. Where TDS was already deducted by
// the rules then in force, the office is asked first, since that TDS stays.
class IncomeTaxTab : public RulesTab
{
    Q_OBJECT

public:
    IncomeTaxTab(AppContext &context, Trap trap, QWidget *parent);

    // Lists the years again and shows the current financial year's rules.
    void load() override;

private:
    QLayout *buildInForce();
    QWidget *buildYearForm();
    QLayout *buildSlabForm();
    void listYears(const QString &chosen);
    void showRules();
    QString chosenYear() const;
    // The year chosen, refused unless it is a financial year ("2026-27").
    QString yearToAdd() const;
    QString messageTitle() const;
    bool mayChangeRulesOf(const QString &year);
    void showAdded(const QString &year, const QString &added);
    void addYear();
    void addSlab();

    QComboBox *mYear = nullptr;
    QLabel *mRulesOf = nullptr;
    QLabel *mStandardDeduction = nullptr;
    QLabel *mRebateLimit = nullptr;
    QLabel *mRebateMost = nullptr;
    QLabel *mCessRate = nullptr;
    QLabel *mWarning = nullptr;
    QStandardItemModel *mSlabs = nullptr;
    QTableView *mSlabsTable = nullptr;

    QLineEdit *mNewStandardDeduction = nullptr;
    QLineEdit *mNewRebateLimit = nullptr;
    QLineEdit *mNewRebateMost = nullptr;
    QLineEdit *mNewCessRate = nullptr;
    QLineEdit *mSlabUpTo = nullptr;
    QLineEdit *mSlabRate = nullptr;
};

} // namespace corvane
