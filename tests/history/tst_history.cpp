// The change history window, reached from the main screen: newest first,
// narrowed as the operator types, and the history of the employee shown.

#include "appfixture.h"
#include "changehistory.h"
#include "database.h"
#include "datacontrol.h"
#include "historychain.h"
#include "historywindow.h"
#include "paymentstore.h"
#include "schema.h"
#include "xlsxreader.h"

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
    void initTestCase() { QLocale::setDefault(QLocale(u"en_US"_s)); }
    void init();
    void cleanup();

    void showsEveryChangeNewestFirst();
    void tellsWhenTheHistoryWasEditedOutside();
    void narrowsAsTheOperatorTypes();
    void historyOfTheEmployeeShown();
    void anEmployeesChangesAreItsRowAndItsPayments();
    void exportsWhatIsListed();
    void readsMoreAsTheOperatorScrolls();

private:
    void registerAndChange();
    void payUnderTheOtherNumbers();
    QStringList column(const QString &field) const;
    QStringList changesListed() const;
    Screen *history() const { return mApp->loaded(u"history"_s); }

    std::unique_ptr<AppFixture> mApp;
    Screen *mMain = nullptr;
};

void TestHistory::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    ChangeHistory::setUser(u"office"_s);
    mMain = mApp->show(u"mainscreen"_s);
    registerAndChange();
}

void TestHistory::cleanup()
{
    mApp.reset();
}

// Two employees registered through the screen, then one of them changed.
void TestHistory::registerAndChange()
{
    for (const auto &[id, name] : {std::pair{u"1"_s, u"Asha"_s}, std::pair{u"2"_s, u"Ravi"_s}}) {
        choose(mMain, u"newregistration"_s);
        typeInto(mMain, u"txtid"_s, id);
        typeInto(mMain, u"txtname"_s, name);
        click(mMain, u"btnsave"_s);
    }
    choose(mMain, u"Updatetrecord"_s);
    typeInto(mMain, u"txtsearch"_s, u"1"_s);
    click(mMain, u"btnsearch"_s);
    typeInto(mMain, u"txtsalery"_s, u"25000"_s);
    click(mMain, u"btnupdate"_s);
}

// Payments whose keys are the other employee's id: key 1 is Ravi's (2),
// key 2 Asha's (1). Asha's is corrected, Ravi's deleted; and a user whose id
// is 1 changes the credentials.
void TestHistory::payUnderTheOtherNumbers()
{
    DataControl payments(*mApp->database, Schema::payments());
    for (const QString &id : {u"2"_s, u"1"_s}) {
        payments.addNew();
        payments.setValue(u"eid"_s, id);
        payments.setValue(u"pay month"_s, u"2027-03"_s);
        payments.setValue(u"final salary"_s, u"100"_s);
        payments.update();
    }
    payments.moveTo(1);
    payments.setValue(u"final salary"_s, u"120"_s);
    payments.update();
    payments.moveTo(0);
    payments.remove();
    DataControl credentials(*mApp->database, Schema::credentials());
    credentials.addNew();
    credentials.setValue(u"uid"_s, u"1"_s);
    credentials.setValue(u"password"_s, u"hash"_s);
    credentials.update();
}

QStringList TestHistory::column(const QString &caption) const
{
    const auto *grid = control<QTableView>(history(), u"historygrid"_s);
    const QAbstractItemModel *model = grid->model();
    int field = 0;
    while (field < model->columnCount() && model->headerData(field, Qt::Horizontal) != caption)
        ++field;
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, field).data().toString();
    return texts;
}

// Each change listed once, newest first, as table/record/action.
QStringList TestHistory::changesListed() const
{
    const QStringList tables = column(u"Table"_s);
    const QStringList records = column(u"Record"_s);
    const QStringList actions = column(u"Action"_s);
    QStringList changes;
    for (int line = 0; line < tables.size(); ++line) {
        const QString change = tables.at(line) + u'/' + records.at(line) + u'/' + actions.at(line);
        if (changes.isEmpty() || changes.last() != change)
            changes << change;
    }
    return changes;
}

