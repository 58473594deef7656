// The pay run window driven as the office uses it: a month of a few
// employees, one paid already and one whose pay cannot be read, leave days
// typed in place, the store (answered, refused, cancelled) and the payslips
// and pay register it prints.

#include "appfixture.h"
#include "dates.h"
#include "focusorder.h"
#include "longwork.h"
#include "payexamples.h"
#include "payrunmodel.h"
#include "payruntable.h"
#include "pdftext.h"
#include "schema.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// Adds an employee with only these five columns set. Pay is passed as text, so tests can store an
// empty or negative amount and see it refused.
void addEmployee(const Database &database, const QString &id, const QString &name,
                 const QString &designation, const QString &basicPay, const QString &gradePay)
{
    addRows(database, Schema::employees(),
            {{{u"id"_s, id}, {u"Full Name"_s, name}, {u"Designation"_s, designation},
              {u"Salary (Basic Pay)"_s, basicPay}, {u"Grade Pay"_s, gradePay}}});
}

} // namespace

// init adds four employees in the order 3, 1, 2, 4, plus a March payment for id 2. It sets the
// clock to 31 March 2027 17:05 and opens the pay run from the main screen, so the run starts on
// March 2027. mScreen and mTable point into the fixture's windows and are rebuilt each test.
class TestPayRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // LongWork::showAfterMs is shared state that two tests set to 0 so the progress dialog shows
    // at once. It is put back to 400 here so later tests do not get an immediate dialog.
    void cleanup();

    void listsEveryEmployeeAndShowsThePaid();
    void leaveDaysAreTypedInPlace();
    void leaveDaysOutsideAMonthAreRefusedInPlace_data();
    void leaveDaysOutsideAMonthAreRefusedInPlace();
    void paidAlreadyCountsEveryPaymentOfTheMonth();
    void amountsAndCaptionsShowWhole();
    void storesTheMonthInOneGo();
    void negativePayIsListedAndNotPaid();
    void aCancelledStoreStoresNothing();
    void aPaymentStoredMeanwhileStopsTheStore();
    void printsPayslipsAndTheRegister();
    void registerRunsOverPages();
    void tabFollowsReadingOrder();
    void aChangeStoredMeanwhileIsRefused();

private:
    // Display text of one cell.
    QString cell(int row, int column) const;
    QStringList column(int column) const;
    // Whether the days were taken; refused ones leave the box open.
    bool typeLeaveDays(int row, const QString &days);
    void storeAnswering(Answer answer);
    // The totals line under the table.
    QString totals() const { return control<QLabel>(mScreen, u"lbltotals"_s)->text(); }
    // Each stored payment as one pipe-joined row.
    QStringList payments() const { return storedRows(*mApp->database, Schema::payments()); }
    // Queues the path that the file dialog answers with, then clicks the button. The PDF can then
    // be read from the returned path.
    QString savedPdf(const QString &button);

    std::unique_ptr<AppFixture> mApp;
    Screen *mScreen = nullptr;
    QTableView *mTable = nullptr;
    // The temporary directory lasts for the whole test case, and QTemporaryDir removes it when the
    // object is destroyed.
    QTemporaryDir mFiles;
};

void TestPayRun::initTestCase()
{
    // Months are named in en_US, as in "March 2027".
    QLocale::setDefault(QLocale(u"en_US"_s));
}

