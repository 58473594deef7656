/*
 * Builds the main employee screen and hands its controls to the operation objects. The constructor
 * creates a DataControl over the employees schema. It lays out the top row, the record and
 * document columns and the bottom buttons, binding each record box to a field. It then fills
 * MainControls and builds PickedDates, UnstoredChanges, Registration, Navigation, DerivedFields,
 * Documents and AllRecords from it, and finally wires the buttons and applies the start layout.
 * load starts the clock and leaves no row current. Refresh, the salary window, logout and closing
 * all first ask UnstoredChanges to settle pending edits.
 */
#include "mainscreen.h"

#include "allrecords.h"
#include "clock.h"
#include "datacontrol.h"
#include "dates.h"
#include "derivedfields.h"
#include "designations.h"
#include "documents.h"
#include "failure.h"
#include "lockablecombobox.h"
#include "mainlayouts.h"
#include "navigation.h"
#include "pickeddates.h"
#include "registration.h"
#include "rightscontrols.h"
#include "rowsmodel.h"
#include "schema.h"
#include "screennames.h"
#include "screenregistry.h"
#include "unstoredchanges.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QDateEdit *picker(QWidget *parent, const QString &name, const QString &accessibleName)
{
    // Starts at PickedDates::startDate and refuses dates before 1 January 1900. The format spells
    // out the month, as in 05 March 1990.
    auto *date = new QDateEdit(PickedDates::startDate(), parent);
    date->setObjectName(name);
    date->setAccessibleName(accessibleName);
    date->setCalendarPopup(true);
    date->setDisplayFormat(u"dd MMMM yyyy"_s);
    date->setMinimumDate(QDate(1900, 1, 1));
    return date;
}

// Two controls in one place of the screen, only one of them ever visible.
QWidget *sharedPlace(QWidget *parent, std::initializer_list<QWidget *> controls)
{
    auto *place = new QWidget(parent);
    auto *layout = new QGridLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *control : controls) {
        control->setParent(place);
        // Every control goes into the same grid cell, so whichever one a layout shows fills the
        // same spot.
        layout->addWidget(control, 0, 0);
    }
    return place;
}

QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    // No margins, so a nested row lines up with the grid around it.
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return layout;
}

} // namespace

MainScreen::MainScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::main), u"Corvane / Mainscreen"_s)
{
    mControls.context = &context;
    mControls.screen = this;
    // The data control belongs to the screen. boundBox binds each box to it, so it must exist
    // before any build step runs.
    mControls.employees = new DataControl(*context.database, Schema::employees(), this);
    mControls.employees->setObjectName(u"Adodc1"_s);

    auto *central = new QWidget(this);
    auto *page = new QVBoxLayout(central);
    page->setContentsMargins(12, 8, 12, 8);
    page->addWidget(buildTopRow(central));
    auto *columns = new QHBoxLayout;
    columns->setSpacing(24);
    // The record column takes three parts of the width to the document column's two.
    columns->addWidget(buildRecordColumn(central), 3);
    columns->addWidget(buildDocumentColumn(central), 2);
    page->addLayout(columns, 1);
    page->addWidget(buildBottomRow(central));
    setCentralWidget(central);

    mControls.rows = new RowsModel(mControls.employees, this);
    // The grid is parented to the central widget but added to no layout. It starts hidden, and
    // AllRecords places it.
    mControls.datatable = new QTableView(central);
    mControls.datatable->setObjectName(u"datatable"_s);
    mControls.datatable->setAccessibleName(u"All Employee's Record"_s);
    mControls.datatable->setModel(mControls.rows);
    mControls.datatable->verticalHeader()->setDefaultSectionSize(22);
    mControls.datatable->hide();
    mControls.txtfilter = new QLineEdit(central);
    mControls.txtfilter->setObjectName(u"txtfilter"_s);
    mControls.txtfilter->setAccessibleName(u"Filter the records"_s);
    mControls.txtfilter->setPlaceholderText(u"Filter by id, name or designation"_s);
    mControls.txtfilter->setClearButtonEnabled(true);
    mControls.txtfilter->hide();
    mControls.btnexport = namedButton(central, u"btnexport"_s, u"Export…"_s, u"Export the records as a workbook or CSV"_s);
    mControls.btnexport->hide();

    // PickedDates and UnstoredChanges receive mControls before its dates and unstored pointers are
    // set. The operations built after them see both pointers filled.
    mDates = std::make_unique<PickedDates>(mControls);
    mUnstored = std::make_unique<UnstoredChanges>(mControls, *mDates);
    mControls.dates = mDates.get();
    mControls.unstored = mUnstored.get();
    mRegistration = std::make_unique<Registration>(mControls);
    mNavigation = std::make_unique<Navigation>(mControls);
    mDerivedFields = std::make_unique<DerivedFields>(mControls, *context.database);
    mDocuments = std::make_unique<Documents>(mControls);
    mAllRecords = std::make_unique<AllRecords>(mControls);
    // The menu comes after every button exists, because buildMenu's rights step finds btnsave and
    // the upload buttons by name.
    buildMenu();
    buildStatusLine();
    wireButtons();
    // The start layout is applied last. applyLayout throws on any control it cannot find, so every
    // named control must already be built.
    applyLayout(this, MainLayouts::start());
    resize(1180, 700);
}

