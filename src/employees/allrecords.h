#pragma once

#include <QString>

#include <optional>

namespace corvane {

struct MainControls;

// "Show All Data" lays the grid of every row over the record fields, "Hide"
// takes it away; "Print Employee Detail" opens the employee report and
// "History" the change history.
class AllRecords
{
public:
    explicit AllRecords(MainControls &controls) : mControls(controls) {}

    void wire();
    void showGrid();
    void hideGrid();
    void showReport();
    // The change history of every record, or of the employee shown.
    void showHistory();
    void showEmployeeHistory();
    // The statutory details of the employee shown, in their own window.
    void showStatutoryDetails();
    // "Export…" beside the grid: its rows as a workbook or a CSV file.
    void exportRows();
    // Keeps the grid over the record fields when the screen is resized.
    void placeGrid();

private:
    void openHistory(const QString &record);
    // The id of the stored employee shown; none, having said so, while no
    // row or a new one is shown.
    std::optional<QString> shownStoredEmployee() const;

    MainControls &mControls;
};

} // namespace corvane
