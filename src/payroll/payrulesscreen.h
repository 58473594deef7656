#pragma once

#include "screen.h"

class QDateEdit;
class QLineEdit;
class QTableView;

namespace corvane {

class DataControl;
class RowsModel;
class IncomeTaxTab;
class StatutoryTab;

// The office's pay rules. Its "Rates" tab lists every rates row, in the
// order added, and adds one: the DA, HRA and PF rates in force from a month
// on. Rows are never changed or deleted: a mistake is corrected by a newer
// row. Its "Designations" tab adds a designation, changes the pay band and
// grade pay of one (offering the new grade pay to the employees who have
// it), and makes one inactive or active again; a designation is never
// renamed or deleted, since employees keep it. Its "Statutory" tab
// (statutorytab.h) adds the statutory rules and professional tax slabs, its
// "Income Tax" tab (incometaxtab.h) the income tax rules of each financial year.
// Every change is in the change history.
class PayRulesScreen : public Screen
{
    Q_OBJECT

public:
    explicit PayRulesScreen(AppContext &context);

    void load() override;

private:
    QWidget *buildRatesTab(QWidget *parent);
    QWidget *buildDesignationsTab(QWidget *parent);
    QLineEdit *rateBox(QWidget *parent, const QString &name, const QString &accessibleName);
    void addRates();
    void showPickedDesignation();
    bool pickDesignation();
    void addDesignation();
    void changeDesignation();
    void setDesignationActive(bool active);
    void offerGradePayToEmployees(const QString &designation, const QString &gradePay);

    DataControl *mRates;
    RowsModel *mRatesModel;
    QTableView *mRatesTable = nullptr;
    QDateEdit *mEffectiveMonth = nullptr;
    QLineEdit *mDa = nullptr;
    QLineEdit *mHra = nullptr;
    QLineEdit *mPf = nullptr;

    DataControl *mDesignations;
    RowsModel *mDesignationsModel;
    QTableView *mDesignationsTable = nullptr;
    QLineEdit *mDesignation = nullptr;
    QLineEdit *mPayBand = nullptr;
    QLineEdit *mGradePay = nullptr;

    StatutoryTab *mStatutory = nullptr;
    IncomeTaxTab *mIncomeTax = nullptr;
};

} // namespace corvane
