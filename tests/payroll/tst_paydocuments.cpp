// The pay register and the payslips as the office prints them, in India:
// every amount whole with two decimals and lakh grouping, however large and
// however an earlier version stored it; long names whole on the payslip;
// totals that add up to the lines as printed; the net pay in words.

#include "appfixture.h"
#include "historychain.h"
#include "money.h"
#include "payexamples.h"
#include "payruntable.h"
#include "payslipview.h"
#include "pdftext.h"
#include "schema.h"

#include <QDateEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// Long enough that the payslip must wrap or shrink them; the second employee's payslip is checked
// to hold both whole.
const QString longName = u"Venkataraghavan Subramaniam Ramanathan Iyer Krishnamurthy R."_s;
const QString longDesignation = u"Senior Assistant Accounts Officer, Establishment and Payroll"_s;

// Adds one row to the employees table under the column names shown, with every amount passed as
// text.
void addEmployee(const Database &database, const QString &id, const QString &name,
                 const QString &designation, const QString &basicPay, const QString &gradePay)
{
    addRows(database, Schema::employees(),
            {{{u"id"_s, id}, {u"Full Name"_s, name}, {u"Designation"_s, designation},
              {u"Salary (Basic Pay)"_s, basicPay}, {u"Grade Pay"_s, gradePay}}});
}

// A payment of March 2027 as an earlier version stored it: amounts with more
// decimals, or in exponent form.
void addOldPayment(const Database &database, const QString &id, const QString &name,
                   const QStringList &amounts)
{
    // The payment columns in the order the amounts list is read by position; the caller must give
    // at least eight texts.
    const QStringList fields{u"basic pay"_s, u"grade pay"_s, u"hra"_s, u"da"_s, u"leaves"_s,
                             u"leaves deduction"_s, u"pf"_s, u"final salary"_s};
    // Pay month 2027-03 is the month the clock is set to in init, so both old payments join the
    // March register and payslips, six payments with the four employees.
    Fields row{{u"eid"_s, id}, {u"ename"_s, name}, {u"edesignation"_s, u"Clerk"_s},
               {u"pay month"_s, u"2027-03"_s}};
    for (int field = 0; field < fields.size(); ++field)
        row.append({fields.at(field), amounts.at(field)});
    addRows(database, Schema::payments(), {row});
}

// The figures of a register's line: the last nine words, from Basic Pay to
// Final Salary.
constexpr int figureCount = 9;
// Index of the leave-days count among the nine figures; it is a whole number of days, not an
// amount, so it is checked apart.
constexpr int leavesFigure = 5;

QStringList figuresOf(const QString &line)
{
    // Counting from the end keeps the figures in place however many words the name and designation
    // take.
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    return words.mid(words.size() - figureCount);
}

// Where each word of a page stands, in points, as pdftotext boxes it.
QHash<QString, QRectF> wordBoxes(const QString &path, int page)
{
    QProcess pdftotext;
    // -bbox writes each word as an XML element with its box, -f and -l limit it to the one page,
    // and "-" sends it to standard output.
    pdftotext.start(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, QString::number(page), u"-l"_s,
                                     QString::number(page), path, u"-"_s});
    pdftotext.waitForFinished(60000);
    const QRegularExpression word(u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                  "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
    // Keyed by the word's text, so a word printed twice on the page keeps only the box of its last
    // occurrence.
    QHash<QString, QRectF> boxes;
    QRegularExpressionMatchIterator words = word.globalMatch(
        QString::fromUtf8(pdftotext.readAllStandardOutput()));
    while (words.hasNext()) {
        const QRegularExpressionMatch match = words.next();
        boxes.insert(match.captured(5), QRectF(QPointF(match.captured(1).toDouble(),
                                                       match.captured(2).toDouble()),
                                               QPointF(match.captured(3).toDouble(),
                                                       match.captured(4).toDouble())));
    }
    return boxes;
}

// How large the payments' lines are printed against the page number.
double lineSize(const QString &path)
{
    const QHash<QString, QRectF> boxes = wordBoxes(path, 1);
    // A ratio of 1 means Asha's payment line is printed at the size of the page number; a register
    // printed smaller gives less.
    return boxes.value(u"Asha"_s).height() / boxes.value(u"Page"_s).height();
}

