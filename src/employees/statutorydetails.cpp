/*
 * Edits the statutory fields of one employee on a screen of its own. showFor and readEmployee look
 * the employee up, and showStored puts the row's values into the boxes. typed collects the boxes
 * back as 13 texts in the order of EmployeeChecks::statutoryFields(), checked turns them into
 * their stored forms or throws, and save writes only the fields that differ before updating the
 * row. mayClose and Enter both end in save. The Place enum ties each box to its field's index, so
 * the boxes, the field list and typed must keep one order.
 */
#include "statutorydetails.h"

#include "clock.h"
#include "dates.h"
#include "employeechecks.h"
#include "employeelookup.h"
#include "failure.h"
#include "incometaxrules.h"
#include "paymonth.h"
#include "rightscontrols.h"
#include "rowstore.h"
#include "schema.h"
#include "screennames.h"
#include "statutoryoptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The fields' places in EmployeeChecks::statutoryFields().
enum Place {
    // Counted from 0, Uan to DeclaredFor is 0 to 12, and the loops run over ranges of it.
    // Uan..Email picks mTexts, and OtherIncome..PreviousEmployerTds is 10..11, which place -
    // OtherIncome turns into mDeclared's 0..1. Reordering it without reordering the boxes and
    // typed() puts values into the wrong fields.
    Uan, Pan, EsiNumber, BankAccount, Ifsc, Email, WorkState, FullWages, Leaving, Reason,
    OtherIncome, PreviousEmployerTds, DeclaredFor
};

} // namespace

