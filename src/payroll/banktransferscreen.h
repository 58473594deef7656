#pragma once

#include "bankfile.h"
#include "screen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;
class QVBoxLayout;

namespace corvane {

// The month's salary transfer to the bank: the net pay of each payment
// written as a file the bank's upload takes, and the covering letter that
// goes with it. The payments the file cannot carry are listed with their
// reasons and amounts before anything is written; the file is written
// without them only when the operator ticks "Leave them out".
class BankTransferScreen : public Screen
{
    Q_OBJECT

public:
    explicit BankTransferScreen(AppContext &context);

    void load() override;

private:
    static QString windowName();
    void addChoices(QWidget *central, QVBoxLayout *page);
    void addButtons(QWidget *central, QVBoxLayout *page);
    void relist();
    BankTransfer::Transfer readTransfer() const;
    // Lists the payments the transfer cannot carry; false when none is listed.
    bool listUnpayable(const BankTransfer::Transfer &transfer);
    // The transfer as it would be written; none, said why, while payments
    // are listed that the operator has not left out.
    std::optional<BankTransfer::Transfer> writableTransfer();
    void saveFile();
    void saveLetter();

    QDateEdit *mMonth = nullptr;
    QComboBox *mPayments = nullptr;
    QComboBox *mFormat = nullptr;
    QLabel *mListed = nullptr;
    QTableWidget *mUnpayable = nullptr;
    QCheckBox *mLeaveOut = nullptr;
    // The file last written for the choices shown, which the letter names.
    QString mWrittenFile;
};

} // namespace corvane
