#pragma once

#include "payrulesparts.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;

namespace corvane {

class DataControl;

// The "Statutory" tab of Pay Rules: the statutory rules (PF, ESI) as rows
// in force from a month on, in the order added, and the professional tax
// slabs of each state. A rule or a slab is added from a month, never
// changed or deleted: a newer row stands in for an older one. Rules and
// slabs for a month already paid are added only when the office says so,
// since the payments keep what they were worked out with.
class StatutoryTab : public RulesTab
{
    Q_OBJECT

public:
    StatutoryTab(AppContext &context, Trap trap, QWidget *parent);

    // Reads both tables again and offers the current month.
    void load() override;

private:
    QWidget *buildRules();
    QWidget *buildSlabs();
    QTableView *table(DataControl *rows, const QString &name, const QString &accessibleName);
    void showValueHint();
    QString explanationOf(const QString &rule) const;
    void addRule();
    void addSlab();

    DataControl *mRules;
    QTableView *mRulesTable = nullptr;
    QDateEdit *mRuleMonth = nullptr;
    QComboBox *mRule = nullptr;
    QLineEdit *mValue = nullptr;

    DataControl *mSlabs;
    QTableView *mSlabsTable = nullptr;
    QLineEdit *mState = nullptr;
    QComboBox *mGender = nullptr;
    QDateEdit *mSlabMonth = nullptr;
    QLineEdit *mUpTo = nullptr;
    QLineEdit *mMonthly = nullptr;
    QLineEdit *mFebruary = nullptr;
};

} // namespace corvane
