/*
 * Keeps the birth and joining date pickers in step with the current employees row and records
 * which pickers the operator changed. wire connects row changes to followRow and each picker's
 * dateChanged to its flag, then calls followRow once. While the code sets a date itself,
 * mFollowing is true, so those changes never count as the operator's. writeIntoRow then copies a
 * picker's date into its text box only on a new row or after an operator change.
 */
#include "pickeddates.h"

#include "datacontrol.h"
#include "dates.h"
#include "maincontrols.h"

#include <QDateEdit>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace corvane {

void PickedDates::wire()
{
    QObject::connect(mControls.employees, &DataControl::currentRowChanged, mControls.screen,
                     [this] { followRow(); });
    QObject::connect(mControls.dobpiker, &QDateEdit::dateChanged, mControls.screen, [this] {
        // The flag stays set until followRow clears it; a change made while following leaves it as
        // it was.
        mBirthChanged = mBirthChanged || !mFollowing;
    });
    QObject::connect(mControls.dojpiker, &QDateEdit::dateChanged, mControls.screen, [this] {
        mJoiningChanged = mJoiningChanged || !mFollowing;
    });
    followRow();
}

void PickedDates::followRow()
{
    const DataControl &employees = *mControls.employees;
    // With no current row or on a new row, both pickers fall back to startDate.
    const bool storedRow = employees.hasCurrentRow() && !employees.isNewRow();
    auto stored = [&](const QString &field) {
        const QDate date = storedRow ? parseShortDate(employees.value(field)) : QDate();
        // An unreadable stored text gives an invalid QDate, which is also replaced by startDate.
        return date.isValid() ? date : startDate();
    };
    show(mControls.dobpiker, stored(u"Date of Birth"_s));
    show(mControls.dojpiker, stored(u"Date of Joining"_s));
    // Cleared after the pickers are set, because a new row starts with no operator changes.
    mBirthChanged = false;
    mJoiningChanged = false;
}

void PickedDates::show(QDateEdit *picker, const QDate &date)
{
    // Restores the previous value instead of writing false, so a show run while already following
    // leaves mFollowing true.
    const bool wasFollowing = std::exchange(mFollowing, true);
    picker->setDate(date);
    mFollowing = wasFollowing;
}

void PickedDates::writeIntoRow()
{
    const bool newRow = mControls.employees->isNewRow();
    if (newRow || mBirthChanged)
        mControls.txtdob->setText(shortDate(mControls.dobpiker->date()));
    if (newRow || mJoiningChanged)
        mControls.txtdoj->setText(shortDate(mControls.dojpiker->date()));
}

} // namespace corvane