// Defined here, where the operation classes are complete types, so the unique_ptr members can
// delete them.
MainScreen::~MainScreen() = default;

QLineEdit *MainScreen::boundBox(QWidget *parent, const QString &name, const QString &field,
                                const QString &accessibleName)
{
    // The object name is what layouts and rights use to find the box. The field is what the data
    // control fills it from and stores it to.
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    mControls.employees->bind(box, field);
    return box;
}

QWidget *MainScreen::buildTopRow(QWidget *parent)
{
    auto *top = new QWidget(parent);
    auto *layout = new QHBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    mControls.txtsearch = new QLineEdit(top);
    mControls.txtsearch->setObjectName(u"txtsearch"_s);
    mControls.txtsearch->setAccessibleName(u"Id Number"_s);
    mControls.txtsearch->setMaximumWidth(140);
    mControls.btnsearch = namedButton(top, u"btnsearch"_s, u"Search"_s);
    layout->addWidget(namedLabel(top, u"lblsearch"_s, u"Enter Id Number :"_s));
    layout->addWidget(mControls.txtsearch);
    layout->addWidget(mControls.btnsearch);
    layout->addStretch();

    layout->addWidget(namedLabel(top, u"lblattendance"_s, u"Attendance"_s));
    mControls.txtattendance = boundBox(top, u"txtattendance"_s, u"Attendance"_s, u"Attendance"_s);
    mControls.txtattendance->setMaximumWidth(80);
    layout->addWidget(mControls.txtattendance);
    layout->addStretch();

    const ClockWidgets clock = createClockWidgets(top, u"frmclock"_s, u"lbltime"_s,
                                                  u"lblclock"_s, u"Timer1"_s);
    // Kept for load, which starts the clock label running.
    mClock = clock.label;
    mClockTimer = clock.timer;
    layout->addWidget(clock.caption);
    layout->addWidget(clock.frame);
    return top;
}

