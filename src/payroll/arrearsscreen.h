#pragma once

#include "arrearsstatement.h"
#include "screen.h"

class QDateEdit;
class QLabel;
class QTableView;

namespace corvane {

class ArrearsModel;

// Arrears of months paid before rates changed: worked out for every payment
// from a month up to the month they are paid in, listed by employee and
// month with their totals, stored as one arrears payment per employee in one
// transaction, and printed or saved as the arrears statement. Reached from
// the Pay Run and after new rates are added, narrowed to a first month
// ("2026-07") or to a first month and the month paid in ("2026-07 2026-10").
class ArrearsScreen : public Screen
{
    Q_OBJECT

public:
    explicit ArrearsScreen(AppContext &context);

    void load() override;
    void showFor(const QString &subject) override;
    bool mayClose() override;

private:
    QWidget *buildButtons(QWidget *parent);
    void fitColumns();
    QString firstMonth() const;
    QString paidInMonth() const;
    QString statementTitle() const;
    void workOutArrears();
    void showTotals();
    void storeArrears();
    // The lines shown; a message when there are none.
    bool haveLines();
    void printStatement();
    void saveStatement();

    ArrearsModel *mModel;
    QDateEdit *mFirstMonth = nullptr;
    QDateEdit *mPaidIn = nullptr;
    QTableView *mTable = nullptr;
    QLabel *mTotals = nullptr;
    // The months the shown lines were worked out for.
    QString mWorkedOutFrom;
    QString mWorkedOutTo;
    bool mStored = false;
    // The database's change mark when the lines were worked out.
    QByteArray mMark;
};

} // namespace corvane
