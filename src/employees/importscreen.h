#pragma once

#include "employeeimport.h"
#include "screen.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace corvane {

// Brings employees in from a CSV file: the file chosen is read and every
// row checked, then its first rows, the count and the problems shown;
// "Import" (only for a file without problems) stores them all in one
// transaction, "Cancel" leaves the register as it was.
class ImportScreen : public Screen
{
    Q_OBJECT

public:
    explicit ImportScreen(AppContext &context);

    void load() override;
    bool mayClose() override;

private:
    QWidget *buildButtons(QWidget *parent);
    void chooseFile();
    void showPreview(const CsvTable &file);
    void importRows();
    void forget();

    QLabel *mFile = nullptr;
    QTableView *mPreview = nullptr;
    QStandardItemModel *mPreviewModel = nullptr;
    QLabel *mCount = nullptr;
    QPlainTextEdit *mProblems = nullptr;
    QPushButton *mImport = nullptr;
    QString mPath;
    EmployeeImport::Plan mPlan;
};

} // namespace corvane
