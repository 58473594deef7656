#pragma once

namespace corvane {

struct MainControls;
class PickedDates;

// Guards what the operator typed on the main screen against operations that
// would drop it (a search re-reads the table, a move drops a new row that was
// never saved, leaving the screen): it asks first. Yes stores the row, No
// drops the changes, Cancel keeps everything and stops the operation.
class UnstoredChanges
{
public:
    enum class Dropped {
        NewRowOnly, // a move or another New Registration: changes to a stored row are stored anyway
        Any,        // a search, Refresh, leaving the screen
    };

    UnstoredChanges(MainControls &controls, PickedDates &dates) : mControls(controls), mDates(dates) {}

    // Whether the operation may go on.
    bool settle(Dropped dropped);
    bool hasChanges() const;
    // Stores the row shown with the pickers' dates that belong to it, once
    // the values changed pass the checks the import makes too; throws
    // Failure naming the field of one that does not.
    void store();

private:
    bool hasNewRowWithTyping() const;
    void checkChangedFields();

    MainControls &mControls;
    PickedDates &mDates;
};

} // namespace corvane
