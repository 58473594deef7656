/*
 * Keeps the main screen's typing from being lost. hasChanges looks at the employees DataControl
 * and the dates the operator picked, and settle asks whether to store the row, drop the changes or
 * stop. store writes the picked dates into the row, checks each changed field and turns it into
 * its stored form, then updates the row.
 */
#include "unstoredchanges.h"

#include "appcontext.h"
#include "datacontrol.h"
#include "employeechecks.h"
#include "failure.h"
#include "maincontrols.h"
#include "messages.h"
#include "pickeddates.h"
#include "screen.h"

using namespace Qt::StringLiterals;

namespace corvane {

// A new row counts once something was typed into it: "New Registration"
// itself only sets the attendance count.
bool UnstoredChanges::hasNewRowWithTyping() const
{
    const DataControl &employees = *mControls.employees;
    if (!employees.isNewRow())
        return false;
    QStringList typed = employees.changedFields();
    // The attendance count is removed because New Registration sets it itself.
    typed.removeAll(u"Attendance"_s);
    return !typed.isEmpty() || mDates.changedByOperator();
}

bool UnstoredChanges::hasChanges() const
{
    const DataControl &employees = *mControls.employees;
    if (employees.isNewRow())
        return hasNewRowWithTyping();
    return employees.hasCurrentRow() && (employees.isChanged() || mDates.changedByOperator());
}

void UnstoredChanges::store()
{
    // The dates must be written first, so that they are among changedFields() and get checked like
    // typed values.
    mDates.writeIntoRow();
    checkChangedFields();
    mControls.employees->update();
}

// A value stored is in its stored form: an amount typed as 25,000.50 goes
// into the row as 25000.5, which reads the same under every locale.
void UnstoredChanges::checkChangedFields()
{
    DataControl &employees = *mControls.employees;
    for (const QString &field : employees.changedFields()) {
        const QString text = employees.value(field);
        if (const QString problem = EmployeeChecks::textProblem(field, text.toUtf8());
            !problem.isEmpty())
            throw Failure(problem, Failure::Kind::Other, u"%1: %2"_s.arg(field, problem));
        // Fields without a check, and blank values, are stored as they stand.
        if (!EmployeeChecks::isChecked(field) || text.trimmed().isEmpty())
            continue;
        const EmployeeChecks::Verdict verdict = EmployeeChecks::check(field, text);
        if (!verdict.problem.isEmpty())
            throw Failure(verdict.problem, Failure::Kind::Other,
                          u"%1: %2"_s.arg(field, verdict.problem));
        // The value is set only when its stored form differs, so a value already in stored form is
        // left as it is.
        if (verdict.stored != text)
            employees.setValue(field, verdict.stored);
    }
}

bool UnstoredChanges::settle(Dropped dropped)
{
    // Under NewRowOnly, a change to a stored row does not stop the operation and nothing is asked.
    if (!hasChanges() || (dropped == Dropped::NewRowOnly && !mControls.employees->isNewRow()))
        return true;
    Messages &messages = *mControls.context->messages;
    const bool newRow = mControls.employees->isNewRow();
    const Answer answer = messages.show(
        newRow ? u"The new employee has not been saved yet.\nSave it now?"_s
               : u"The changes to the employee shown have not been stored yet.\nStore them now?"_s,
        {}, MessageStyle::YesNoCancel);
    if (answer == Answer::Cancel)
        return false;
    if (answer == Answer::No) {
        // Choosing No drops the typing and the operation goes on.
        mControls.employees->cancelUpdate();
        return true;
    }
    return trap(messages,
                newRow ? TrapMessage{u"Failed to save try again"_s, u"failed"_s}
                       : TrapMessage{u"Failed to Update"_s, u"Failed"_s, MessageStyle::Plain},
                [this] { store(); });
}

} // namespace corvane