void TestPayRun::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    const Database &database = *mApp->database;
    addEmployee(database, u"3"_s, u"Kiran Das"_s, u"Peon"_s, u"15000"_s, u"1000"_s);
    addEmployee(database, u"1"_s, u"Asha Rao"_s, u"Clerk"_s, u"20000"_s, u"2000"_s);
    addEmployee(database, u"2"_s, u"Ravi Kumar"_s, u"Officer"_s, u"18000"_s, u"1500"_s);
    addEmployee(database, u"4"_s, u"Noor Khan"_s, u"Clerk"_s, u""_s, u"1000"_s);
    // Ravi was paid for March already, from the calculator.
    addRows(database, Schema::payments(),
            {{{u"eid"_s, u"2"_s}, {u"ename"_s, u"Ravi Kumar"_s}, {u"edesignation"_s, u"Officer"_s},
              {u"basic pay"_s, u"18000"_s}, {u"grade pay"_s, u"1500"_s}, {u"hra"_s, u"2925"_s},
              {u"da"_s, u"2437.5"_s}, {u"leaves"_s, u"0"_s}, {u"leaves deduction"_s, u"0"_s},
              {u"pf"_s, u"2983.5"_s}, {u"final salary"_s, u"21879"_s},
              {u"pay month"_s, u"2027-03"_s}, {u"leave kind"_s, u"paid"_s}}});
    // The stored date and time of a payment come from this clock. The pay month also starts at
    // March 2027 because of it.
    mApp->clock.set(QDateTime(QDate(2027, 3, 31), QTime(17, 5, 0)));
    // Printing writes a PDF to this path, so tests can read the printed pages.
    mApp->printer.path = mFiles.filePath(u"printed.pdf"_s);

    // The pay run opens from the main screen's choice and leaves the main screen visible. A later
    // test relies on this to work in the main screen while storing.
    Screen *main = mApp->show(u"mainscreen"_s);
    choose(main, u"payrun"_s);
    mScreen = mApp->loaded(u"payrun"_s);
    QVERIFY(mScreen && mScreen->isVisible());
    QVERIFY(main->isVisible());
    mTable = control<QTableView>(mScreen, u"payruntable"_s);
}

void TestPayRun::cleanup()
{
    LongWork::showAfterMs = 400;
    mApp.reset();
}

QString TestPayRun::cell(int row, int column) const
{
    return mTable->model()->index(row, column).data().toString();
}

QStringList TestPayRun::column(int column) const
{
    QStringList cells;
    for (int row = 0; row < mTable->model()->rowCount(); ++row)
        cells << cell(row, column);
    return cells;
}

bool TestPayRun::typeLeaveDays(int row, const QString &days)
{
    // Typing goes to the active window. An inactive pay run window stops the whole run with qFatal
    // instead of sending keys elsewhere.
    if (!QTest::qWaitForWindowActive(mScreen))
        qFatal("the pay run window is not active");
    return corvane::testing::typeLeaveDays(mTable, row, days);
}

void TestPayRun::storeAnswering(Answer answer)
{
    // Messages are cleared first, so shown counts and last() cover this store alone. The answer is
    // queued before the click, because the question is asked during it.
    mApp->messages.clear();
    mApp->messages.answers.enqueue(answer);
    click(mScreen, u"btnstorepayments"_s);
}

QString TestPayRun::savedPdf(const QString &button)
{
    const QString path = mFiles.filePath(button + u".pdf"_s);
    mApp->files.answers.enqueue(path);
    click(mScreen, button);
    return path;
}

