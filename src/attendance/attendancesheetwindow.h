#pragma once

#include "screen.h"

class QDateEdit;
class QLabel;
class QTableView;

namespace corvane {

class AttendanceSheetModel;
class DataControl;

// The monthly attendance sheet: every employee by the days of a chosen
// month, with the days marked present and a total per employee; printed or
// saved as PDF with a page header and page numbers.
class AttendanceSheetWindow : public Screen
{
    Q_OBJECT

public:
    explicit AttendanceSheetWindow(AppContext &context);

    void load() override;
    // Reads the employees and the marks of the chosen month again.
    void reload();

private:
    void print();
    void saveAsPdf();

    DataControl *mEmployees = nullptr;
    AttendanceSheetModel *mModel = nullptr;
    QDateEdit *mMonth = nullptr;
    QTableView *mGrid = nullptr;
    QLabel *mTotal = nullptr;
};

} // namespace corvane