// "12,34,567.89" in paise; a count of days ("3") in hundredths alike.
qint64 hundredthsOf(const QString &printed)
{
    // Commas are dropped and the part after the point is taken as hundredths: "12,34,567.89" gives
    // 1234567 * 100 + 89 = 123456789, and "3" gives 300; amounts must therefore carry exactly two
    // decimals, as the register prints them.
    const QStringList parts = QString(printed).remove(u',').split(u'.');
    return parts.at(0).toLongLong() * 100 + parts.value(1).toLongLong();
}

} // namespace

// init builds a fresh application for each test with four employees and two payments in an earlier
// version's form, opens the pay run, enters three leave days for the first row and stores the
// month; cleanup drops it all again.
class TestPayDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registerPrintsEveryAmountWholeAndAddsUp();
    void registerKeepsHugeAmountsWhole();
    void longRegisterCarriesItsTotalsForward();
    void payslipsGroupEarningsAndDeductions();
    void payslipsOfTheWorkedExamples();
    void paymentsWindowSavesThePickedPayslip();

private:
    void storePayments();
    void verifyRegister(const QStringList &pages, int payments);

    std::unique_ptr<AppFixture> mApp;
    Screen *mPayRun = nullptr;
    // Created once for the test object, so every saved PDF of every test lands in the same
    // temporary folder.
    QTemporaryDir mFiles;
};

void TestPayDocuments::initTestCase()
{
    // Amounts are checked in Indian grouping, lakh and crore, so the default locale is Indian
    // English for the whole run.
    QLocale::setDefault(QLocale(u"en_IN"_s));
}

void TestPayDocuments::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    const Database &database = *mApp->database;
    addEmployee(database, u"1"_s, u"Asha Rao"_s, u"Clerk"_s, u"20000"_s, u"2000"_s);
    addEmployee(database, u"2"_s, longName, longDesignation, u"25000"_s, u"2500"_s);
    // Basic pay with paise, which the register must keep as 15,000.50.
    addEmployee(database, u"3"_s, u"Kiran Das"_s, u"Peon"_s, u"15000.50"_s, u"1000"_s);
    // Basic pay near ten crore, past the ten-million bound where a float amount is written in
    // exponent form.
    addEmployee(database, u"4"_s, u"Meera Pillai"_s, u"Director"_s, u"99999999"_s, u"5000"_s);
    // More decimals than paise: PF 7218.234 must print as 7,218.23 and the final salary 57041.766
    // as 57,041.77.
    addOldPayment(database, u"8"_s, u"Lata Menon"_s,
                  {u"48000"_s, u"2400"_s, u"7560"_s, u"6300"_s, u"0"_s, u"0"_s, u"7218.234"_s,
                   u"57041.766"_s});
    // Exponent form throughout: the final salary 1.084627E+08 must print as 10,84,62,700.00.
    addOldPayment(database, u"9"_s, u"Suresh Nair"_s,
                  {u"9.6E+07"_s, u"0"_s, u"1.44E+07"_s, u"1.2E+07"_s, u"0"_s, u"0"_s,
                   u"1.39373E+07"_s, u"1.084627E+08"_s});
    // The clock is fixed in the old payments' month, so the pay run pays that month and the
    // documents' titles name it.
    mApp->clock.set(QDateTime(QDate(2027, 3, 31), QTime(17, 5, 0)));

    choose(mApp->show(u"mainscreen"_s), u"payrun"_s);
    mPayRun = mApp->loaded(u"payrun"_s);
    QVERIFY(mPayRun && mPayRun->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(mPayRun));
    // Row 0 is the first employee by id, Asha Rao; her three unpaid days give the 2,805.00
    // deduction and the Unpaid Days 3 the tests look for.
    QVERIFY(typeLeaveDays(control<QTableView>(mPayRun, u"payruntable"_s), 0, u"3"_s));
    storePayments();
}

void TestPayDocuments::cleanup()
{
    mApp.reset();
}