void TestPayRun::listsEveryEmployeeAndShowsThePaid()
{
    QCOMPARE(mScreen->windowTitle(), u"Corvane / Pay Run"_s);
    QCOMPARE(control<QDateEdit>(mScreen, u"dtpaymonth"_s)->text(), u"March 2027"_s);
    // Ids are listed in order even though they were added as 3, 1, 2, 4.
    QCOMPARE(column(PayRunModel::Id), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    // An empty Basic Pay is shown with its reason and no figures.
    QCOMPARE(column(PayRunModel::Status),
             (QStringList{u"to pay"_s, u"paid"_s, u"to pay"_s,
                          u"cannot be paid: Basic Pay \"\" is not an amount"_s}));
    // For id 3: 15000 + 1000 = 16000. HRA 2400 is 15% and DA 2000 is 12.5% of 16000, giving a
    // gross of 20400. Less PF 2448, which is 12% of 20400, that leaves 17952. Id 2 shows the
    // stored March figure.
    QCOMPARE(column(PayRunModel::FinalSalary), (QStringList{u"24684"_s, u"21879"_s, u"17952"_s, u""_s}));
    QCOMPARE(column(PayRunModel::LeaveKind), (QStringList{u"paid"_s, u"paid"_s, u"paid"_s, u""_s}));
    QStringList kiran;
    for (int col = 0; col < PayRunModel::Status; ++col)
        kiran << cell(2, col);
    QCOMPARE(kiran, (QStringList{u"3"_s, u"Kiran Das"_s, u"Peon"_s, u"15000"_s, u"1000"_s, u"paid"_s,
                                 u"0"_s, u"2000"_s, u"2400"_s, u"0"_s, u"2448"_s, u"17952"_s}));
    // 24684 + 17952 = 42636 is to pay for the two payable lines.
    QCOMPARE(totals(), u"To pay for March 2027: 2 employees, final salaries 42,636.00 Rs.  "
                       "Paid already: 1 payment, final salaries 21,879.00 Rs.  "
                       "Cannot be paid: 1 employee."_s);
    // The paid line's days cannot be changed.
    QVERIFY(!(mTable->model()->flags(mTable->model()->index(1, PayRunModel::LeaveDays))
              & Qt::ItemIsEditable));
}

void TestPayRun::leaveDaysAreTypedInPlace()
{
    // Row 0 is id 1 with a gross of 28050. Three days of 28050 / 30 give the 2805 deduction. PF is
    // 12% of 25245, which is 3029.4, leaving 22215.6. The leave kind then becomes unpaid.
    QVERIFY(typeLeaveDays(0, u"3"_s));
    QCOMPARE(cell(0, PayRunModel::LeaveKind), u"unpaid"_s);
    QCOMPARE(cell(0, PayRunModel::LeaveDays), u"3"_s);
    QCOMPARE(cell(0, PayRunModel::LeaveDeduction), u"2805"_s);
    QCOMPARE(cell(0, PayRunModel::ProvidentFund), u"3029.4"_s);
    QCOMPARE(cell(0, PayRunModel::FinalSalary), u"22215.6"_s);
    // 22215.6 + 17952 = 40167.60.
    QVERIFY(totals().startsWith(u"To pay for March 2027: 2 employees, final salaries 40,167.60 Rs."_s));

    // Days typed for March belong to March: April starts without them, and
    // March has them again.
    auto *month = control<QDateEdit>(mScreen, u"dtpaymonth"_s);
    month->setDate(QDate(2027, 4, 1));
    // April has no payments, so id 2 is also to pay. Its computed 21879 matches the stored March
    // figure.
    QCOMPARE(column(PayRunModel::Status).mid(0, 3),
             (QStringList{u"to pay"_s, u"to pay"_s, u"to pay"_s}));
    QCOMPARE(column(PayRunModel::LeaveDays).mid(0, 3), (QStringList{u"0"_s, u"0"_s, u"0"_s}));
    QCOMPARE(column(PayRunModel::FinalSalary).mid(0, 3),
             (QStringList{u"24684"_s, u"21879"_s, u"17952"_s}));
    QVERIFY(totals().startsWith(u"To pay for April 2027: 3 employees"_s));
    // Back in March, the three days typed earlier are still on the line.
    month->setDate(QDate(2027, 3, 1));
    QCOMPARE(cell(0, PayRunModel::LeaveDays), u"3"_s);
    QCOMPARE(cell(0, PayRunModel::FinalSalary), u"22215.6"_s);
}

void TestPayRun::leaveDaysOutsideAMonthAreRefusedInPlace_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("31 days") << u"31"_s;
    QTest::newRow("negative") << u"-1"_s;
    QTest::newRow("a fraction") << u"2.5"_s;
    QTest::newRow("letters") << u"three"_s;
    QTest::newRow("nothing") << u""_s;
}

// Refused where it was typed, with the reason in view; the line keeps what
// it had.
void TestPayRun::leaveDaysOutsideAMonthAreRefusedInPlace()
{
    QFETCH(QString, typed);
    auto *reason = control<QLabel>(mScreen, u"lblleavedaysrefused"_s);
    QVERIFY(!reason->isVisible());
    // Row 2 is id 3. A refused entry leaves the editor open, so the result is false.
    QVERIFY(!typeLeaveDays(2, typed));
    QVERIFY(reason->isVisible());
    QCOMPARE(reason->text(), u"Leave days are whole days from 0 to 30: \"%1\" was not taken."_s.arg(typed));
    QLineEdit *editor = leaveDaysBox(mTable, 2);
    QCOMPARE(editor->text(), typed);
    // Escape drops the editor. The line keeps its 0 days and its 17952.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!leaveDaysBox(mTable, 2));
    QCOMPARE(cell(2, PayRunModel::LeaveDays), u"0"_s);
    QCOMPARE(cell(2, PayRunModel::FinalSalary), u"17952"_s);

    // Corrected, the days are taken and the reason goes.
    QVERIFY(typeLeaveDays(2, u"30"_s));
    QVERIFY(!reason->isVisible());
    QCOMPARE(cell(2, PayRunModel::FinalSalary), u"0"_s);
}

