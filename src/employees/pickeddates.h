#pragma once

#include <QDate>

class QDateEdit;

namespace corvane {

struct MainControls;

// The two date pickers of the main screen. They show the dates stored in the
// row shown, or the start date where a stored date cannot be read, where no
// row is shown and on a new row. A picker belongs to the row only once the
// operator has changed it (or on a new row): a store writes the others'
// stored dates back unchanged, so a date is never copied from another
// employee or from an unreadable text.
class PickedDates
{
public:
    static QDate startDate() { return {2017, 12, 24}; }

    explicit PickedDates(MainControls &controls) : mControls(controls) {}

    void wire();
    // Whether the operator changed a picker of the stored row shown.
    bool changedByOperator() const { return mBirthChanged || mJoiningChanged; }
    // Writes the pickers' dates that belong to the row into its date boxes.
    void writeIntoRow();

private:
    void followRow();
    void show(QDateEdit *picker, const QDate &date);

    MainControls &mControls;
    bool mFollowing = false;
    bool mBirthChanged = false;
    bool mJoiningChanged = false;
};

} // namespace corvane