void TestPayDocuments::storePayments()
{
    mApp->messages.clear();
    // Queued before the click, so a question raised by the store is answered Yes without waiting
    // for a user.
    mApp->messages.answers.enqueue(Answer::Yes);
    click(mPayRun, u"btnstorepayments"_s);
    // The message shown last must report the store; its text is printed when it does not.
    QVERIFY2(mApp->messages.last().text.startsWith(u"Stored "_s),
             qPrintable(mApp->messages.last().text));
}

// Every figure whole, amounts with two decimals in lakh grouping, and each
// total the exact sum of its column as printed.
void TestPayDocuments::verifyRegister(const QStringList &pages, int payments)
{
    // Either one to three digits, or one or two digits, then pairs, then three: "10,84,62,700.00"
    // splits as 10, 84,62, 700 and matches, while "108,462,700.00" or ungrouped "1234.00" do not.
    const QRegularExpression amount(u"^(\\d{1,2},(\\d{2},)*\\d{3}|\\d{1,3})\\.\\d{2}$"_s);
    // Payment lines start with a number; totals, headers and signature lines do not.
    const QRegularExpression paymentLine(u"^\\s*\\d+\\s"_s);
    const int leaves = leavesFigure;
    QList<QStringList> lines;
    QStringList totals;
    for (const QString &page : pages) {
        // "E+" anywhere on a page means an amount came out in exponent form.
        QVERIFY2(!page.contains(u"E+"_s), qPrintable(page));
        for (const QString &line : page.split(u'\n')) {
            // Only the line naming the count of all payments is taken as the closing total.
            if (line.contains(u"Total: %1 payments"_s.arg(payments)))
                totals = figuresOf(line);
            else if (paymentLine.match(line).hasMatch())
                lines << figuresOf(line);
        }
    }
    QCOMPARE(lines.size(), payments);
    QCOMPARE(totals.size(), figureCount);
    for (int column = 0; column < figureCount; ++column) {
        qint64 sum = 0;
        for (const QStringList &line : std::as_const(lines)) {
            const QString figure = line.at(column);
            QVERIFY2(column == leaves ? figure.toInt() >= 0 : amount.match(figure).hasMatch(),
                     qPrintable(line.join(u' ')));
            // Summing in hundredths as integers keeps the check exact: each total must equal, to
            // the paisa, its column as printed.
            sum += hundredthsOf(figure);
        }
        // The leaves total is a day count, so only the amount columns' totals must match the
        // grouped pattern.
        QVERIFY2(column == leaves || amount.match(totals.at(column)).hasMatch(),
                 qPrintable(totals.join(u' ')));
        QCOMPARE(hundredthsOf(totals.at(column)), sum);
    }
}

void TestPayDocuments::registerPrintsEveryAmountWholeAndAddsUp()
{
    const QString path = mApp->savedPdf(mPayRun, u"btnsaveregister"_s, mFiles.path());
    const QStringList pages = pdfPages(path);
    // Six payments, the four employees and the two old ones, fit on one page at the usual size.
    QCOMPARE(pages.size(), 1);
    verifyRegister(pages, 6);
    // Within 1% of the page number's size: nothing here should make the register print smaller.
    QVERIFY(std::abs(lineSize(path) - 1) < 0.01);
    const QString text = pages.first();
    // Meera's basic pay, Kiran's paise, the two amounts stored by an earlier
    // version and Asha's days.
    for (const QString &figure : {u" 9,99,99,999.00 "_s, u" 15,000.50 "_s, u" 7,218.23 "_s,
                                  u" 57,041.77"_s, u" 10,84,62,700.00"_s, u" 2,805.00 "_s})
        QVERIFY2(text.contains(figure), qPrintable(figure + u" in:\n"_s + text));
    QVERIFY(text.contains(u"Venkataraghavan"_s));
    // Asha's gross earnings; the lines to sign after the totals.
    QVERIFY2(text.contains(u" 28,050.00 "_s), qPrintable(text));
    QVERIFY(text.simplified().contains(u"Prepared by Checked by Approved by"_s));
    QCOMPARE(pdfTitle(path), u"Pay register, Corvane, March 2027"_s);
    // The history's head as it was printed, to hold a later history against.
    const Database &database = *mApp->database;
    // The head of the change history after the store; the register must print its number and the
    // first 16 characters of its hash.
    const HistoryChain::Head head
        = HistoryChain::tableHead(database.connection(), database.dialect());
    QVERIFY(head.number > 0);
    QVERIFY2(text.contains(u"Change history at printing: change %1, chain hash %2"_s.arg(head.number)
                               .arg(head.hash.left(16))),
             qPrintable(text));
}

