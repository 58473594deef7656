#include "registration.h"

#include "appcontext.h"
#include "datacontrol.h"
#include "dates.h"
#include "maincontrols.h"
#include "mainlayouts.h"
#include "messages.h"
#include "screen.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace corvane {

void Registration::beginNewRecord()
{
    Messages &messages = *mControls.context->messages;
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

// Both stores take the dates from the pickers, whatever the row held.
void Registration::storeWithPickedDates()
{
    mControls.txtdob->setText(shortDate(mControls.dobpiker->date()));
    mControls.txtdoj->setText(shortDate(mControls.dojpiker->date()));
    mControls.employees->update();
}

void Registration::save()
{
    Messages &messages = *mControls.context->messages;
    trap(messages,
         {u"Failed to save try again"_s, u"failed"_s, MessageStyle::Information, mControls.btnsave},
         [&] {
             storeWithPickedDates();
             messages.show(u"Saved Sucessfully"_s, u"Sucessfull"_s, MessageStyle::Plain);
         });
}

void Registration::update()
{
    Messages &messages = *mControls.context->messages;
    trap(messages, {u"Failed to Update"_s, u"Failed"_s, MessageStyle::Plain, mControls.btnupdate},
         [&] {
             storeWithPickedDates();
             messages.show(u"updated Sucessfully"_s, u"Sucessfull"_s, MessageStyle::Plain);
         });
}

} // namespace corvane
