#pragma once

#include "screen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace corvane {

class RowStore;

// The statutory details of one employee, the one the main screen shows
// (showFor): UAN, PAN, ESI IP number, bank account and IFSC, e-mail, the
// state worked in, PF on full wages, the date and reason of leaving, and
// what they declared for the income tax of a financial year (other income,
// a previous employer's TDS).
// Save checks every box as the import checks a file's values, then stores
// the changed fields as the main screen stores a record: refused for a field
// another user changed since it was read, with a history row for each.
class StatutoryDetailsScreen : public Screen
{
    Q_OBJECT

public:
    explicit StatutoryDetailsScreen(AppContext &context);

    // Reads the employee with this id afresh into the boxes.
    void showFor(const QString &employeeId) override;
    bool mayClose() override;
    // After a restore: the same employee, as the restored data has them
    // (not the first row, where the store would stand).
    void showReplacedData() override;

protected:
    // Enter that no box takes stores, as Save does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildForm(QWidget *parent);
    QWidget *buildLeavingDate(QWidget *parent);
    void offerFinancialYears();
    // Reads the employee afresh and shows them; says so when they are gone.
    void readEmployee();
    void showStored();
    // The boxes' values in the order of EmployeeChecks::statutoryFields().
    QStringList typed() const;
    // The stored forms of the typed values; throws Failure naming the first
    // refused one, whose box takes the focus.
    QStringList checked() const;
    bool hasUnstoredChange() const;
    bool save();

    RowStore *mEmployees = nullptr;
    QString mEmployeeId;
    QLineEdit *mId = nullptr;
    QLineEdit *mName = nullptr;
    // UAN to E-mail, in the fields' order.
    QList<QLineEdit *> mTexts;
    QComboBox *mWorkState = nullptr;
    QCheckBox *mFullWages = nullptr;
    QDateEdit *mLeaving = nullptr;
    QComboBox *mReason = nullptr;
    // Other income and the previous employer's TDS, and the year declared for.
    QList<QLineEdit *> mDeclared;
    QComboBox *mDeclaredFor = nullptr;
    QPushButton *mSave = nullptr;
};

} // namespace corvane