// A register of many pages carries each page's totals so far to the foot
// of the page and brings them to the head of the next; the closing totals
// add up every line.
void TestPayDocuments::longRegisterCarriesItsTotalsForward()
{
    // Ninety more employees, ids 10 to 99, each with 25 paise on the basic pay (id 10 gets
    // 16370.25), so every column total carries paise across many pages.
    for (int id = 10; id < 100; ++id)
        addEmployee(*mApp->database, QString::number(id), u"Employee %1"_s.arg(id), u"Clerk"_s,
                    u"%1.25"_s.arg(15000 + 137 * id), u"1000"_s);
    // April holds none of the old March payments, so the register has 94: the four fixture
    // employees and these ninety.
    control<QDateEdit>(mPayRun, u"dtpaymonth"_s)->setDate(QDate(2027, 4, 1));
    storePayments();
    const QStringList pages = pdfPages(mApp->savedPdf(mPayRun, u"btnsaveregister"_s, mFiles.path()));
    // At least three pages, so some page both brings totals in and carries them out.
    QVERIFY(pages.size() >= 3);
    verifyRegister(pages, 94);
    const QRegularExpression paymentLine(u"^\\s*\\d+\\s"_s);
    // Empty at the start, so the first page passes the comparison below only if it has no Brought
    // forward line.
    QStringList carried;
    for (int page = 0; page < pages.size(); ++page) {
        QList<qint64> sums(figureCount);
        QStringList brought, carriedHere;
        for (const QString &line : pages.at(page).split(u'\n')) {
            if (line.contains(u"Brought forward"_s))
                brought = figuresOf(line);
            else if (line.contains(u"Carried forward"_s))
                carriedHere = figuresOf(line);
            else if (paymentLine.match(line).hasMatch())
                for (int column = 0; column < figureCount; ++column)
                    sums[column] += hundredthsOf(figuresOf(line).at(column));
        }
        QCOMPARE(brought, carried);
        const bool last = page == pages.size() - 1;
        // Only the last page lacks a Carried forward line.
        QCOMPARE(carriedHere.isEmpty(), last);
        if (last)
            break;
        // Each carried figure is what was brought in plus this page's own lines, counting nothing
        // brought as 0 on the first page.
        for (int column = 0; column < figureCount; ++column)
            QCOMPARE(hundredthsOf(carriedHere.at(column)),
                     (brought.isEmpty() ? 0 : hundredthsOf(brought.at(column))) + sums.at(column));
        carried = carriedHere;
    }
    QVERIFY(pages.last().simplified().contains(u"Prepared by Checked by Approved by"_s));
}

// Amounts far past a crore take more room than the page has at the usual
// size: the register is printed smaller, never cut.
void TestPayDocuments::registerKeepsHugeAmountsWhole()
{
    // Basic and grade pay just short of ten thousand crore; with the four fixture employees and no
    // March payments, the April register holds five.
    addEmployee(*mApp->database, u"5"_s, u"Gopal Varma"_s, u"Trustee"_s, u"99999999999.99"_s,
                u"99999999999.99"_s);
    control<QDateEdit>(mPayRun, u"dtpaymonth"_s)->setDate(QDate(2027, 4, 1));
    storePayments();
    const QString path = mApp->savedPdf(mPayRun, u"btnsaveregister"_s, mFiles.path());
    const QStringList pages = pdfPages(path);
    verifyRegister(pages, 5);
    // Under 95% of the page number's size: the register was printed smaller rather than cut.
    QVERIFY(lineSize(path) < 0.95);
    QVERIFY(pages.join(u'\n').contains(u" 99,99,99,99,999.99 "_s));
}

