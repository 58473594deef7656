#pragma once

#include "screen.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

class DataControl;

// Marks an employee present: the date check against the day the screen was
// loaded, the lookup by id, "Present" (the count goes up by one) and "Mark
// Attendance" (the count is stored and the main screen comes back).
class AttendanceScreen : public Screen
{
    Q_OBJECT

public:
    explicit AttendanceScreen(AppContext &context);

    void load() override;

    // The count after one more day present; the count is read as a 16-bit
    // whole number (halves to even) and must not overflow.
    static QString raisedCount(const QString &count);

protected:
    // The screen stands in the main screen's place: Escape goes back to it.
    void leave() override { backToMainScreen(); }

private:
    void buildMenu();
    void checkDate();
    void lookUpEmployee();
    void markPresent();
    void storeAndReturn();
    void resetScreen();
    void backToMainScreen();

    DataControl *mEmployees;
    QLabel *mDate;
    // The day the screen was loaded: the day marked.
    QDate mDay;
    QLineEdit *mName;
    QLineEdit *mCount;
    QLabel *mCountLabel;
    QLineEdit *mSearchBox;
    QDateEdit *mPicker;
    QPushButton *mEnter;
    QPushButton *mPresent;
    QPushButton *mMarkAttendance;
    // The count and its two buttons, shown once the date is checked.
    QList<QWidget *> mMarkingControls;
};

} // namespace corvane
