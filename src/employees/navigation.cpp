/*
 * Carries out Search, the four move buttons, the search and delete layouts and Delete for the main
 * screen, all on the shared employees DataControl held in MainControls. Search and each move first
 * call settle on the unstored changes: search passes Dropped::Any, moves pass Dropped::NewRowOnly,
 * and a false result ends the action. The work itself runs inside trap, which gets an error text,
 * a title and, in some cases, a style, a widget and a clean-up. After a successful search or move,
 * the photo named in the image path box is shown. Delete needs a shown record and a Yes to a
 * second question.
 */
#include "navigation.h"

#include "appcontext.h"
#include "datacontrol.h"
#include "employeelookup.h"
#include "maincontrols.h"
#include "mainlayouts.h"
#include "messages.h"
#include "picture.h"
#include "registration.h"
#include "screen.h"
#include "unstoredchanges.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace corvane {

void Navigation::showPhoto()
{
    // Shows the picture at the path currently in txtimgpath, so the photo follows whatever row the
    // boxes now show.
    showPicture(mControls.imgbox, mControls.txtimgpath->text());
}

void Navigation::setSearchLayout()
{
    trap(*mControls.context->messages,
         {u"Error detected while searching please try again"_s, u"Error"_s},
         [this] {
             applyLayout(mControls.screen, MainLayouts::search());
             // The id is typed next, by the keyboard as often as not.
             mControls.txtsearch->setFocus();
         });
}

void Navigation::search()
{
    if (!mControls.unstored->settle(UnstoredChanges::Dropped::Any))
        return;
    Messages &messages = *mControls.context->messages;
    QLineEdit *searchBox = mControls.txtsearch;
    // Shared by the failure entry passed to trap and by the not-found branch, so the search box is
    // emptied in both cases.
    auto emptySearchBox = [searchBox] { searchBox->clear(); };
    trap(messages,
         {u"Error detected While Searching record please try again"_s, u"Error"_s,
          MessageStyle::Information, searchBox, emptySearchBox},
         [&] {
             // Sets lblattendance and txtattendance to true in the layout before the lookup, so
             // both are set whether or not the id is found.
             applyLayout(mControls.screen, {{u"lblattendance"_s, true}, {u"txtattendance"_s, true}});
             // When the lookup fails, the operator is told, the box is emptied and refocused for
             // another id, and the photo is left unchanged.
             if (!lookUpEmployee(*mControls.employees, searchBox->text())) {
                 messages.show(u"Record does not exist"_s, u"error"_s);
                 emptySearchBox();
                 searchBox->setFocus();
                 return;
             }
             showPhoto();
         });
}

void Navigation::move(Move move)
{
    // Bundles what differs between the four moves: the DataControl member to call, the message
    // text and title, and the button that gets focus.
    struct Step
    {
        void (DataControl::*operation)();
        QString text;
        QString title;
        QPushButton *focus;
    };
    // The lambda is called at once to pick the step. Previous breaks out to the final return,
    // which also serves any value outside the four cases. For example, Move::Next gives moveNext,
    // the title "Not found" and focus on btnprevious.
    const Step step = [&]() -> Step {
        switch (move) {
        case Move::First:
            return {&DataControl::moveFirst, u"This is the first Record"_s, u"First record"_s,
                    mControls.btnlast};
        case Move::Last:
            return {&DataControl::moveLast, u"This is last record"_s, u"Last record"_s,
                    mControls.btnfirst};
        case Move::Next:
            return {&DataControl::moveNext, u"Recoed not found"_s, u"Not found"_s,
                    mControls.btnprevious};
        case Move::Previous:
            break;
        }
        return {&DataControl::movePrevious, u"Recoed not found"_s, u"Not found"_s, mControls.btnnext};
    }();
    // Settles only after the step is chosen. With NewRowOnly, a move can be refused without the
    // row changing.
    if (!mControls.unstored->settle(UnstoredChanges::Dropped::NewRowOnly))
        return;
    trap(*mControls.context->messages, {step.text, step.title, MessageStyle::Plain, step.focus},
         [&] {
             (mControls.employees->*step.operation)();
             showPhoto();
         });
}

void Navigation::askAndSetDeleteLayout()
{
    Messages &messages = *mControls.context->messages;
    trap(messages, {u"Error detected while deleting record please try again"_s, u"Error"_s}, [&] {
        const Answer answer = messages.show(u"Are You Sure You want to delete Record ?"_s,
                                            u"Delete Record"_s, MessageStyle::YesNo);
        // Only Answer::Yes gives the delete layout; any other answer gives the layout for a No.
        applyLayout(mControls.screen, answer == Answer::Yes ? MainLayouts::deleteAnsweredYes()
                                                            : MainLayouts::deleteAnsweredNo());
    });
}

void Navigation::deleteRecord()
{
    if (!requireShownRecord(mControls, u"nothing was deleted"_s))
        return;
    Messages &messages = *mControls.context->messages;
    trap(messages,
         {u"Not able to delete row might be empty"_s, u"failed"_s, MessageStyle::Information,
          mControls.btndelete},
         [&] {
             // This is a second confirmation after the layout question. Any answer but Yes reports
             // that the record was not deleted and leaves the row in place.
             if (messages.show(u"Confirm You Want to Delete"_s, u"Confermation"_s,
                               MessageStyle::YesNo)
                 != Answer::Yes) {
                 messages.show(u"Record Not Deleted"_s, u"Canceld"_s, MessageStyle::Plain);
                 return;
             }
             mControls.employees->remove();
             // The boxes show no record now; "Next" starts from the first row.
             mControls.employees->moveBeforeFirst();
             messages.show(u"Record Deleted"_s, u"Sucessfull"_s, MessageStyle::Plain);
         });
}

} // namespace corvane
