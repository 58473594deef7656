#pragma once

#include "screen.h"

class QDateEdit;
class QLineEdit;
class QTableView;

namespace corvane {

class DataControl;
class RowsModel;

// The office's pay rules. Its "Rates" tab lists every rates row, in the
// order added, and adds one: the DA, HRA and PF rates in force from a month
// on. Rows are never changed or deleted: a mistake is corrected by a newer
// row, and every row added is in the change history.
class PayRulesScreen : public Screen
{
    Q_OBJECT

public:
    explicit PayRulesScreen(AppContext &context);

    void load() override;

private:
    QWidget *buildRatesTab(QWidget *parent);
    QLineEdit *rateBox(QWidget *parent, const QString &name, const QString &accessibleName);
    void addRates();
    bool mayTakeEffectFrom(const QString &month);

    DataControl *mRates;
    RowsModel *mRatesModel;
    QTableView *mRatesTable = nullptr;
    QDateEdit *mEffectiveMonth = nullptr;
    QLineEdit *mDa = nullptr;
    QLineEdit *mHra = nullptr;
    QLineEdit *mPf = nullptr;
};

} // namespace corvane