void TestPayDocuments::payslipsGroupEarningsAndDeductions()
{
    const QString path = mApp->savedPdf(mPayRun, u"btnsavepayslips"_s, mFiles.path());
    const QStringList pages = pdfPages(path);
    // One payslip per payment: ids 1 to 4, then the old payments 8 and 9.
    QCOMPARE(pages.size(), 6);
    // In the order of the employees' ids.
    const QList<QStringList> expected{
        {u"Days Paid 27 Unpaid Days 3 Rates Applied DA 12.5 %, HRA 15 % Earnings"_s,
         u"Basic Pay 20,000.00 Grade Pay 2,000.00 DA 2,750.00 HRA 3,300.00 "
         "Total Earnings 28,050.00"_s,
         u"Leave Deduction (3 days) 2,805.00 PF 3,029.40 Total Deductions 5,834.40"_s,
         u"Net Pay 22,215.60 Rupees Twenty-Two Thousand Two Hundred Fifteen and Sixty Paise "
         "Only"_s},
        {u"name "_s + longName + u" Designation "_s + longDesignation + u" Days Paid 30"_s,
         u"Net Pay 30,855.00 Rupees Thirty Thousand Eight Hundred Fifty-Five Only"_s},
        {u"Basic Pay 15,000.50"_s, u"Leave Deduction (0 days) 0.00"_s},
        {u"Basic Pay 9,99,99,999.00"_s, u"Rupees Eleven Crore Twenty-Two Lakh"_s},
        {u"PF 7,218.23 Total Deductions 7,218.23 Net Pay 57,041.77"_s},
        {u"Basic Pay 9,60,00,000.00"_s,
         u"Net Pay 10,84,62,700.00 Rupees Ten Crore Eighty-Four Lakh Sixty-Two Thousand Seven "
         "Hundred Only"_s},
    };
    QCOMPARE(pdfTitle(path), u"Payslips, Corvane, March 2027"_s);
    for (int page = 0; page < pages.size(); ++page) {
        QVERIFY(pages.at(page).contains(u"Payslip for March 2027"_s));
        QVERIFY(pages.at(page).simplified().contains(
            u"This is a computer-generated payslip and needs no signature."_s));
        // No amount in exponent form on any payslip.
        QVERIFY(!pages.at(page).contains(u"E+"_s));
        // Its lines run together, so that a text wrapped over lines reads whole.
        for (const QString &text : expected.at(page))
            QVERIFY2(pages.at(page).simplified().contains(text),
                     qPrintable(text + u" in:\n"_s + pages.at(page)));
    }

    // The amounts stand at the right, one under another, however long.
    const QHash<QString, QRectF> boxes = wordBoxes(path, 4);
    // Page 4 is Meera's: her grade pay 5,000.00 and her PF 1,53,00,764.85, 12% of about 12.75
    // crore of earnings, must end within half a point of her basic pay's right edge.
    for (const QString &amount : {u"5,000.00"_s, u"1,53,00,764.85"_s})
        QVERIFY2(std::abs(boxes.value(amount).right() - boxes.value(u"9,99,99,999.00"_s).right())
                     < 0.5,
                 qPrintable(amount));
}

