// The month's salary transfer to the bank: the net pay of every payment to
// the account the employee's statutory details name, in the generic CSV,
// a workbook and the banks' text layouts; the payments it cannot carry
// named with their reasons, and the totals agreeing with the register's.

#include "appfixture.h"
#include "bankfile.h"
#include "banktransfer.h"
#include "paymentstore.h"
#include "schema.h"
#include "xlsxreader.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

// Each test runs against a fresh AppFixture made in init and dropped in cleanup, so the employees
// and payments one test stores are never seen by the next; mFiles lasts for the whole run.
class TestBankTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void namesAreWrittenAsBanksTakeThem_data();
    void namesAreWrittenAsBanksTakeThem();
    void everyPaymentIsTransferredOrNamed();
    void filesCarryTheLinesInTheirLayouts();

private:
    // March 2027: 1 paid with arrears, 2 without an account, 3 with a wrong
    // IFSC, 4 no longer in the register, 5 a whole month unpaid.
    void payMarch();
    void pay(const QString &id, const QString &name, const QString &finalSalary,
             const QString &leaveKind = u"paid"_s);

    std::unique_ptr<AppFixture> mApp;
    QTemporaryDir mFiles;
};

void TestBankTransfer::initTestCase()
{
    // The default locale is Indian English, so the unpayable texts group amounts as 30,000.00,
    // while the text() of an amount on a transfer line stays ungrouped, as 25000.5.
    QLocale::setDefault(QLocale(u"en_IN"_s));
}

void TestBankTransfer::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
}

void TestBankTransfer::cleanup()
{
    mApp.reset();
}

// Stores one payment of March 2027 with only its final salary set; leaveKind tells salary, unpaid
// and arrears apart, and the name stored is the payment's own, which can differ from the
// register's.
void TestBankTransfer::pay(const QString &id, const QString &name, const QString &finalSalary,
                           const QString &leaveKind)
{
    Payment payment;
    payment.employeeId = id;
    payment.name = name;
    payment.payMonth = u"2027-03"_s;
    payment.date = u"31/03/2027"_s;
    payment.leaveKind = leaveKind;
    payment.setText(Payment::Field::FinalSalary, finalSalary);
    PaymentStore::storeOne(*mApp->database, payment);
}

void TestBankTransfer::payMarch()
{
    const auto employee = [](const QString &id, const QString &name, const QString &account,
                             const QString &ifsc) {
        // One register row; an empty account leaves Bank Account blank, which is what makes
        // employee 2 unpayable.
        return Fields{{u"id"_s, id}, {u"Full Name"_s, name}, {u"Bank Account"_s, account},
                      {u"IFSC"_s, ifsc}};
    };
    // No row is added for employee 4, so its payment has no statutory details at all; employee 3's
    // IFSC has only three letters before the 0.
    addRows(*mApp->database, Schema::employees(),
            {employee(u"1"_s, u"Asha Rao & Sons (HUF)"_s, u"000123456789"_s, u"SBIN0001234"_s),
             employee(u"2"_s, u"Ravi Kumar"_s, {}, u"SBIN0001234"_s),
             employee(u"3"_s, u"Meera Iyer"_s, u"000123456780"_s, u"SBI0001234"_s),
             employee(u"5"_s, u"Sita Devi"_s, u"000123456781"_s, u"HDFC0000001"_s)});
    // The payment carries the name Asha Rao, but the transfer lines take the register's name,
    // cleaned by bankName.
    pay(u"1"_s, u"Asha Rao"_s, u"25000.5"_s);
    pay(u"2"_s, u"Ravi Kumar"_s, u"30000"_s);
    pay(u"3"_s, u"Meera Iyer"_s, u"18000"_s);
    pay(u"4"_s, u"Gone Away"_s, u"1000"_s);
    pay(u"5"_s, u"Sita Devi"_s, u"0"_s, u"unpaid"_s);
    // A second payment for employee 1 in the same month, told apart only by the arrears leave
    // kind; it becomes its own line, narrated as Arrears.
    pay(u"1"_s, u"Asha Rao"_s, u"1200"_s, QString::fromUtf16(Payment::arrearsLeaveKind));
}