StatutoryDetailsScreen::StatutoryDetailsScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::statutoryDetails),
             u"Corvane / Statutory Details"_s)
{
    showOnlyInSession();
    // The screen reads and stores through a RowStore of its own on the employees table, so the row
    // current here is only ever the one showFor asked for.
    mEmployees = new RowStore(*context.database, Schema::employees(), this);
    auto *central = new QWidget(this);
    auto *page = new QVBoxLayout(central);
    page->setContentsMargins(16, 12, 16, 12);
    page->addWidget(buildForm(central));

    mSave = namedButton(central, u"btnsavestatutory"_s, tr("&Save"), tr("Save"));
    auto *close = namedButton(central, u"btnclosestatutory"_s, tr("&Close"), tr("Close"));
    // Enter on a button presses it, outside a dialog as well.
    mSave->setAutoDefault(true);
    close->setAutoDefault(true);
    // keyPressEvent stores only while this button is enabled, so whatever requireRight does to the
    // button holds for Enter too.
    requireRight(mSave, Right::StoreEmployees);
    connect(mSave, &QPushButton::clicked, this, [this] { save(); });
    connect(close, &QPushButton::clicked, this, [this] { leave(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(mSave);
    buttons->addWidget(close);
    page->addLayout(buttons);
    page->addStretch();
    setCentralWidget(central);
    resize(560, 580);
}

QWidget *StatutoryDetailsScreen::buildForm(QWidget *parent)
{
    auto *form = new QWidget(parent);
    auto *layout = new QFormLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    // `placed`: what the row holds when the box has company there.
    auto add = [&](QWidget *box, const QString &name, const QString &caption, const QString &spoken,
                   QWidget *placed = nullptr) {
        box->setObjectName(name);
        box->setAccessibleName(spoken);
        auto *label = new QLabel(caption, form);
        label->setBuddy(box);
        // The label's buddy is always the box itself, even when the row shows a wrapper, so the
        // label's mnemonic focuses the date box rather than the widget holding it and its button.
        layout->addRow(label, placed ? placed : box);
    };
    auto readOnly = [&](const QString &name, const QString &caption, const QString &spoken) {
        auto *box = new QLineEdit(form);
        box->setReadOnly(true);
        add(box, name, caption, spoken);
        return box;
    };
    mId = readOnly(u"txtstatutoryid"_s, tr("Id :"), tr("Id"));
    mName = readOnly(u"txtstatutoryname"_s, tr("Full Name :"), tr("Full Name"));

    // Must stay in the order Uan to Email: mTexts is indexed by Place.
    const std::tuple<QString, QString, QString> texts[] = {
        {u"txtuan"_s, tr("&UAN :"), tr("UAN")},
        {u"txtpan"_s, tr("&PAN :"), tr("PAN")},
        {u"txtesinumber"_s, tr("&ESI IP Number :"), tr("ESI IP Number")},
        {u"txtbankaccount"_s, tr("&Bank Account :"), tr("Bank Account Number")},
        {u"txtifsc"_s, tr("&IFSC :"), tr("IFSC")},
        {u"txtemail"_s, tr("E-&mail :"), tr("E-mail")},
    };
    for (const auto &[name, caption, spoken] : texts) {
        auto *box = new QLineEdit(form);
        add(box, name, caption, spoken);
        mTexts << box;
    }

    mWorkState = new QComboBox(form);
    // The empty first item is what an employee with no state stored shows, since findText of an
    // empty text finds it.
    mWorkState->addItem(QString());
    mWorkState->addItems(StatutoryOptions::workStates());
    add(mWorkState, u"cmbworkstate"_s, tr("&Work State :"), tr("Work State"));

    mFullWages = new QCheckBox(tr("P&F on full wages (no wage ceiling)"), form);
    mFullWages->setObjectName(u"chkpfonfullwages"_s);
    mFullWages->setAccessibleName(tr("PF on Full Wages"));
    // The row has no label: the check box carries its own caption and mnemonic.
    layout->addRow(QString(), mFullWages);

    // buildLeavingDate creates mLeaving, so it must run before mLeaving is passed to add.
    QWidget *leaving = buildLeavingDate(form);
    add(mLeaving, u"dtpdateofleaving"_s, tr("Date of &Leaving :"), tr("Date of Leaving"), leaving);

    mReason = new QComboBox(form);
    mReason->setEditable(true);
    // A typed reason is not added to the list, but currentText still carries it into typed(), and
    // a stored reason that is not in the list still shows.
    mReason->setInsertPolicy(QComboBox::NoInsert);
    mReason->addItem(QString());
    mReason->addItems(StatutoryOptions::leavingReasons());
    mReason->lineEdit()->setAccessibleName(tr("Reason of Leaving"));
    add(mReason, u"cmbreasonofleaving"_s, tr("&Reason of Leaving :"), tr("Reason of Leaving"));

    // Declared for the income tax of one financial year.
    const std::tuple<QString, QString, QString> amounts[] = {
        {u"txtotherincome"_s, tr("&Other Income :"), tr("Other Income")},
        {u"txtpreviousemployertds"_s, tr("Pre&vious Employer TDS :"),
         tr("Previous Employer TDS")},
    };
    for (const auto &[name, caption, spoken] : amounts) {
        auto *box = new QLineEdit(form);
        add(box, name, caption, spoken);
        mDeclared << box;
    }
    // Its items are filled by offerFinancialYears each time an employee is shown.
    mDeclaredFor = new QComboBox(form);
    mDeclaredFor->setEditable(true);
    mDeclaredFor->setInsertPolicy(QComboBox::NoInsert);
    mDeclaredFor->lineEdit()->setAccessibleName(tr("Declared For"));
    add(mDeclaredFor, u"cmbdeclaredfor"_s, tr("&Declared For :"), tr("Declared For"));
    return form;
}

// Empty, or this financial year or the last, as the clock has it now; any
// other year can be typed.
void StatutoryDetailsScreen::offerFinancialYears()
{
    const QDate today = mContext.clock->now().date();
    // Cleared and filled again on each showing, so the years offered follow the clock rather than
    // the time the screen was built. showStored sets the stored year as text afterwards, so a year
    // outside the three offered still shows.
    mDeclaredFor->clear();
    mDeclaredFor->addItems({QString(), financialYearOf(PayMonth::of(today)),
                            financialYearOf(PayMonth::of(today.addYears(-1)))});
}

// A date box has no empty state of its own: its least date stands for none,
// shown as a dash, and the button beside it goes back to it.
QWidget *StatutoryDetailsScreen::buildLeavingDate(QWidget *parent)
{
    auto *place = new QWidget(parent);
    mLeaving = new QDateEdit(place);
    mLeaving->setDisplayFormat(shortDateFormat());
    mLeaving->setCalendarPopup(true);
    // The minimum date is the "no date" value: QDateEdit shows the special value text, here the
    // dash, only at its minimum. typed() writes it as empty, and showStored sets it for a missing
    // or unreadable stored date.
    mLeaving->setMinimumDate(QDate(1900, 1, 1));
    mLeaving->setSpecialValueText(u"-"_s);
    auto *noDate = namedButton(place, u"btnnodateofleaving"_s, tr("No Da&te"), tr("No date of leaving"));
    connect(noDate, &QPushButton::clicked, mLeaving, [this] { mLeaving->setDate(mLeaving->minimumDate()); });
    auto *row = new QHBoxLayout(place);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(mLeaving, 1);
    row->addWidget(noDate);
    return place;
}

void StatutoryDetailsScreen::showFor(const QString &employeeId)
{
    // A refused close keeps the employee shown and mEmployeeId unchanged. This happens when the
    // operator chooses Cancel, or answers Yes and the save fails.
    if (isVisible() && !mayClose())
        return;
    mEmployeeId = employeeId;
    readEmployee();
}

void StatutoryDetailsScreen::showReplacedData()
{
    readEmployee();
}

void StatutoryDetailsScreen::readEmployee()
{
    untrapped([this] {
        // An empty id skips the lookup. showStored then shows whatever row is current, or blanks
        // when there is none.
        if (!mEmployeeId.isEmpty() && !lookUpEmployee(*mEmployees, mEmployeeId))
            mContext.messages->show(tr("Employee %1 is not in the register.").arg(mEmployeeId),
                                    tr("Statutory Details"));
        showStored();
    });
}

void StatutoryDetailsScreen::showStored()
{
    // With no current row every box is emptied, the leaving date becomes the dash and the check
    // box is cleared.
    const bool shown = mEmployees->hasCurrentRow();
    auto stored = [&](const QString &field) { return shown ? mEmployees->value(field) : QString(); };
    mId->setText(stored(u"id"_s));
    mName->setText(stored(u"Full Name"_s));
    const QStringList &fields = EmployeeChecks::statutoryFields();
    for (int place = Uan; place <= Email; ++place)
        mTexts.at(place)->setText(stored(fields.at(place)));
    const QString state = stored(fields.at(WorkState));
    // A state not in the list is added so that findText finds it. The added item stays in the list
    // for later employees as well.
    if (mWorkState->findText(state) < 0)
        mWorkState->addItem(state); // kept as stored, whatever it is
    mWorkState->setCurrentIndex(mWorkState->findText(state));
    // Only "Yes", ignoring spaces around it, ticks the box; any other text leaves it clear.
    mFullWages->setChecked(stored(fields.at(FullWages)).trimmed() == u"Yes");
    const QDate leaving = parseShortDate(stored(fields.at(Leaving)));
    mLeaving->setDate(leaving.isValid() ? leaving : mLeaving->minimumDate());
    mReason->setCurrentText(stored(fields.at(Reason)));
    // Place 10 fills mDeclared[0] and place 11 fills mDeclared[1].
    for (int place = OtherIncome; place <= PreviousEmployerTds; ++place)
        mDeclared.at(place - OtherIncome)->setText(stored(fields.at(place)));
    // The years are offered again before the stored year is set, since clearing the combo would
    // drop the text.
    offerFinancialYears();
    mDeclaredFor->setCurrentText(stored(fields.at(DeclaredFor)));
}

QStringList StatutoryDetailsScreen::typed() const
{
    QStringList values;
    for (const QLineEdit *box : mTexts)
        values << box->text();
    values << mWorkState->currentText();
    // Unticked is "No", except for a row that never said (read as No).
    const QString &field = EmployeeChecks::statutoryFields().at(FullWages);
    const QString wages = mEmployees->hasCurrentRow() ? mEmployees->value(field) : QString();
    // A row whose stored value is empty stays empty while unticked, so hasUnstoredChange sees no
    // change there. A stored "Yes" that is unticked becomes "No", and a tick always gives "Yes".
    values << (mFullWages->isChecked() ? u"Yes"_s : wages.isEmpty() ? QString() : u"No"_s);
    // The dash date becomes an empty text, matching a row with no date of leaving.
    values << (mLeaving->date() == mLeaving->minimumDate() ? QString() : shortDate(mLeaving->date()));
    values << mReason->currentText();
    for (const QLineEdit *box : mDeclared)
        values << box->text();
    values << mDeclaredFor->currentText();
    return values;
}

QStringList StatutoryDetailsScreen::checked() const
{
    // Indexed by Place, like the values, so refuse can focus the box of the failing field.
    const QList<QWidget *> boxes{mTexts.at(Uan), mTexts.at(Pan), mTexts.at(EsiNumber),
                                 mTexts.at(BankAccount), mTexts.at(Ifsc), mTexts.at(Email),
                                 mWorkState, mFullWages, mLeaving, mReason,
                                 mDeclared.at(0), mDeclared.at(1), mDeclaredFor};
    const QStringList &fields = EmployeeChecks::statutoryFields();
    auto refuse = [&](int place, const QString &problem) {
        boxes.at(place)->setFocus();
        throw Failure(problem, Failure::Kind::Other, problem);
    };
    QStringList values = typed();
    for (int place = Uan; place <= DeclaredFor; ++place) {
        const QString &field = fields.at(place);
        // Each value first passes the text check on its UTF-8 bytes, then the field's own check.
        // The first refusal throws, so the later fields are not checked.
        if (const QString problem = EmployeeChecks::textProblem(field, values.at(place).toUtf8());
            !problem.isEmpty())
            refuse(place, u"%1: %2"_s.arg(field, problem));
        const EmployeeChecks::Verdict verdict = EmployeeChecks::check(field, values.at(place));
        if (!verdict.problem.isEmpty())
            refuse(place, verdict.problem);
        // The stored form replaces the typed text, so save compares and writes the stored forms.
        values[place] = verdict.stored;
    }
    const QString early = EmployeeChecks::leavingProblem(values.at(Leaving),
                                                         mEmployees->value(u"Date of Joining"_s));
    if (!early.isEmpty())
        refuse(Leaving, early);
    return values;
}

bool StatutoryDetailsScreen::hasUnstoredChange() const
{
    if (!mEmployees->hasCurrentRow())
        return false;
    const QStringList values = typed();
    const QStringList &fields = EmployeeChecks::statutoryFields();
    // This compares the typed texts, not their stored forms, with the row. A value typed
    // differently from its stored form counts as a change until save shows the stored form.
    for (int place = Uan; place <= DeclaredFor; ++place)
        if (values.at(place) != mEmployees->value(fields.at(place)))
            return true;
    return false;
}

// A store refused because another user changed a field leaves no row
// current: the employee is read again, as it now stands.
bool StatutoryDetailsScreen::save()
{
    const QString title = tr("Statutory Details");
    auto readAgain = [this] {
        if (!mEmployees->hasCurrentRow())
            readEmployee();
    };
    return trap({tr("The statutory details were not stored."), title, MessageStyle::Warning, nullptr,
                 readAgain},
                [&] {
                    // This covers an employee that was never found, or one that was dropped after
                    // another user's change left no row current.
                    if (!mEmployees->hasCurrentRow())
                        throw Failure(u"no employee is shown"_s, Failure::Kind::Other,
                                      tr("No employee is shown. Choose Statutory Details on the "
                                         "main screen for the employee shown there."));
                    const QStringList values = checked();
                    const QStringList &fields = EmployeeChecks::statutoryFields();
                    // Only fields whose stored form differs are set, so only those are stored and
                    // checked against another user's changes.
                    for (int place = Uan; place <= DeclaredFor; ++place)
                        if (mEmployees->value(fields.at(place)) != values.at(place))
                            mEmployees->setValue(fields.at(place), values.at(place));
                    // Nothing changed means no update, so a save with no change writes nothing.
                    if (mEmployees->isChanged())
                        mEmployees->update();
                    // The boxes are filled again from the stored forms, so hasUnstoredChange is
                    // false right after a save.
                    showStored();
                    mContext.messages->show(tr("The statutory details of %1 are stored.")
                                                .arg(mEmployees->value(u"Full Name"_s)),
                                            title, MessageStyle::Plain);
                });
}

bool StatutoryDetailsScreen::mayClose()
{
    if (!hasUnstoredChange())
        return true;
    const Answer answer = mContext.messages->show(
        tr("The statutory details shown have not been stored yet.\nStore them now?"),
        tr("Statutory Details"), MessageStyle::YesNoCancel);
    if (answer == Answer::Cancel)
        return false;
    if (answer == Answer::No) {
        // The boxes go back to the stored values, so a later check finds no change.
        showStored();
        return true;
    }
    // The screen may close only when the save succeeded.
    return save();
}

void StatutoryDetailsScreen::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // KeypadModifier is masked out so the keypad's Enter counts like Return. Enter with Shift,
    // Ctrl or Alt goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (mSave->isEnabled())
            save();
        // The key is taken even when Save is disabled, so it goes no further.
        return;
    }
    Screen::keyPressEvent(event);
}

} // namespace corvane
