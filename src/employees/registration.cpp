/*
 * Runs New Registration, the update layout, Save and Update on the shared MainControls. Save and
 * Update take the same path: they need a shown record, call store on the unstored changes and
 * report success. They differ only in their texts, message style and focus button.
 * requireShownRecord is also used by Navigation before a delete.
 */
#include "registration.h"

#include "appcontext.h"
#include "datacontrol.h"
#include "maincontrols.h"
#include "mainlayouts.h"
#include "messages.h"
#include "screen.h"
#include "unstoredchanges.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace corvane {

// Returns true as soon as the employees control has a current row. Otherwise notDone is put into
// the message, for example "No employee is shown, so nothing was saved."
bool requireShownRecord(MainControls &controls, const QString &notDone)
{
    if (controls.employees->hasCurrentRow())
        return true;
    controls.context->messages->show(
        u"No employee is shown, so %1.\nFind the employee first (Search Employee), "
        "or choose New Registration to add one."_s.arg(notDone));
    return false;
}

void Registration::beginNewRecord()
{
    // Settles pending changes with NewRowOnly before any layout change or addNew.
    if (!mControls.unstored->settle(UnstoredChanges::Dropped::NewRowOnly))
        return;
    Messages &messages = *mControls.context->messages;
    // Order inside trap: the prompt message, the registration layout, addNew, attendance set to
    // "0", then focus on the id box.
    trap(messages, {u"Some issue accured please try again"_s, u"Error"_s}, [&] {
        messages.show(u"Start filling all the Information inside feilds."_s, u"New Admission"_s,
                      MessageStyle::Plain);
        applyLayout(mControls.screen, MainLayouts::registration());
        mControls.employees->addNew();
        mControls.txtattendance->setText(u"0"_s);
        mControls.txtid->setFocus();
    });
}

void Registration::setUpdateLayout()
{
    trap(*mControls.context->messages,
         {u"Error detected while updating please try again"_s, u"Error"_s},
         [this] { applyLayout(mControls.screen, MainLayouts::update()); });
}

void Registration::save()
{
    if (!requireShownRecord(mControls, u"nothing was saved"_s))
        return;
    Messages &messages = *mControls.context->messages;
    trap(messages,
         {u"Failed to save try again"_s, u"failed"_s, MessageStyle::Information, mControls.btnsave},
         [&] {
             // The success message comes after store in the same trapped step.
             mControls.unstored->store();
             messages.show(u"Saved Sucessfully"_s, u"Sucessfull"_s, MessageStyle::Plain);
         });
}

void Registration::update()
{
    if (!requireShownRecord(mControls, u"nothing was updated"_s))
        return;
    Messages &messages = *mControls.context->messages;
    trap(messages, {u"Failed to Update"_s, u"Failed"_s, MessageStyle::Plain, mControls.btnupdate},
         [&] {
             mControls.unstored->store();
             messages.show(u"updated Sucessfully"_s, u"Sucessfull"_s, MessageStyle::Plain);
         });
}

} // namespace corvane
