#include "unstoredchanges.h"

#include "appcontext.h"
#include "datacontrol.h"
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
    mDates.writeIntoRow();
    mControls.employees->update();
}

bool UnstoredChanges::settle(Dropped dropped)
{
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
        mControls.employees->cancelUpdate();
        return true;
    }
    return trap(messages,
                newRow ? TrapMessage{u"Failed to save try again"_s, u"failed"_s}
                       : TrapMessage{u"Failed to Update"_s, u"Failed"_s, MessageStyle::Plain},
                [this] { store(); });
}

} // namespace corvane