void TestBankTransfer::namesAreWrittenAsBanksTakeThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("as it is") << u"Asha Rao"_s << u"Asha Rao"_s;
    QTest::newRow("initials") << u"K. R. Iyer"_s << u"K. R. Iyer"_s;
    // The ampersand and parentheses, with the spaces around them, collapse to single spaces, and
    // the closing parenthesis leaves no space at the end.
    QTest::newRow("signs become spaces, once") << u"Rao & Sons (HUF)"_s << u"Rao Sons HUF"_s;
    // Letters outside the Latin script are dropped, and so is the space they leave before Rao.
    QTest::newRow("another script") << u"आशा Rao"_s << u"Rao"_s;
    // The limit here is 40 characters: 28 for the first word, a space and 11 letters of
    // Subrahmanyam, cut inside the word.
    QTest::newRow("forty at most")
        << u"Venkatanarasimharajuvaripeta Subrahmanyam Lakshminarayana"_s
        << u"Venkatanarasimharajuvaripeta Subrahmanya"_s;
}

void TestBankTransfer::namesAreWrittenAsBanksTakeThem()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QCOMPARE(BankTransfer::bankName(name), written);
    // The bound is checked against the constant itself, not only through the expected text.
    QVERIFY(BankTransfer::bankName(name).size() <= BankTransfer::longestBankName);
}

void TestBankTransfer::everyPaymentIsTransferredOrNamed()
{
    payMarch();
    // Without a Payments argument the transfer covers salary and arrears alike: two lines for
    // employee 1, three unpayable payments and one nil payment.
    const BankTransfer::Transfer all = BankTransfer::transferOf(*mApp->database, u"2027-03"_s);
    QStringList lines;
    for (const BankTransfer::Line &line : all.lines)
        lines << QStringList{line.employeeId, line.name, line.account, line.ifsc,
                             line.amount.text(), line.narration}
                     .join(u'|');
    // Both lines carry the register's cleaned name and the account and IFSC from the statutory
    // details; the narration names the kind and the month.
    QCOMPARE(lines, (QStringList{u"1|Asha Rao Sons HUF|000123456789|SBIN0001234|25000.5|Salary March 2027"_s,
                                 u"1|Asha Rao Sons HUF|000123456789|SBIN0001234|1200|Arrears March 2027"_s}));
    QStringList unpayable;
    for (const BankTransfer::Unpayable &each : all.unpayable)
        unpayable << each.text();
    QCOMPARE(unpayable,
             (QStringList{u"2 Ravi Kumar (30,000.00): no Bank Account in the statutory details"_s,
                          u"3 Meera Iyer (18,000.00): IFSC \"SBI0001234\" is not four letters, a 0 "
                          "and six letters or digits"_s,
                          u"4 Gone Away (1,000.00): no longer in the register"_s}));
    // The unpaid month with nil pay is kept apart from the unpayable, so it adds nothing to either
    // total.
    QCOMPARE(all.nothingToPay.size(), 1);
    QCOMPARE(all.nothingToPay.first().employeeId, u"5"_s);
    // What is written and what is left out come to the register's net pay.
    QCOMPARE(all.total().text(), u"26200.5"_s);
    QCOMPARE(all.registerNet.text(), u"75200.5"_s);
    // Worked through: 26200.5 written, plus 30000 + 18000 + 1000 left out, gives 75200.5, the
    // register's net.
    QCOMPARE(all.total() + all.unpayableTotal(), all.registerNet);

    // With Payments::Arrears, both the register net and the unpayable cover only the arrears
    // payment, so the three salary payments that cannot be paid drop out too.
    const BankTransfer::Transfer arrears =
        BankTransfer::transferOf(*mApp->database, u"2027-03"_s, BankTransfer::Payments::Arrears);
    QCOMPARE(arrears.lines.size(), 1);
    QCOMPARE(arrears.registerNet.text(), u"1200"_s);
    QVERIFY(arrears.unpayable.isEmpty());
}