void TestHistory::showsEveryChangeNewestFirst()
{
    choose(mMain, u"history"_s);
    QCOMPARE(history()->windowTitle(), u"Corvane / History"_s);
    const QStringList fields = column(u"Field"_s);
    QCOMPARE(fields.first(), u"Salary (Basic Pay)"_s);
    // Then Ravi's registration: one line, its fields a record in the table's
    // order, which opens to one field per line.
    QCOMPARE(fields.at(1), QString());
    QVERIFY(column(u"New value"_s).at(1).startsWith(u"{\"id\": \"2\", \"Full Name\": \"Ravi\", "_s));
    auto *grid = control<QTableView>(history(), u"historygrid"_s);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(mApp->messages.last().title, u"Added"_s);
    QVERIFY2(mApp->messages.last().text.startsWith(u"id: 2\nFull Name: Ravi\n"_s),
             qPrintable(mApp->messages.last().text));
    QCOMPARE(column(u"New value"_s).first(), u"25000"_s);
    QCOMPARE(column(u"Action"_s).first(), u"changed"_s);
    QCOMPARE(column(u"Action"_s).last(), u"added"_s);
    QCOMPARE(column(u"Record"_s).last(), u"1"_s);
    QVERIFY(column(u"User"_s).count(u"office"_s) == fields.size());
    // Stored in UTC, shown in local time.
    const QDateTime shown = QDateTime::fromString(column(u"Time"_s).first(), u"yyyy-MM-dd HH:mm:ss"_s);
    QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(control<QLabel>(history(), u"lblhistorycount"_s)->text(),
             u"%1 changes shown; history intact: %1 changes"_s.arg(fields.size()));
}

// An edit made with SQL outside the program is told in the count line.
void TestHistory::tellsWhenTheHistoryWasEditedOutside()
{
    OtherConnection(mApp->databases.location(currentTestBackend()))
        .exec(u"UPDATE change_history SET \"new value\" = '99999' WHERE \"field\" = 'Salary (Basic Pay)'"_s);
    choose(mMain, u"history"_s);
    const QString count = control<QLabel>(history(), u"lblhistorycount"_s)->text();
    QVERIFY2(count.contains(u"changes shown; history broken: change "_s)
                 && count.endsWith(u"Salary (Basic Pay)) was changed outside Corvane"_s),
             qPrintable(count));
}

void TestHistory::narrowsAsTheOperatorTypes()
{
    choose(mMain, u"history"_s);
    const int all = column(u"Field"_s).size();
    // The salary changed, and the two employees added, whose rows hold every field.
    typeInto(history(), u"txthistoryfield"_s, u"salary"_s);
    QCOMPARE(column(u"Field"_s), (QStringList{u"Salary (Basic Pay)"_s, {}, {}}));
    typeInto(history(), u"txthistoryfield"_s, QString());
    typeInto(history(), u"txthistoryuser"_s, u"someone else"_s);
    QVERIFY(column(u"Field"_s).isEmpty());
    typeInto(history(), u"txthistoryuser"_s, u"OFF"_s);
    QCOMPARE(column(u"Field"_s).size(), all);

    auto *from = control<QDateEdit>(history(), u"dtphistoryfrom"_s);
    auto *to = control<QDateEdit>(history(), u"dtphistoryto"_s);
    const QDate today = QDate::currentDate();
    from->setDate(today.addDays(1));
    QVERIFY(column(u"Field"_s).isEmpty());
    from->setDate(today);
    to->setDate(today);
    QCOMPARE(column(u"Field"_s).size(), all);
    to->setDate(today.addDays(-1));
    QVERIFY(column(u"Field"_s).isEmpty());
}

void TestHistory::historyOfTheEmployeeShown()
{
    choose(mMain, u"employeehistory"_s); // employee 1 is shown
    QCOMPARE(textOf(history(), u"txthistoryrecord"_s), u"1"_s);
    QCOMPARE(column(u"Record"_s).count(u"1"_s), column(u"Record"_s).size());
    // Added, one line; then the salary.
    QCOMPARE(column(u"Field"_s).size(), 2);

    // Without an employee shown it says so.
    typeInto(mMain, u"txtsearch"_s, u"9"_s);
    click(mMain, u"btnsearch"_s);
    mApp->messages.clear();
    choose(mMain, u"employeehistory"_s);
    QVERIFY(mApp->messages.last().text.startsWith(u"No stored employee is shown"_s));
}