// Each worked example paid through the pay run, on its own payslip.
void TestPayDocuments::payslipsOfTheWorkedExamples()
{
    // Ids from 101 sort after the fixture's four employees, which the test relies on to find each
    // example at pay-run row and payslip page 4 + index.
    const QList<PayExample> &examples = payExamples();
    for (int index = 0; index < examples.size(); ++index)
        addEmployee(*mApp->database, QString::number(101 + index), u"Example %1"_s.arg(index),
                    u"Clerk"_s, examples.at(index).basicPay, examples.at(index).gradePay);
    // May holds no March payments, so only the four fixture employees come before the examples.
    control<QDateEdit>(mPayRun, u"dtpaymonth"_s)->setDate(QDate(2027, 5, 1));
    auto *table = control<QTableView>(mPayRun, u"payruntable"_s);
    // Rows with no unpaid days are left alone, and their payslip is still expected to read Leave
    // Deduction (0 days).
    for (int index = 0; index < examples.size(); ++index)
        if (examples.at(index).unpaidDays > 0)
            QVERIFY(typeLeaveDays(table, 4 + index, QString::number(examples.at(index).unpaidDays)));
    storePayments();

    const QStringList pages =
        pdfPages(mApp->savedPdf(mPayRun, u"btnsavepayslips"_s, mFiles.path()));
    QCOMPARE(pages.size(), 4 + examples.size());
    // Reads an example's amount text through Money so it is compared in the grouped form the
    // payslip prints.
    auto grouped = [](const QString &amount) { return Money::read(amount).grouped(); };
    for (int index = 0; index < examples.size(); ++index) {
        const PayExample &example = examples.at(index);
        const QString page = pages.at(4 + index).simplified();
        QVERIFY(page.contains(u"name Example %1 "_s.arg(index)));
        for (const QString &text :
             {u"DA "_s + grouped(example.da), u"HRA "_s + grouped(example.hra),
              u"Total Earnings "_s + grouped(example.undeductedTotal),
              u"Leave Deduction (%1 days) "_s.arg(example.unpaidDays) + grouped(example.leaveDeduction),
              u"PF "_s + grouped(example.providentFund),
              u"Net Pay "_s + grouped(example.finalSalary) + u' '
                  + Money::read(example.finalSalary).inWords()})
            QVERIFY2(page.contains(text), qPrintable(text + u" in:\n"_s + page));
    }
}

// Picked in the Payments window, a payment stored by an earlier version in
// exponent form: the view reads it out whole, and its PDF says it all.
void TestPayDocuments::paymentsWindowSavesThePickedPayslip()
{
    choose(mApp->loaded(u"mainscreen"_s), u"payments"_s);
    Screen *payments = mApp->loaded(u"paymenthistory"_s);
    auto *table = control<QTableView>(payments, u"paymentstable"_s);
    // Column 1 holds the employee id; exactly one payment has id 9, Suresh Nair's, stored in
    // exponent form.
    const QModelIndexList old = table->model()->match(table->model()->index(0, 1), Qt::DisplayRole,
                                                      u"9"_s, 1, Qt::MatchExactly);
    QCOMPARE(old.size(), 1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(old.first()).center());

    const QString words =
        u"Rupees Ten Crore Eighty-Four Lakh Sixty-Two Thousand Seven Hundred Only"_s;
    // The view's accessible description holds the payslip as "label: value" lines.
    const QString readOut =
        control<PayslipView>(payments, u"payslipview"_s)->accessibleDescription();
    // Earnings are 9.6E+07 + 1.44E+07 + 1.2E+07 = 122400000 and deductions are PF alone, 13937300,
    // leaving 108462700; a newline or the end must follow each line, so no line matches only the
    // start of a longer one.
    for (const QString &line :
         {u"name: Suresh Nair"_s, u"Basic Pay: 9,60,00,000.00"_s,
          u"Total Earnings: 12,24,00,000.00"_s, u"Total Deductions: 1,39,37,300.00"_s,
          u"Net Pay: 10,84,62,700.00"_s,
          u"Net Pay in words: "_s + words})
        QVERIFY2(readOut.contains(line + u'\n') || readOut.endsWith(line),
                 qPrintable(line + u" in:\n"_s + readOut));

    const QString saved = mApp->savedPdf(payments, u"btnsavepdf"_s, mFiles.path());
    // The PDF title names the one employee picked.
    QCOMPARE(pdfTitle(saved), u"Payslip of Suresh Nair, Corvane, March 2027"_s);
    const QStringList pages = pdfPages(saved);
    QCOMPARE(pages.size(), 1);
    QVERIFY(!pages.first().contains(u"E+"_s));
    for (const QString &text : {u"Payslip for March 2027"_s, u"name Suresh Nair"_s,
                                u"Total Earnings 12,24,00,000.00"_s,
                                u"Net Pay 10,84,62,700.00"_s, words})
        QVERIFY2(pages.first().simplified().contains(text),
                 qPrintable(text + u" in:\n"_s + pages.first()));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestPayDocuments)
#include "tst_paydocuments.moc"