// A second payment for an employee counts and adds up as the register and
// the Payments window count it. Stored by an earlier version, its amounts
// show to the paisa, never in exponent form, and are stored as they were.
void TestPayRun::paidAlreadyCountsEveryPaymentOfTheMonth()
{
    // The second March payment for id 2 has a PF with three decimals and a final salary written in
    // exponent form.
    addRows(*mApp->database, Schema::payments(),
            {{{u"eid"_s, u"2"_s}, {u"ename"_s, u"Ravi Kumar"_s}, {u"pf"_s, u"7218.234"_s},
              {u"final salary"_s, u"1.084627E+08"_s}, {u"pay month"_s, u"2027-03"_s}}});
    const QStringList stored = payments();
    choose(mScreen, u"refresh"_s);
    // 21879 + 108462700 = 108484579, grouped as the expected text shows.
    QVERIFY(totals().contains(u"Paid already: 2 payments, final salaries 10,84,84,579.00 Rs."_s));
    // The line shows the payment added here, PF to two decimals and the final salary in full
    // digits. The stored rows stay byte for byte as they were.
    QCOMPARE(cell(1, PayRunModel::ProvidentFund), u"7218.23"_s);
    QCOMPARE(cell(1, PayRunModel::FinalSalary), u"108462700"_s);
    QCOMPARE(payments(), stored);
}

void TestPayRun::amountsAndCaptionsShowWhole()
{
    // This line gets the largest final salary of the table, so the widths below are checked
    // against it.
    addEmployee(*mApp->database, u"5"_s, u"Meera Iyer"_s, u"President"_s, u"99999999.99"_s, u"2500"_s);
    choose(mScreen, u"refresh"_s);
    QCOMPARE(cell(4, PayRunModel::FinalSalary), u"112202804.99"_s);
    const QFontMetrics metrics = mTable->fontMetrics();
    const QHeaderView *header = mTable->horizontalHeader();
    // Every caption must fit its header section, and every amount column must be more than 6
    // pixels wider than each of its cells.
    for (int column = 0; column < PayRunModel::ColumnCount; ++column) {
        const QString caption = mTable->model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(caption),
                 qPrintable(caption));
        if (PayRunModel::isAmount(column))
            for (int row = 0; row < mTable->model()->rowCount(); ++row)
                QVERIFY2(mTable->columnWidth(column) > metrics.horizontalAdvance(cell(row, column)) + 6,
                         qPrintable(cell(row, column)));
    }
}