// A payment's history is under the payment's own key, which is no employee
// id: the employee's changes are its row's and those of the payments whose
// employee it is, whatever their keys.
void TestHistory::anEmployeesChangesAreItsRowAndItsPayments()
{
    payUnderTheOtherNumbers();
    choose(mMain, u"history"_s);
    QStringList eids;
    const QStringList records = column(u"Record"_s), fields = column(u"Field"_s),
                      oldValues = column(u"Old value"_s), newValues = column(u"New value"_s);
    for (int line = 0; line < fields.size(); ++line)
        if (fields.at(line) == u"eid")
            eids << records.at(line) + u':' + oldValues.at(line) + u'>' + newValues.at(line);
    // A payment deleted names its employee on its eid line, one added in its record.
    QCOMPARE(eids, QStringList{u"1:2>"_s});

    typeInto(history(), u"txthistoryrecord"_s, u"1"_s);
    QCOMPARE(changesListed(), (QStringList{u"Payements_record/2/changed"_s,
                                           u"Payements_record/2/added"_s,
                                           u"employeedetails/1/changed"_s,
                                           u"employeedetails/1/added"_s}));
    // The employee added and its salary; the payment added and corrected.
    QCOMPARE(column(u"Field"_s).size(), 4);
    // A field filter finds the field inside an added row's record too.
    typeInto(history(), u"txthistoryfield"_s, u"salary"_s);
    const QStringList salaries = column(u"New value"_s);
    QCOMPARE(salaries.size(), 4);
    QCOMPARE(salaries.at(0), u"120"_s);
    QVERIFY2(salaries.at(1).startsWith(u"{\"eid\": \"1\", "_s), qPrintable(salaries.at(1)));
    QCOMPARE(salaries.at(2), u"25000"_s);
    QVERIFY2(salaries.at(3).startsWith(u"{\"id\": \"1\", "_s), qPrintable(salaries.at(3)));
    typeInto(history(), u"txthistoryfield"_s, QString());
    typeInto(history(), u"txthistoryrecord"_s, u"3"_s);
    QVERIFY(column(u"Field"_s).isEmpty());

    typeInto(mMain, u"txtsearch"_s, u"2"_s);
    click(mMain, u"btnsearch"_s);
    choose(mMain, u"employeehistory"_s);
    QCOMPARE(textOf(history(), u"txthistoryrecord"_s), u"2"_s);
    QCOMPARE(changesListed(), (QStringList{u"Payements_record/1/deleted"_s,
                                           u"Payements_record/1/added"_s,
                                           u"employeedetails/2/added"_s}));
}

