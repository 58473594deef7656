/*
 * Declares the set of pointers that the main screen's operation classes share. These are the
 * application context, the screen, the employees data control with its row model, the date and
 * unstored-change helpers, and the widgets the operations read or switch. Every member starts
 * null, and the screen fills them in as it builds.
 */
#pragma once

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace corvane {

struct AppContext;
class DataControl;
class LockableComboBox;
class PickedDates;
class RowsModel;
class UnstoredChanges;

// The controls of the main screen that its operations work with, and what
// they work on. The screen builds them; each family of operations gets this.
struct MainControls
{
    AppContext *context = nullptr;
    QWidget *screen = nullptr;
    DataControl *employees = nullptr;
    RowsModel *rows = nullptr;
    // The screen sets dates and unstored only after building PickedDates and UnstoredChanges from
    // this struct. Those two classes see both pointers as null while they are being constructed.
    PickedDates *dates = nullptr;
    UnstoredChanges *unstored = nullptr;

    QLineEdit *txtid = nullptr;
    QLineEdit *txtgender = nullptr;
    QLineEdit *txtcastmain = nullptr;
    QLineEdit *txtdob = nullptr;
    QLineEdit *txtdoj = nullptr;
    QLineEdit *txtage = nullptr;
    QLineEdit *txtpb = nullptr;
    QLineEdit *txtgp = nullptr;
    QLineEdit *txtattendance = nullptr;
    QLineEdit *txtimgpath = nullptr;
    QLineEdit *txtsearch = nullptr;
    LockableComboBox *designation = nullptr;
    QDateEdit *dobpiker = nullptr;
    QDateEdit *dojpiker = nullptr;
    QLabel *imgbox = nullptr;
    QTableView *datatable = nullptr;
    QLineEdit *txtfilter = nullptr;
    QPushButton *btnexport = nullptr;
    QPushButton *btnsave = nullptr;
    QPushButton *btnupdate = nullptr;
    QPushButton *btndelete = nullptr;
    QPushButton *btnsearch = nullptr;
    QPushButton *btnfirst = nullptr;
    QPushButton *btnlast = nullptr;
    QPushButton *btnnext = nullptr;
    QPushButton *btnprevious = nullptr;
};

} // namespace corvane