void TestPayRun::storesTheMonthInOneGo()
{
    QVERIFY(typeLeaveDays(0, u"3"_s));
    // Answering No stores nothing. The question counts only the two lines to pay.
    storeAnswering(Answer::No);
    QCOMPARE(mApp->messages.last().text, u"Store 2 payments for March 2027?"_s);
    QCOMPARE(mApp->messages.last().style, MessageStyle::YesNo);
    QCOMPARE(payments().size(), 1);

    // Two messages are shown: the question, then the result.
    storeAnswering(Answer::Yes);
    QCOMPARE(mApp->messages.shown.size(), 2);
    QCOMPARE(mApp->messages.last().text, u"Stored 2 payments for March 2027."_s);
    // Every stored row carries the clock's date and time and the pay month, followed by three
    // figures the row stores.
    const QString paidOn = shortDate(QDate(2027, 3, 31)) + u"|17:05:00|2027-03|12.5|15|12|"_s;
    // mid(1) skips the payment for id 2 that init stored. The new rows follow in id order.
    QCOMPARE(payments().mid(1),
             (QStringList{u"1|Asha Rao|Clerk|20000|2000|3300|2750|3|2805|3029.4|22215.6|"_s + paidOn
                              + u"unpaid|||"_s + noStatutoryShares,
                          u"3|Kiran Das|Peon|15000|1000|2400|2000|0|0|2448|17952|"_s + paidOn
                              + u"paid|||"_s + noStatutoryShares}));
    QCOMPARE(column(PayRunModel::Status).mid(0, 3), (QStringList{u"paid"_s, u"paid"_s, u"paid"_s}));
    // 21879 + 22215.6 + 17952 = 62046.60.
    QVERIFY(totals().contains(u"Paid already: 3 payments, final salaries 62,046.60 Rs."_s));

    // With nobody left to pay, only the notice is shown and no question is asked.
    storeAnswering(Answer::Yes);
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text, u"Nobody is left to pay for March 2027."_s);
    QCOMPARE(payments().size(), 3);
}

// Basic or grade pay below 0 cannot be paid, saying which; the others are
// paid as always.
void TestPayRun::negativePayIsListedAndNotPaid()
{
    // Id 5 has a negative basic pay and id 6 a negative grade pay. Id 7 has pay of zero, which is
    // allowed and pays 0.
    addEmployee(*mApp->database, u"5"_s, u"Meena Iyer"_s, u"Clerk"_s, u"-5000"_s, u"1000"_s);
    addEmployee(*mApp->database, u"6"_s, u"Arjun Sen"_s, u"Clerk"_s, u"20000"_s, u"-0.01"_s);
    addEmployee(*mApp->database, u"7"_s, u"Lata Pal"_s, u"Clerk"_s, u"0"_s, u"0"_s);
    choose(mScreen, u"refresh"_s);
    QCOMPARE(column(PayRunModel::Status).mid(4),
             (QStringList{u"cannot be paid: Basic Pay \"-5000\" is less than 0"_s,
                          u"cannot be paid: Grade Pay \"-0.01\" is less than 0"_s, u"to pay"_s}));
    QCOMPARE(column(PayRunModel::FinalSalary).mid(4), (QStringList{u""_s, u""_s, u"0"_s}));
    // Ids 4, 5 and 6 cannot be paid.
    QVERIFY(totals().endsWith(u"Cannot be paid: 3 employees."_s));

    storeAnswering(Answer::Yes);
    QCOMPARE(mApp->messages.last().text, u"Stored 3 payments for March 2027."_s);
    QStringList paid;
    for (const QString &payment : payments())
        paid << payment.section(u'|', 0, 0) + u'=' + payment.section(u'|', 10, 10);
    QCOMPARE(paid, (QStringList{u"2=21879"_s, u"1=24684"_s, u"3=17952"_s, u"7=0"_s}));
}

void TestPayRun::aCancelledStoreStoresNothing()
{
    // With showAfterMs at 0 the progress dialog shows at once, so the timer below finds it while
    // the store runs.
    LongWork::showAfterMs = 0;
    bool cancelled = false;
    // A zero timer runs inside the click, while the store's dialog handles events.
    QTimer::singleShot(0, this, [&] {
        auto *progress = mScreen->findChild<QProgressDialog *>(u"progress"_s);
        QVERIFY(progress && progress->isVisible());
        QVERIFY(progress->isModal());
        // The window stays while its work runs.
        QVERIFY(!mScreen->close());
        QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        cancelled = true;
    });
    storeAnswering(Answer::Yes);
    // The timer must have run, or the checks inside it were never made.
    QVERIFY(cancelled);
    QCOMPARE(mApp->messages.last().text, u"Cancelled: no payment was stored."_s);
    // Only the payment from init remains, and the lines are back to their earlier status.
    QCOMPARE(payments().size(), 1);
    QCOMPARE(column(PayRunModel::Status).mid(0, 3), (QStringList{u"to pay"_s, u"paid"_s, u"to pay"_s}));
    // The progress dialog is gone once the store ends.
    QVERIFY(!mScreen->findChild<QProgressDialog *>(u"progress"_s));

    // A retry after the cancel stores both lines.
    storeAnswering(Answer::Yes);
    QCOMPARE(mApp->messages.last().text, u"Stored 2 payments for March 2027."_s);
    QCOMPARE(payments().size(), 3);
}