void TestHistory::exportsWhatIsListed()
{
    typeInto(mMain, u"txtname"_s, u"=1+1"_s); // employee 1 is shown in the update layout
    click(mMain, u"btnupdate"_s);
    choose(mMain, u"history"_s);
    typeInto(history(), u"txthistoryfield"_s, u"full name"_s);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"history.csv"_s);
    mApp->files.answers.enqueue(path);
    click(history(), u"btnexport"_s);
    QCOMPARE(mApp->messages.last().text,
             u"3 changes were exported to %1."_s.arg(QDir::toNativeSeparators(path)));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    QVERIFY(csv.startsWith("\xEF\xBB\xBFtime,user,workstation,table,record,action,field,old value,new value\r\n"));
    const QList<QByteArray> lines = csv.trimmed().split('\n');
    QCOMPARE(lines.size(), 5);
    // Under the rows, the chain's head as the export began: the newest change.
    HistoryChain::Head head;
    mApp->database->read(
        [&] { head = HistoryChain::tableHead(mApp->database->connection(), mApp->database->dialect()); });
    QCOMPARE(lines.at(4), "\"Change history at export: change %1, chain hash %2\",,,,,,,,"_ba
                              .replace("%1", QByteArray::number(head.number))
                              .replace("%2", head.hash.toUtf8()));
    // Newest first; a cell a spreadsheet would run as a formula is neutralised.
    QVERIFY2(lines.at(1).contains(",1,changed,Full Name,Asha,'=1+1\r"), lines.at(1));
    QVERIFY2(lines.at(2).contains(",2,added,,,\"{\"\"id\"\": \"\"2\"\", \"\"Full Name\"\": \"\"Ravi\"\""),
             lines.at(2));
    QVERIFY(lines.at(3).contains(",1,added,,,\"{\"\"id\"\": \"\"1\"\", \"\"Full Name\"\": \"\"Asha\"\""));

    // As a workbook: the time a date cell in UTC, the texts as they are.
    const QString workbook = folder.filePath(u"history.xlsx"_s);
    mApp->files.answers.enqueue(workbook);
    const QDateTime exported = QDateTime::currentDateTimeUtc();
    click(history(), u"btnexport"_s);
    QCOMPARE(mApp->messages.last().text,
             u"3 changes were exported to %1."_s.arg(QDir::toNativeSeparators(workbook)));
    const std::optional<XlsxSheet> sheet = readXlsx(workbook);
    QVERIFY(sheet);
    QCOMPARE(sheet->rows.size(), 5);
    QCOMPARE(sheet->rows.first().first(), u"text time"_s);
    QCOMPARE(sheet->rows.last().first(),
             u"text Change history at export: change %1, chain hash %2"_s.arg(head.number).arg(head.hash));
    const QStringList changed = sheet->rows.at(1);
    QCOMPARE(changed.mid(3), (QStringList{u"text employeedetails"_s, u"text 1"_s,
                                          u"text changed"_s, u"text Full Name"_s, u"text Asha"_s,
                                          u"text =1+1"_s}));
    const QDateTime time = QDateTime::fromString(
        changed.first().section(u' ', 1, 2).replace(u' ', u'T') + u'Z', Qt::ISODate);
    QVERIFY2(changed.first().endsWith(u" as dd/mm/yyyy hh:mm:ss \"UTC\""_s)
                 && std::abs(time.secsTo(exported)) < 120,
             qPrintable(changed.first()));
}

// A pay run of 500 lists a page first and the rest as the grid scrolls; the
// count line and the export have every row from the start.
void TestHistory::readsMoreAsTheOperatorScrolls()
{
    QList<Payment> payments;
    for (int employee = 1; employee <= 500; ++employee) {
        QStringList payment(Schema::payments().fields.size(), u""_s);
        payment[Schema::payments().fieldIndex(u"eid"_s)] = QString::number(employee);
        payment[Schema::payments().fieldIndex(u"pay month"_s)] = u"2027-04"_s;
        payments << Payment::fromRow(payment);
    }
    PaymentStore::store(*mApp->database, u"2027-04"_s, payments, [](int) {});
    choose(mMain, u"history"_s);
    const int all = 500 + 3;
    auto *grid = control<QTableView>(history(), u"historygrid"_s);
    QVERIFY(grid->model()->rowCount() < all);
    QCOMPARE(control<QLabel>(history(), u"lblhistorycount"_s)->text(),
             u"%1 changes shown; history intact: %1 changes"_s.arg(all));
    QTemporaryDir folder;
    mApp->files.answers.enqueue(folder.filePath(u"history.csv"_s));
    click(history(), u"btnexport"_s);
    QVERIFY2(mApp->messages.last().text.startsWith(u"%1 changes were exported"_s.arg(all)),
             qPrintable(mApp->messages.last().text));

    for (int tries = 0; tries < 10 && grid->model()->rowCount() < all; ++tries) {
        grid->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QCOMPARE(grid->model()->rowCount(), all);
    QCOMPARE(column(u"Record"_s).last(), u"1"_s);
    QCOMPARE(column(u"Table"_s).first(), Schema::payments().name);
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestHistory)
#include "tst_history.moc"
