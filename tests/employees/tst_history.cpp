// The change history window, reached from the main screen: newest first,
// narrowed as the operator types, and the history of the employee shown.

#include "appfixture.h"
#include "changehistory.h"
#include "historywindow.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLocale>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    // en_US is set once for the whole test case, before any init, and stays in force for every
    // test function.
    void initTestCase() { QLocale::setDefault(QLocale(u"en_US"_s)); }
    void init();
    void cleanup();

    void showsEveryChangeNewestFirst();
    void narrowsAsTheOperatorTypes();
    void historyOfTheEmployeeShown();
    void exportsWhatIsListed();

private:
    void registerAndChange();
    QStringList column(const QString &field) const;
    // The history window as the fixture has loaded it. Each call fetches it again, so tests always
    // see the window currently open.
    Screen *history() const { return mApp->loaded(u"history"_s); }

    std::unique_ptr<AppFixture> mApp;
    Screen *mMain = nullptr;
};

void TestHistory::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    // The user is set before any change is made, so every history row names office.
    // showsEveryChangeNewestFirst counts on that.
    ChangeHistory::setUser(u"office"_s);
    mMain = mApp->show(u"mainscreen"_s);
    // Every test function starts from the same history: two registrations, then one salary change.
    registerAndChange();
}

void TestHistory::cleanup()
{
    mApp.reset();
}

// Two employees registered through the screen, then one of them changed.
void TestHistory::registerAndChange()
{
    // Each registration goes through the screen's New Registration layout with just an id and a
    // name, so the added rows hold only what the screen stores by default.
    for (const auto &[id, name] : {std::pair{u"1"_s, u"Asha"_s}, std::pair{u"2"_s, u"Ravi"_s}}) {
        choose(mMain, u"newregistration"_s);
        typeInto(mMain, u"txtid"_s, id);
        typeInto(mMain, u"txtname"_s, name);
        click(mMain, u"btnsave"_s);
    }
    // Employee 1 is found and its salary is changed. That is the newest history row, and it leaves
    // employee 1 shown on the main screen.
    choose(mMain, u"Updatetrecord"_s);
    typeInto(mMain, u"txtsearch"_s, u"1"_s);
    click(mMain, u"btnsearch"_s);
    typeInto(mMain, u"txtsalery"_s, u"25000"_s);
    click(mMain, u"btnupdate"_s);
}

// Finds the column whose horizontal header equals the caption and collects its text in every row.
// If no header matches, field ends at columnCount, each index is invalid, and every entry comes
// back empty.
QStringList TestHistory::column(const QString &caption) const
{
    const auto *grid = control<QTableView>(history(), u"historygrid"_s);
    const QAbstractItemModel *model = grid->model();
    int field = 0;
    // A linear scan, so the first column with that caption wins.
    while (field < model->columnCount() && model->headerData(field, Qt::Horizontal) != caption)
        ++field;
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, field).data().toString();
    return texts;
}

void TestHistory::showsEveryChangeNewestFirst()
{
    choose(mMain, u"history"_s);
    QCOMPARE(history()->windowTitle(), u"Corvane / History"_s);
    const QStringList fields = column(u"Field"_s);
    // Newest first: the salary change of employee 1 comes before both registrations.
    QCOMPARE(fields.first(), u"Salary (Basic Pay)"_s);
    // Then Ravi's registration, its fields in the table's order.
    QCOMPARE(fields.at(1), u"id"_s);
    // A registration writes one row per field in table order, so Full Name follows id.
    QCOMPARE(fields.at(2), u"Full Name"_s);
    QCOMPARE(column(u"New value"_s).first(), u"25000"_s);
    QCOMPARE(column(u"Action"_s).first(), u"changed"_s);
    // The oldest row is the first registration's, for record 1.
    QCOMPARE(column(u"Action"_s).last(), u"added"_s);
    QCOMPARE(column(u"Record"_s).last(), u"1"_s);
    // Every listed row was made by the user set in init.
    QVERIFY(column(u"User"_s).count(u"office"_s) == fields.size());
    // Stored in UTC, shown in local time.
    const QDateTime shown = QDateTime::fromString(column(u"Time"_s).first(), u"yyyy-MM-dd HH:mm:ss"_s);
    // The text is parsed without a zone, so it is read as local time. It must lie within a minute
    // of now, which a time shown unconverted from UTC would miss by the local offset.
    QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(control<QLabel>(history(), u"lblhistorycount"_s)->text(),
             u"%1 changes shown"_s.arg(fields.size()));
}

