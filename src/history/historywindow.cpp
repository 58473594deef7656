#include "historywindow.h"

#include "changehistory.h"
#include "csvexport.h"
#include "datacontrol.h"
#include "filedialog.h"
#include "historymodel.h"
#include "schema.h"
#include "screennames.h"

#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The earliest date a date box offers stands for "no bound".
const QDate anyDate(2000, 1, 1);

} // namespace

HistoryWindow::HistoryWindow(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::history), u"Corvane / History"_s)
{
    auto *central = new QWidget(this);
    auto *layout = new QGridLayout(central);
    auto caption = [central](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, central);
        label->setBuddy(buddy);
        return label;
    };
    mRecord = filterBox(u"txthistoryrecord"_s, u"Employee id"_s, u"any"_s);
    mUser = filterBox(u"txthistoryuser"_s, u"User"_s, u"any"_s);
    mField = filterBox(u"txthistoryfield"_s, u"Field"_s, u"any"_s);
    mFrom = dateBox(u"dtphistoryfrom"_s, u"From date"_s);
    mTo = dateBox(u"dtphistoryto"_s, u"To date"_s);
    layout->addWidget(caption(u"&Employee id:"_s, mRecord), 0, 0);
    layout->addWidget(mRecord, 0, 1);
    layout->addWidget(caption(u"&User:"_s, mUser), 0, 2);
    layout->addWidget(mUser, 0, 3);
    layout->addWidget(caption(u"F&ield:"_s, mField), 0, 4);
    layout->addWidget(mField, 0, 5);
    layout->addWidget(caption(u"&From:"_s, mFrom), 1, 0);
    layout->addWidget(mFrom, 1, 1);
    layout->addWidget(caption(u"&To:"_s, mTo), 1, 2);
    layout->addWidget(mTo, 1, 3);

    mGrid = new QTableView(central);
    mGrid->setObjectName(u"historygrid"_s);
    mGrid->setAccessibleName(u"Changes"_s);
    mGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    mGrid->setTabKeyNavigation(false);
    mGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    mGrid->verticalHeader()->setDefaultSectionSize(22);
    mGrid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(mGrid, 2, 0, 1, 6);

    mCount = new QLabel(central);
    mCount->setObjectName(u"lblhistorycount"_s);
    auto *exportCsv = new QPushButton(u"Export CSV…"_s, central);
    exportCsv->setObjectName(u"btnexportcsv"_s);
    exportCsv->setAccessibleName(u"Export CSV"_s);
    connect(exportCsv, &QPushButton::clicked, this, &HistoryWindow::exportCsv);
    layout->addWidget(mCount, 3, 0, 1, 4);
    layout->addWidget(exportCsv, 3, 5, Qt::AlignRight);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(5, 1);
    setCentralWidget(central);
    resize(1000, 600);
}

QLineEdit *HistoryWindow::filterBox(const QString &name, const QString &accessibleName,
                                    const QString &placeholder)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setPlaceholderText(placeholder);
    box->setClearButtonEnabled(true);
    connect(box, &QLineEdit::textChanged, this, &HistoryWindow::applyFilter);
    return box;
}

QDateEdit *HistoryWindow::dateBox(const QString &name, const QString &accessibleName)
{
    auto *date = new QDateEdit(anyDate, this);
    date->setObjectName(name);
    date->setAccessibleName(accessibleName);
    date->setMinimumDate(anyDate);
    date->setSpecialValueText(u"any"_s);
    date->setCalendarPopup(true);
    date->setDisplayFormat(u"dd MMM yyyy"_s);
    connect(date, &QDateEdit::dateChanged, this, &HistoryWindow::applyFilter);
    return date;
}

void HistoryWindow::load()
{
    mHistory = new DataControl(*mContext.database, Schema::changeHistory(), this);
    mHistory->setReadOnly(true);
    mModel = new HistoryModel(mHistory, this);
    mGrid->setModel(mModel);
    mChainVerdict = ChangeHistory::verify(*mContext.database).text;
    applyFilter();
}

void HistoryWindow::reload(const QString &employeeId)
{
    mHistory->refresh();
    mChainVerdict = ChangeHistory::verify(*mContext.database).text;
    mRecord->setText(employeeId);
    applyFilter();
    mGrid->horizontalHeader()->setResizeContentsPrecision(200);
    mGrid->resizeColumnsToContents();
}

void HistoryWindow::applyFilter()
{
    if (!mModel)
        return;
    auto bound = [](const QDateEdit *date) { return date->date() == anyDate ? QDate() : date->date(); };
    mModel->setFilter({mRecord->text().trimmed(), mUser->text().trimmed(), mField->text().trimmed(),
                       bound(mFrom), bound(mTo)});
    const int shown = mModel->rowCount();
    mCount->setText((shown == 1 ? u"1 change shown"_s : u"%1 changes shown"_s.arg(shown))
                    + u"; "_s + mChainVerdict);
}

// What the window lists, newest first, with the times as stored (UTC).
void HistoryWindow::exportCsv()
{
    const std::optional<QString> path = mContext.files->saveFile(
        this, u"Export the history"_s, u"history.csv"_s, u"CSV files (*.csv)"_s);
    if (!path)
        return;
    trap({u"The history could not be exported."_s, u"Export"_s, MessageStyle::Warning}, [&] {
        const int lines = mModel->rowCount();
        writeListedRowsCsv(*path, *mHistory, lines,
                           [this](int line) { return mModel->storedRow(line); },
                           Schema::changeHistoryShownFields);
        mContext.messages->show(u"%1 exported to %2."_s.arg(
                                    lines == 1 ? u"1 change was"_s : u"%1 changes were"_s.arg(lines),
                                    QDir::toNativeSeparators(*path)),
                                u"Export"_s);
    });
}

} // namespace corvane