QWidget *MainScreen::buildRecordColumn(QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    // line counts grid rows. addLine puts the label in column 0 and the content in column 1, then
    // moves on to the next row.
    int line = 0;
    auto addLine = [&](const QString &labelName, const QString &text, QLayout *content) {
        grid->addWidget(namedLabel(column, labelName, text), line, 0);
        grid->addLayout(content, line++, 1);
    };

    mControls.txtid = boundBox(column, u"txtid"_s, u"id"_s, u"Id"_s);
    addLine(u"lblid"_s, u"Id :"_s, row({mControls.txtid}));
    addLine(u"lblname"_s, u"Full Name :"_s,
            row({boundBox(column, u"txtname"_s, u"Full Name"_s, u"Full Name"_s)}));

    auto options = [&](const QStringList &names, const QStringList &texts) {
        auto *group = new QButtonGroup(column);
        QList<QWidget *> buttons;
        for (int i = 0; i < names.size(); ++i) {
            auto *option = new QRadioButton(texts.at(i), column);
            option->setObjectName(names.at(i));
            // Ids 0, 1 and 2 follow the order of names. texts must have at least as many entries
            // as names.
            group->addButton(option, i);
            buttons << option;
        }
        return buttons;
    };
    // Created in reading order, which is the order the Tab key follows.
    const QList<QWidget *> genders = options({u"genderopt1"_s, u"genderopt2"_s, u"genderopt3"_s},
                                             genderOptions());
    mControls.txtgender = boundBox(column, u"txtgender"_s, u"Gender"_s, u"Gender"_s);
    addLine(u"lblgender"_s, u"Gender :"_s,
            row({genders[0], genders[1], genders[2], mControls.txtgender}));
    const QList<QWidget *> castes = options({u"castopt1"_s, u"castopt2"_s, u"castopt3"_s},
                                            casteOptions());
    mControls.txtcastmain = boundBox(column, u"txtcastmain"_s, u"Castmain"_s, u"Cast"_s);
    addLine(u"lblcast"_s, u"Cast :"_s,
            row({castes[0], castes[1], castes[2], mControls.txtcastmain,
                 boundBox(column, u"txtcastsub"_s, u"Castsub"_s, u"Sub-caste"_s)}));

    // The stored date text and its picker share one place. Search shows the text, while start and
    // the editing layouts show the picker.
    mControls.txtdob = boundBox(column, u"txtdob"_s, u"Date of Birth"_s, u"Stored Date Of Birth"_s);
    mControls.dobpiker = picker(column, u"dobpiker"_s, u"Date Of Birth"_s);
    addLine(u"lbldob"_s, u"Date Of Birth"_s,
            row({sharedPlace(column, {mControls.txtdob, mControls.dobpiker})}));
    mControls.txtage = boundBox(column, u"txtage"_s, u"Age"_s, u"Age"_s);
    addLine(u"lblage"_s, u"Age :"_s,
            row({mControls.txtage,
                 namedButton(column, u"btnagecalculate"_s, u"Calculate"_s, u"Calculate Age"_s)}));

    mControls.designation = new LockableComboBox(column);
    mControls.designation->setObjectName(u"Combo1"_s);
    mControls.designation->setAccessibleName(u"Designation"_s);
    // The box typed into is a control of its own for a screen reader.
    mControls.designation->lineEdit()->setAccessibleName(u"Designation"_s);
    // Leaves room for about 24 characters and grows only sideways.
    mControls.designation->setMinimumContentsLength(24);
    mControls.designation->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mControls.employees->bind(mControls.designation, u"Designation"_s);
    addLine(u"lbldesignation"_s, u"Designation :"_s,
            row({mControls.designation,
                 namedButton(column, u"btnpbcalculate"_s, u"Calculate"_s, u"Calculate Pay Band"_s)}));
    mControls.txtpb = boundBox(column, u"txtpb"_s, u"Pay Band"_s, u"Pay Band"_s);
    addLine(u"lblpb"_s, u"Pay Band:"_s, row({mControls.txtpb, namedLabel(column, u"Label1"_s, u" / Month"_s)}));

    // Not kept in MainControls. Layouts reach it as txtsalery, by its object name.
    QLineEdit *salary = boundBox(column, u"txtsalery"_s, u"Salary (Basic Pay)"_s, u"Salary (Basic Pay)"_s);
    mControls.txtgp = boundBox(column, u"txtgp"_s, u"Grade Pay"_s, u"Grade Pay"_s);
    addLine(u"lblsalary"_s, u"Salary (Basic Pay) :"_s,
            row({salary, namedLabel(column, u"lblgp"_s, u"Grade Pay:"_s), mControls.txtgp}));
    addLine(u"lblcontactnumber"_s, u"Contact Number :"_s,
            row({boundBox(column, u"txtcontactnumber"_s, u"Contact Number"_s, u"Contact Number"_s)}));

    auto *address = new QPlainTextEdit(column);
    address->setObjectName(u"txtadd"_s);
    address->setAccessibleName(u"Address"_s);
    // Without this, Tab would type a tab in the address box.
    address->setTabChangesFocus(true);
    // Three text lines plus 12 pixels. For example, a line spacing of 16 gives a height of 60.
    address->setFixedHeight(address->fontMetrics().lineSpacing() * 3 + 12);
    mControls.employees->bind(address, u"Address"_s);
    grid->addWidget(namedLabel(column, u"lbladd"_s, u"Address :"_s), line, 0, Qt::AlignTop);
    grid->addWidget(address, line++, 1);
    // The empty row below takes any spare height, which keeps the lines packed at the top.
    grid->setRowStretch(line, 1);
    return column;
}