void TestHistory::narrowsAsTheOperatorTypes()
{
    choose(mMain, u"history"_s);
    // The unfiltered count, used to check that loosening a filter brings every row back.
    const int all = column(u"Field"_s).size();
    typeInto(history(), u"txthistoryfield"_s, u"salary"_s);
    // The field filter ignores case and matches part of the text: salary selects only Salary
    // (Basic Pay).
    QCOMPARE(column(u"Field"_s), QStringList{u"Salary (Basic Pay)"_s});
    // The field filter is cleared before the user filter is tried, so each filter is tested on its
    // own.
    typeInto(history(), u"txthistoryfield"_s, QString());
    typeInto(history(), u"txthistoryuser"_s, u"someone else"_s);
    QVERIFY(column(u"Field"_s).isEmpty());
    // OFF matches office, so the user filter also ignores case and matches part of the text.
    typeInto(history(), u"txthistoryuser"_s, u"OFF"_s);
    QCOMPARE(column(u"Field"_s).size(), all);

    auto *from = control<QDateEdit>(history(), u"dtphistoryfrom"_s);
    auto *to = control<QDateEdit>(history(), u"dtphistoryto"_s);
    const QDate today = QDate::currentDate();
    // Every row was made today. A start of tomorrow hides them all, and today to today shows them
    // all.
    from->setDate(today.addDays(1));
    QVERIFY(column(u"Field"_s).isEmpty());
    from->setDate(today);
    to->setDate(today);
    QCOMPARE(column(u"Field"_s).size(), all);
    // An end before the start (yesterday) leaves nothing.
    to->setDate(today.addDays(-1));
    QVERIFY(column(u"Field"_s).isEmpty());
}

void TestHistory::historyOfTheEmployeeShown()
{
    choose(mMain, u"employeehistory"_s); // employee 1 is shown
    // The record box is filled with the shown employee's id, narrowing the list to that record.
    QCOMPARE(textOf(history(), u"txthistoryrecord"_s), u"1"_s);
    QCOMPARE(column(u"Record"_s).count(u"1"_s), column(u"Record"_s).size());
    // Added: id, name, both dates and the attendance count; then the salary.
    QCOMPARE(column(u"Field"_s).size(), 6);

    // Without an employee shown it says so.
    typeInto(mMain, u"txtsearch"_s, u"9"_s);
    // No employee 9 is stored, so after this search no stored employee is shown.
    click(mMain, u"btnsearch"_s);
    // Earlier messages are cleared, so last() below is the one the history choice produces.
    mApp->messages.clear();
    choose(mMain, u"employeehistory"_s);
    QVERIFY(mApp->messages.last().text.startsWith(u"No stored employee is shown"_s));
}

void TestHistory::exportsWhatIsListed()
{
    // Employee 1 is still shown from registerAndChange, so this changes the name. The formula-like
    // text is later used to check the export.
    typeInto(mMain, u"txtname"_s, u"=1+1"_s); // employee 1 is shown in the update layout
    click(mMain, u"btnupdate"_s);
    choose(mMain, u"history"_s);
    // Filtering on full name leaves three rows: the name change and the two registrations.
    typeInto(history(), u"txthistoryfield"_s, u"full name"_s);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"history.csv"_s);
    // The scripted save dialog answers with this path, which the export writes to and names in its
    // message.
    mApp->files.answers.enqueue(path);
    click(history(), u"btnexportcsv"_s);
    QCOMPARE(mApp->messages.last().text,
             u"3 changes were exported to %1."_s.arg(QDir::toNativeSeparators(path)));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    // The file starts with the UTF-8 byte order mark and a fixed English header ending in CRLF.
    QVERIFY(csv.startsWith("\xEF\xBB\xBFtime,user,workstation,table,record,action,field,old value,new value\r\n"));
    // Split on LF only, so every line but the last keeps its trailing CR. The checks below include
    // \r where they expect it.
    const QList<QByteArray> lines = csv.trimmed().split('\n');
    QCOMPARE(lines.size(), 4);
    // Newest first; a cell a spreadsheet would run as a formula is neutralised.
    QVERIFY2(lines.at(1).contains(",1,changed,Full Name,Asha,'=1+1\r"), lines.at(1));
    QVERIFY(lines.at(2).contains(",2,added,Full Name,,Ravi\r"));
    QVERIFY(lines.at(3).contains(",1,added,Full Name,,Asha"));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestHistory)
#include "tst_history.moc"
