/*
 * Describes each mode of the main screen as a table of control states, and applies such a table. A
 * layout is a list of ControlState entries keyed by object name. LayoutBuilder's chained set calls
 * build each one, and a function-local static caches it. applyLayout looks up each name among the
 * screen's descendants and sets visibility, the enabled state and the readOnly property only where
 * the entry holds a value. Entries are applied in list order. Where two entries name the same
 * control, as txtattendance does in start, each sets only its own parts.
 */
#include "mainlayouts.h"

#include "failure.h"

#include <QVariant>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using State = std::optional<bool>;
// keep leaves that part of a control's state as the previous layout left it.
constexpr State keep = std::nullopt;

// The fourteen record boxes; with Combo1 they are what the editing entries unlock.
const QStringList recordBoxes{u"txtid"_s, u"txtname"_s, u"txtgender"_s, u"txtcastmain"_s,
                              u"txtcastsub"_s, u"txtdob"_s, u"txtage"_s, u"txtsalery"_s,
                              u"txtcontactnumber"_s, u"txtadd"_s, u"txtdoj"_s,
                              u"txtadharnumber"_s, u"txtpb"_s, u"txtgp"_s};
const QStringList pathBoxes{u"txtimgpath"_s, u"txtmarksheetpath"_s, u"txtrcpath"_s,
                            u"txtccpath"_s, u"txtacpath"_s};
const QStringList uploadButtons{u"btnphotoupload"_s, u"btnmarksheetupload"_s, u"btnrcupload"_s,
                                u"btnccupload"_s, u"btnacupload"_s};
const QStringList searchRow{u"lblsearch"_s, u"txtsearch"_s, u"btnsearch"_s};
const QStringList moveButtons{u"btnnext"_s, u"btnprevious"_s, u"btnfirst"_s, u"btnlast"_s};
const QStringList attendancePair{u"lblattendance"_s, u"txtattendance"_s};
const QStringList pickers{u"dobpiker"_s, u"dojpiker"_s};
const QStringList storedDates{u"txtdob"_s, u"txtdoj"_s};
const QStringList gridPair{u"datatable"_s, u"btnhidetable"_s, u"txtfilter"_s, u"btnexport"_s};

// Collects entries in the order set is called. Every name in a list gets the same three states.
class LayoutBuilder
{
public:
    LayoutBuilder &set(const QStringList &controls, State shown, State enabled = keep,
                       State locked = keep)
    {
        for (const QString &control : controls)
            mLayout.append({control, shown, enabled, locked});
        return *this;
    }
    LayoutBuilder &set(const QString &control, State shown, State enabled = keep,
                       State locked = keep)
    {
        return set(QStringList{control}, shown, enabled, locked);
    }
    // Returns a copy of the entries, so the builder can still be extended afterwards.
    Layout layout() const { return mLayout; }

private:
    Layout mLayout;
};

// New Registration and Update Record differ only in the search row and in
// which of Save and Update is shown.
Layout editingLayout(bool updating)
{
    // With updating true, the search row and Update are shown and Save is hidden; with false it is
    // the reverse. Combo1 and the record boxes are unlocked. The calculate and upload buttons are
    // enabled, but their visibility stays as the previous layout left it.
    return LayoutBuilder()
        .set(attendancePair, false)
        .set(u"btnagecalculate"_s, true, true)
        .set(pickers, true, true)
        .set(storedDates, false)
        .set(searchRow, updating)
        .set(moveButtons, false)
        .set(u"btnsave"_s, !updating)
        .set(u"btndelete"_s, false)
        .set(u"btnupdate"_s, updating)
        .set(gridPair, false)
        .set(u"Combo1"_s, true, true, false)
        .set(u"btnpbcalculate"_s, keep, true)
        .set(uploadButtons, keep, true)
        .set(recordBoxes, keep, keep, false)
        .layout();
}

// Both answers to "Delete Record" hide the move buttons, Update and the grid.
LayoutBuilder deleteLayout(bool yes)
{
    // Returns the builder rather than a Layout. deleteAnsweredYes can then append its own entries
    // before taking the layout.
    return LayoutBuilder()
        .set(searchRow, yes)
        .set(moveButtons, false)
        .set(u"btnsave"_s, !yes)
        .set(u"btndelete"_s, yes)
        .set(u"btnupdate"_s, false)
        .set(gridPair, false)
        .set(u"Combo1"_s, true);
}

} // namespace

namespace MainLayouts {

const Layout &start()
{
    // The record boxes, path boxes, attendance box and Combo1 start locked, and the calculate and
    // upload buttons start disabled. Save is the only one of Save, Update and Delete that is
    // shown. The pickers are shown in place of the stored-date boxes.
    static const Layout layout = LayoutBuilder()
        .set(recordBoxes, true, keep, true)
        .set(storedDates, false)
        .set(u"Combo1"_s, true, true, true)
        .set(attendancePair, false)
        .set(u"txtattendance"_s, keep, keep, true)
        .set(pathBoxes, true, keep, true)
        .set(searchRow, false)
        .set(moveButtons, false)
        .set(u"btnsave"_s, true, true)
        .set(u"btnupdate"_s, false)
        .set(u"btndelete"_s, false)
        .set(u"btnagecalculate"_s, true, false)
        .set(u"btnpbcalculate"_s, true, false)
        .set(pickers, true, true)
        .set(uploadButtons, true, false)
        .set(gridPair, false)
        .set(u"lbltime"_s, false)
        .layout();
    return layout;
}

const Layout &registration()
{
    // Built on the first call only. The reference returned stays valid for the rest of the
    // program.
    static const Layout layout = editingLayout(false);
    return layout;
}

const Layout &update()
{
    static const Layout layout = editingLayout(true);
    return layout;
}

const Layout &search()
{
    // Shows the stored-date boxes instead of the pickers. Combo1 is disabled, but its lock stays
    // as it was.
    static const Layout layout = LayoutBuilder()
        .set(attendancePair, false)
        .set(u"btnagecalculate"_s, false, false)
        .set(pickers, false, false)
        .set(storedDates, true)
        .set(searchRow, true)
        .set(moveButtons, true)
        .set(u"btnsave"_s, false)
        .set(u"btndelete"_s, false)
        .set(u"btnupdate"_s, false)
        .set(gridPair, false)
        .set(u"Combo1"_s, true, false)
        .set(u"btnpbcalculate"_s, keep, false)
        .set(uploadButtons, keep, false)
        .layout();
    return layout;
}

const Layout &deleteAnsweredYes()
{
    // Adds to deleteLayout(true): the attendance pair and the pickers are shown, and the age
    // button and the stored-date boxes are hidden.
    static const Layout layout = deleteLayout(true)
        .set(attendancePair, true)
        .set(u"btnagecalculate"_s, false)
        .set(pickers, true)
        .set(storedDates, false)
        .layout();
    return layout;
}

const Layout &deleteAnsweredNo()
{
    static const Layout layout = deleteLayout(false).layout();
    return layout;
}

} // namespace MainLayouts

void applyLayout(QWidget *screen, const Layout &layout)
{
    for (const ControlState &state : layout) {
        // findChild searches recursively by default, so controls nested in rows and shared places
        // are found by object name.
        auto *control = screen->findChild<QWidget *>(state.control);
        if (!control)
            throw Failure(u"the screen has no control %1"_s.arg(state.control));
        if (state.shown)
            control->setVisible(*state.shown);
        if (state.enabled)
            control->setEnabled(*state.enabled);
        if (state.locked)
            control->setProperty("readOnly", *state.locked);
    }
}

} // namespace corvane
