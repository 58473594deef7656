#pragma once

#include "historychain.h"
#include "screen.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

namespace corvane {

class HistoryModel;

// Who changed what, newest first: every stored change of an employee, a
// payment or the credentials, narrowed as the operator types. It only
// reads; nothing in the program edits or deletes the history.
class HistoryWindow : public Screen
{
    Q_OBJECT

public:
    explicit HistoryWindow(AppContext &context);

    void load() override;
    // Reads the history again and shows the changes of one employee (its
    // row and its payments), or of everything when the id is empty.
    void reload(const QString &employeeId = {});
    void showFor(const QString &employeeId) override { reload(employeeId); }

private:
    void openAddedRow(const QModelIndex &index);
    QLineEdit *filterBox(const QString &name, const QString &accessibleName,
                         const QString &placeholder);
    QDateEdit *dateBox(const QString &name, const QString &accessibleName);
    void applyFilter();
    void showCount();
    void checkChain();
    void checkMoreOfChain();
    void exportRows();

    HistoryModel *mModel = nullptr;
    QLineEdit *mRecord = nullptr;
    QLineEdit *mUser = nullptr;
    QLineEdit *mField = nullptr;
    QDateEdit *mFrom = nullptr;
    QDateEdit *mTo = nullptr;
    QTableView *mGrid = nullptr;
    QLabel *mCount = nullptr;
    // Whether the stored history is still the chain the program wrote, as
    // found when the rows were last read, and the check under way.
    QString mChainVerdict;
    std::unique_ptr<HistoryChain::Verifier> mVerifier;
};

} // namespace corvane