void TestBankTransfer::filesCarryTheLinesInTheirLayouts()
{
    payMarch();
    // Salary alone gives one line, employee 1's 25000.5, for every format below.
    const BankTransfer::Transfer transfer =
        BankTransfer::transferOf(*mApp->database, u"2027-03"_s, BankTransfer::Payments::Salary);
    const BankTransfer::Payer payer{u"Sahyadri Agro"_s, u"912010012345678"_s, u"UTIB0000123"_s};
    const QDate date(2027, 3, 31);
    // Writes the transfer in the given format to a file in mFiles and returns its bytes, or an
    // empty array if the file cannot be opened.
    const auto written = [&](const QString &name, BankTransfer::Format format) {
        const QString path = mFiles.filePath(name);
        BankTransfer::writeBankFile(path, transfer, format, payer, date);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The generic CSV has a header row, CRLF line ends and amounts with two decimals, as 25000.50.
    QCOMPARE(written(u"march.csv"_s, BankTransfer::Format::Csv),
             QByteArray("\xEF\xBB\xBF" "Beneficiary Name,Account Number,IFSC,Amount,Narration\r\n"
                        "Asha Rao Sons HUF,000123456789,SBIN0001234,25000.50,Salary March 2027\r\n"));
    // The NEFT layout opens with a FILEHDR line; each transfer then gives the payer's IFSC and
    // account before the beneficiary's, then the currency, amount, narration and name.
    QCOMPARE(written(u"march.txt"_s, BankTransfer::Format::Neft),
             QByteArray("FILEHDR\r\nNEFT,UTIB0000123,912010012345678,SBIN0001234,000123456789,INR,"
                        "25000.50,Salary March 2027,Asha Rao Sons HUF\r\n"));
    written(u"march.xlsx"_s, BankTransfer::Format::Workbook);
    const std::optional<XlsxSheet> sheet = readXlsx(mFiles.filePath(u"march.xlsx"_s));
    QVERIFY(sheet);
    QCOMPARE(sheet->rows.size(), 2);
    // The account is held as a text cell, so its leading zeros survive; the amount is held as a
    // number.
    QCOMPARE(sheet->rows.at(1).at(1), u"text 000123456789"_s);
    QVERIFY(sheet->rows.at(1).at(3).startsWith(u"number 25000.5"_s));

    // In an office layout a field that is not one of the known names, such as D, is written as it
    // stands; a newline in the header gives two lines, and {count} and {total} count and sum the
    // transfer lines.
    BankTransfer::Layout own;
    own.separator = u"|"_s;
    own.fields = {u"D"_s, u"account"_s, u"ifsc"_s, u"amount"_s, u"name"_s};
    own.header = u"H|{payerAccount}|{date}\nC|{count}"_s;
    own.totalLine = u"T|{count}|{total}"_s;
    // With ddMMyyyy, 31 March 2027 is written as 31032027.
    own.dateFormat = u"ddMMyyyy"_s;
    QCOMPARE(BankTransfer::layoutLines(transfer, own, payer, date),
             (QStringList{u"H|912010012345678|31032027"_s, u"C|1"_s,
                          u"D|000123456789|SBIN0001234|25000.50|Asha Rao Sons HUF"_s,
                          u"T|1|25000.50"_s}));
    // The extension is matched regardless of case; .txt means NEFT unless the office layout is
    // asked for, and an unknown extension gives no format.
    QCOMPARE(BankTransfer::formatOf(u"x.TXT"_s), BankTransfer::Format::Neft);
    QCOMPARE(BankTransfer::formatOf(u"x.txt"_s, u"office"_s), BankTransfer::Format::Office);
    QVERIFY(!BankTransfer::formatOf(u"x.pdf"_s));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestBankTransfer)

#include "tst_banktransfer.moc"
