#pragma once

namespace corvane {

struct MainControls;

// Search by id, the four move buttons, the search and delete layouts and
// Delete on the main screen. After each search or move the employee's photo
// is shown.
class Navigation
{
public:
    enum class Move { First, Last, Next, Previous };

    explicit Navigation(MainControls &controls) : mControls(controls) {}

    void setSearchLayout();
    void search();
    void move(Move move);
    void askAndSetDeleteLayout();
    void deleteRecord();

private:
    void showPhoto();

    MainControls &mControls;
};

} // namespace corvane