QWidget *MainScreen::buildDocumentColumn(QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    int line = 0;

    mControls.imgbox = new QLabel(column);
    mControls.imgbox->setObjectName(u"imgbox"_s);
    mControls.imgbox->setAccessibleName(u"Picture"_s);
    mControls.imgbox->setFixedSize(150, 170);
    mControls.imgbox->setFrameShape(QFrame::Box);
    mControls.imgbox->setAlignment(Qt::AlignCenter);
    grid->addWidget(namedLabel(column, u"lblphoto"_s, u"Photo :"_s), line, 0, Qt::AlignTop);
    grid->addWidget(mControls.imgbox, line++, 1, 1, 2);

    struct Document { const char16_t *label, *caption, *upload, *what, *box, *field, *boxName; };
    // The photo row has an empty label, because the Photo label beside the picture already names
    // it.
    const Document documents[] = {
        {u"", u"", u"btnphotoupload", u"Photo", u"txtimgpath", u"Photo", u"Photo path"},
        {u"lblmarksheet", u"Marksheet :", u"btnmarksheetupload", u"Marksheet", u"txtmarksheetpath",
         u"Marksheet", u"Marksheet path"},
        {u"lblrc", u"Residential Certificate :", u"btnrcupload", u"Residential Certificate",
         u"txtrcpath", u"Residential Certificate", u"Residential Certificate path"},
        {u"lblcc", u"Cast Certificate :", u"btnccupload", u"Cast Certificate", u"txtccpath",
         u"Cast certificate", u"Cast Certificate path"},
        {u"lblac", u"Adhar Card :", u"btnacupload", u"Adhar Card", u"txtacpath", u"Adhar Card",
         u"Adhar Card path"},
    };
    auto text = [](const char16_t *value) { return QString::fromUtf16(value); };
    for (const Document &document : documents) {
        // Tests the first character. The photo row's empty label adds no label widget.
        if (*document.label)
            grid->addWidget(namedLabel(column, text(document.label), text(document.caption)), line, 0);
        grid->addWidget(namedButton(column, text(document.upload), u"Upload"_s,
                               u"Upload "_s + text(document.what)),
                        line, 1);
        QLineEdit *path = boundBox(column, text(document.box), text(document.field), text(document.boxName));
        grid->addWidget(path, line++, 2);
    }
    // The photo path box is made in the loop, then fetched back by its name.
    mControls.txtimgpath = column->findChild<QLineEdit *>(u"txtimgpath"_s);

    QLineEdit *aadhaar = boundBox(column, u"txtadharnumber"_s, u"Adhar Number"_s, u"Adhar Card Number"_s);
    grid->addWidget(namedLabel(column, u"lbladharnumber"_s, u"Adhar Card Number :"_s), line, 0);
    grid->addWidget(aadhaar, line++, 1, 1, 2);
    mControls.txtdoj = boundBox(column, u"txtdoj"_s, u"Date of Joining"_s, u"Stored Date Of Joining"_s);
    mControls.dojpiker = picker(column, u"dojpiker"_s, u"Date Of Joining"_s);
    grid->addWidget(namedLabel(column, u"lbldoj"_s, u"Date Of Joining :"_s), line, 0);
    grid->addWidget(sharedPlace(column, {mControls.txtdoj, mControls.dojpiker}), line++, 1, 1, 2);
    grid->setRowStretch(line, 1);
    // Column 2, which holds the path boxes, takes the spare width.
    grid->setColumnStretch(2, 1);
    return column;
}

QWidget *MainScreen::buildBottomRow(QWidget *parent)
{
    auto *bottom = new QWidget(parent);
    auto *layout = new QHBoxLayout(bottom);
    layout->setContentsMargins(0, 8, 0, 0);
    mControls.btnnext = namedButton(bottom, u"btnnext"_s, u"Next"_s);
    mControls.btnprevious = namedButton(bottom, u"btnprevious"_s, u"Previous"_s);
    mControls.btnfirst = namedButton(bottom, u"btnfirst"_s, u"First"_s);
    mControls.btnsave = namedButton(bottom, u"btnsave"_s, u"Save"_s);
    mControls.btnupdate = namedButton(bottom, u"btnupdate"_s, u"Update"_s);
    mControls.btndelete = namedButton(bottom, u"btndelete"_s, u"Delete"_s);
    mControls.btnlast = namedButton(bottom, u"btnlast"_s, u"Last"_s);
    // Save and Update are never shown together, and a hidden button's key
    // does nothing: the one key stores the record either way.
    giveStandardKey(mControls.btnsave, QKeySequence::Save);
    giveStandardKey(mControls.btnupdate, QKeySequence::Save);
    layout->addWidget(mControls.btnnext);
    layout->addWidget(mControls.btnprevious);
    layout->addWidget(mControls.btnfirst);
    layout->addWidget(mControls.btnsave);
    layout->addWidget(mControls.btnupdate);
    layout->addWidget(mControls.btndelete);
    layout->addWidget(mControls.btnlast);
    layout->addStretch();
    // Not kept in MainControls. Layouts reach it by its object name.
    layout->addWidget(namedButton(bottom, u"btnhidetable"_s, u"Hide"_s));
    return bottom;
}

