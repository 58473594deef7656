#pragma once

namespace corvane {

struct MainControls;

// "Show All Data" lays the grid of every row over the record fields, "Hide"
// takes it away; "Print Employee Detail" opens the employee report.
class AllRecords
{
public:
    explicit AllRecords(MainControls &controls) : mControls(controls) {}

    void wire();
    void showGrid();
    void hideGrid();
    void showReport();
    // "Export…" beside the grid: its rows as a CSV file.
    void exportRows();
    // Keeps the grid over the record fields when the screen is resized.
    void placeGrid();

private:
    MainControls &mControls;
};

} // namespace corvane