// Another workstation pays Kiran for March after this window worked the
// month out: nothing is stored, and the run shows Kiran as paid.
void TestPayRun::aPaymentStoredMeanwhileStopsTheStore()
{
    // A second connection to the same database stands in for another workstation.
    auto elsewhere = mApp->databases.reopen(currentTestBackend());
    // This payment is added after init worked the month out, so the window's figures for id 3 are
    // out of date.
    addRows(*elsewhere, Schema::payments(),
            {{{u"eid"_s, u"3"_s}, {u"ename"_s, u"Kiran Das"_s}, {u"final salary"_s, u"17000"_s},
              {u"pay month"_s, u"2027-03"_s}}});
    storeAnswering(Answer::Yes);
    QCOMPARE(mApp->messages.last().text,
             u"Meanwhile one of these employees was paid for March 2027 elsewhere. No payment was "
             "stored: the pay run now shows who is paid. Store the payments again."_s);
    // The two rows are init's payment and the one added elsewhere. Nothing comes from this window.
    QCOMPARE(payments().size(), 2);
    QCOMPARE(column(PayRunModel::Status).mid(0, 3), (QStringList{u"to pay"_s, u"paid"_s, u"paid"_s}));
    // Id 3 now shows the payment stored elsewhere.
    QCOMPARE(cell(2, PayRunModel::FinalSalary), u"17000"_s);

    // The retry stores only id 1.
    storeAnswering(Answer::Yes);
    QCOMPARE(mApp->messages.last().text, u"Stored 1 payment for March 2027."_s);
    QCOMPARE(payments().size(), 3);
}

void TestPayRun::printsPayslipsAndTheRegister()
{
    control<QDateEdit>(mScreen, u"dtpaymonth"_s)->setDate(QDate(2027, 4, 1));
    // April has no payments, so all three buttons refuse with the same notice and no printed file
    // is made.
    for (const QString &button : {u"btnsavepayslips"_s, u"btnprintpayslips"_s, u"btnsaveregister"_s}) {
        mApp->messages.clear();
        click(mScreen, button);
        QCOMPARE(mApp->messages.last().text,
                 u"No payment is stored for April 2027 yet: store the payments first."_s);
    }
    QVERIFY(!QFile::exists(mApp->printer.path));
    control<QDateEdit>(mScreen, u"dtpaymonth"_s)->setDate(QDate(2027, 3, 1));
    storeAnswering(Answer::Yes);

    const QStringList saved = pdfPages(savedPdf(u"btnsavepayslips"_s));
    click(mScreen, u"btnprintpayslips"_s);
    const QStringList printed = pdfPages(mApp->printer.path);
    // Pages follow id order 1, 2, 3. Each page must hold its own employee's name and no other's.
    const QStringList names{u"Asha Rao"_s, u"Ravi Kumar"_s, u"Kiran Das"_s};
    for (const QStringList &pages : {saved, printed}) {
        QCOMPARE(pages.size(), 3);
        for (int page = 0; page < 3; ++page) {
            QVERIFY2(pages.at(page).contains(names.at(page)), qPrintable(pages.at(page)));
            QVERIFY(pages.at(page).contains(u"Payslip for March 2027"_s));
            for (int other = 0; other < 3; ++other)
                QVERIFY(other == page || !pages.at(page).contains(names.at(other)));
        }
        // Page 2 shows id 2's stored 21879, grouped to two decimals.
        QVERIFY(pages.at(1).contains(u"21,879.00"_s));
        QVERIFY2(pages.at(1).contains(u"Officer"_s), qPrintable(pages.at(1)));
    }

    const QStringList register_ = pdfPages(savedPdf(u"btnsaveregister"_s));
    QCOMPARE(register_.size(), 1);
    // 24684 + 21879 + 17952 = 64515 fits on one page.
    for (const QString &text : {u"Pay register for March 2027"_s, u"Final Salary"_s, u"Kiran Das"_s,
                                u"Total: 3 payments"_s, u"64,515.00"_s, u"Page 1 of 1"_s})
        QVERIFY2(register_.first().contains(text), qPrintable(text));
}