void MainScreen::buildStatusLine()
{
    // Shows the session text now and follows Session::changed. The connection ends when the label
    // is destroyed.
    auto *session = new QLabel(Session::statusText(), statusBar());
    session->setObjectName(u"lblsession"_s);
    session->setAccessibleName(u"Logged in user"_s);
    statusBar()->addPermanentWidget(session);
    connect(&Session::notices(), &Session::changed, session,
            [session] { session->setText(Session::statusText()); });
}

void MainScreen::wireButtons()
{
    auto on = [this](QPushButton *pushButton, auto handler) {
        // The screen is the connection's context, so the handlers stop when the screen is
        // destroyed.
        connect(pushButton, &QPushButton::clicked, this, handler);
    };
    on(mControls.btnsave, [this] { mRegistration->save(); });
    on(mControls.btnupdate, [this] { mRegistration->update(); });
    on(mControls.btnsearch, [this] { mNavigation->search(); });
    on(mControls.btndelete, [this] { mNavigation->deleteRecord(); });
    on(mControls.btnfirst, [this] { mNavigation->move(Navigation::Move::First); });
    on(mControls.btnlast, [this] { mNavigation->move(Navigation::Move::Last); });
    on(mControls.btnnext, [this] { mNavigation->move(Navigation::Move::Next); });
    on(mControls.btnprevious, [this] { mNavigation->move(Navigation::Move::Previous); });
    // Return in the search box clicks Search. It therefore runs the same handler and does nothing
    // while the button is disabled.
    connect(mControls.txtsearch, &QLineEdit::returnPressed, mControls.btnsearch, &QPushButton::click);
    // The helpers wire their own controls, after the buttons.
    mDates->wire();
    mDerivedFields->wire();
    mDocuments->wire();
    mAllRecords->wire();
}

void MainScreen::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // The grid sits outside the layouts, so AllRecords places it again on each resize, but only
    // while it is shown.
    if (mControls.datatable->isVisible())
        mAllRecords->placeGrid();
}

void MainScreen::load()
{
    runClockLabel(mClock, mClockTimer, *mContext.clock);
    // The boxes start empty, and so no row is current: nothing the operator
    // has not seen can be stored or deleted.
    untrapped([this] { mControls.employees->moveBeforeFirst(); });
    // The designation list is read at each load, as well as whenever the window comes to the
    // front.
    offerActiveDesignations();
}

// New employees are offered the active designations, read again whenever
// the window comes to the front, since the Pay Rules window may have
// changed them. A list that cannot be read stays as it was, without a
// message: one shown on coming to the front would come back with it.
void MainScreen::offerActiveDesignations()
{
    QStringList titles;
    try {
        // Only active designations become entries, in the order storedDesignations returns them.
        for (const Designation &designation : storedDesignations(*mContext.database))
            if (designation.active)
                titles << designation.title;
    } catch (const Failure &) {
        // A Failure leaves both the list and mOfferedDesignations as they were. Any other
        // exception passes on.
        return;
    }
    // Comparing with the last list offered avoids rebuilding the entries on every activation.
    // setListEntries keeps the typed text in any case.
    if (titles != mOfferedDesignations)
        mControls.designation->setListEntries(titles);
    mOfferedDesignations = titles;
}

void MainScreen::changeEvent(QEvent *event)
{
    Screen::changeEvent(event);
    // ActivationChange arrives both on gaining and on losing focus; only gaining it rereads the
    // list.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        offerActiveDesignations();
}

void MainScreen::refreshRows()
{
    // A false from settle leaves the rows and the edits as they were.
    if (!mUnstored->settle(UnstoredChanges::Dropped::Any))
        return;
    // The grid's model follows the control's rows, shown or hidden.
    untrapped([this] { mControls.employees->refresh(); });
}

void MainScreen::openSalaryCalculator()
{
    if (!mUnstored->settle(UnstoredChanges::Dropped::Any))
        return;
    // The window switches only after the edits are settled.
    untrapped([this] { replaceWith(QString::fromUtf16(ScreenName::salary)); });
}

void MainScreen::logOut()
{
    // The session's windows close with it: each asks about its unstored work.
    if (!mContext.screens->mayCloseAll())
        return;
    // Session::end runs after replaceWith in the same trapped lambda. If the switch to login
    // throws, the session is not ended and trap shows the message.
    trap({u"Error detected while log out please try again"_s, u"Error"_s},
         [this] {
             replaceWith(QString::fromUtf16(ScreenName::login));
             // Whatever is stored from the login screen on is nobody's doing.
             Session::end();
         });
}

bool MainScreen::mayClose()
{
    // Closing is allowed on the same terms as refresh and the salary window.
    return mUnstored->settle(UnstoredChanges::Dropped::Any);
}

} // namespace corvane