void TestPayRun::registerRunsOverPages()
{
    // Ids 5 to 84 add 80 employees, 84 in all. Names are zero-padded to three digits, so they read
    // "Person 005".
    for (int id = 5; id < 85; ++id)
        addEmployee(*mApp->database, QString::number(id), u"Person %1"_s.arg(id, 3, 10, QLatin1Char('0')),
                    u"Clerk"_s, u"10000"_s, u"1000"_s);
    choose(mScreen, u"refresh"_s);
    QCOMPARE(mTable->model()->rowCount(), 84);
    storeAnswering(Answer::Yes);
    // 84 lines less id 2, already paid, and id 4, which cannot be paid, leaves 82.
    QCOMPARE(mApp->messages.last().text, u"Stored 82 payments for March 2027."_s);

    const QStringList pages = pdfPages(savedPdf(u"btnsaveregister"_s));
    // Every page repeats the title and column captions and numbers itself. The total of 82 plus
    // the earlier payment, 83, appears only on the last page.
    QVERIFY(pages.size() >= 3);
    for (int page = 0; page < pages.size(); ++page) {
        QVERIFY(pages.at(page).contains(u"Pay register for March 2027"_s));
        QVERIFY2(pages.at(page).contains(u"Leave Deduction"_s), qPrintable(pages.at(page)));
        QVERIFY(pages.at(page).contains(u"Page %1 of %2"_s.arg(page + 1).arg(pages.size())));
        QCOMPARE(pages.at(page).contains(u"Total: 83 payments"_s), page == pages.size() - 1);
    }
    const QString all = pages.join(u'\n');
    QVERIFY(all.contains(u"Person 005"_s));
    QVERIFY(all.contains(u"Person 084"_s));
}

void TestPayRun::tabFollowsReadingOrder()
{
    // An empty text means the tab order matches reading order. Otherwise QCOMPARE prints the
    // described fault.
    QCOMPARE(readingOrderFault(mScreen), QString());
}

// While the payments are stored the main screen still works; an employee
// changed there meanwhile is not stored with the payments, the operator is
// told to try again, and can once the payments are stored.
void TestPayRun::aChangeStoredMeanwhileIsRefused()
{
    LongWork::showAfterMs = 0;
    Screen *main = mApp->loaded(u"mainscreen"_s);
    bool tried = false;
    // While the store runs, the timer updates id 1's basic pay to 25000 from the main screen.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(mScreen->findChild<QProgressDialog *>(u"progress"_s));
        choose(main, u"Updatetrecord"_s);
        typeInto(main, u"txtsearch"_s, u"1"_s);
        click(main, u"btnsearch"_s);
        typeInto(main, u"txtsalery"_s, u"25000"_s);
        click(main, u"btnupdate"_s);
        tried = true;
    });
    storeAnswering(Answer::Yes);
    QVERIFY(tried);
    // Three messages are shown: the store question, the refused update and the store result.
    QCOMPARE(mApp->messages.shown.size(), 3);
    QCOMPARE(mApp->messages.shown.at(1).text,
             u"Failed to Update\nAnother change is being stored; try again when it has finished."_s);
    QCOMPARE(mApp->messages.last().text, u"Stored 2 payments for March 2027."_s);
    QCOMPARE(payments().size(), 3);
    // The refused update left basic pay at 20000. The payments were stored with the figures worked
    // out before the change.
    QCOMPARE(stored(*mApp->database, u"1"_s, u"Salary (Basic Pay)"_s), u"20000"_s);

    // The search and typed salary are still on the main screen, so a second click retries the same
    // update, and it now succeeds.
    click(main, u"btnupdate"_s);
    QCOMPARE(mApp->messages.last().text, u"updated Sucessfully"_s);
    QCOMPARE(stored(*mApp->database, u"1"_s, u"Salary (Basic Pay)"_s), u"25000"_s);
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestPayRun)
#include "tst_payrun.moc"
