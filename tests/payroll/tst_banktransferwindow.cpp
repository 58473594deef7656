// The Bank Transfer window driven through its controls: the payments it
// cannot pay listed before anything is written, the file written without
// them only when they are left out, the message that tells the total against
// the register's, the office's layout offered once set, and the covering
// letter's text.

#include "appfixture.h"
#include "files.h"
#include "paymentstore.h"
#include "pdftext.h"
#include "schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// The path of the user-scope INI file read by QSettings for the Corvane organisation and
// application, so a test can write or remove it directly.
QString settingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s)
        .fileName();
}

void writeSettings(const QByteArray &text)
{
    // Creates the settings folder first, because opening the file for writing fails when the
    // folder is missing.
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile settings(settingsFile());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // WriteOnly truncates the file, so any settings left from before are replaced by exactly this
    // text.
    settings.write(text);
}

// The one payment of payMarch that cannot be paid, worded as the messages name it after "Left
// out:".
const QString leftOut = u"2 Ravi Kumar (30,000.00): no Bank Account in the statutory details"_s;

} // namespace

// Every test starts from a fresh fixture and folder, with no settings file and with the March
// payments that init stores.
class TestBankTransferWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsTheUnpayableAndWritesOnlyWhenLeftOut();
    void writesTheArrearsAloneInTheNeftLayout();
    void offersTheOfficesLayoutOnceSet();
    void coveringLetterStatesTheTotalInFiguresAndWords();

private:
    // March 2027: 1 paid with arrears, 2 without an account, 3 a whole month
    // unpaid.
    void payMarch();
    void pay(const QString &id, const QString &finalSalary, const QString &leaveKind = u"paid"_s);
    Screen *showMarch();
    QString saveAs(Screen *window, const QString &button, const QString &name);

    std::unique_ptr<AppFixture> mApp;
    std::unique_ptr<QTemporaryDir> mFolder;
};

void TestBankTransferWindow::initTestCase()
{
    QLocale::setDefault(QLocale(u"en_IN"_s));
}

void TestBankTransferWindow::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    // Because the settings are removed before the fixture is made, no payer or office layout is
    // set unless a test writes one.
    QFile::remove(settingsFile());
    mApp = std::make_unique<AppFixture>();
    mFolder = std::make_unique<QTemporaryDir>();
    payMarch();
}

void TestBankTransferWindow::cleanup()
{
    mApp.reset();
    mFolder.reset();
    // Removed again so that a layout or payer written by one test cannot reach the next.
    QFile::remove(settingsFile());
}

// Stores a March 2027 payment with only its final salary set; no name is given, so the names the
// window shows come from the register.
void TestBankTransferWindow::pay(const QString &id, const QString &finalSalary,
                                 const QString &leaveKind)
{
    Payment payment;
    payment.employeeId = id;
    payment.payMonth = u"2027-03"_s;
    payment.date = u"31/03/2027"_s;
    payment.leaveKind = leaveKind;
    payment.setText(Payment::Field::FinalSalary, finalSalary);
    PaymentStore::storeOne(*mApp->database, payment);
}

void TestBankTransferWindow::payMarch()
{
    // Employee 2 has an IFSC but no Bank Account, the only reason in this fixture that a payment
    // cannot be paid.
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha Rao"_s},
              {u"Bank Account"_s, u"000123456789"_s}, {u"IFSC"_s, u"SBIN0001234"_s}},
             {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Ravi Kumar"_s}, {u"IFSC"_s, u"SBIN0001234"_s}},
             {{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Meera Iyer"_s},
              {u"Bank Account"_s, u"000123456780"_s}, {u"IFSC"_s, u"HDFC0000001"_s}}});
    // The register net of March is 125000.5 + 1200 + 30000 = 156200.5; employee 3's nil unpaid
    // month adds nothing and is listed apart.
    pay(u"1"_s, u"125000.5"_s);
    pay(u"1"_s, u"1200"_s, QString::fromUtf16(Payment::arrearsLeaveKind));
    pay(u"2"_s, u"30000"_s);
    pay(u"3"_s, u"0"_s, u"unpaid"_s);
}

Screen *TestBankTransferWindow::showMarch()
{
    Screen *window = mApp->show(u"banktransfer"_s);
    // Setting the month is enough to fill the unpayable table and label; the tests read them right
    // after, with no button pressed.
    control<QDateEdit>(window, u"dtbankmonth"_s)->setDate(QDate(2027, 3, 1));
    return window;
}

QString TestBankTransferWindow::saveAs(Screen *window, const QString &button, const QString &name)
{
    const QString path = mFolder->filePath(name);
    // The file dialog double hands back the queued path; a click that never asks for a file leaves
    // the path queued.
    mApp->files.answers.enqueue(path);
    click(window, button);
    return path;
}

// The unpayable payment is listed with its amount as soon as the month is
// chosen; neither the file nor the letter is written while it is listed and
// not left out, and the message then names it and the nil payment.
void TestBankTransferWindow::listsTheUnpayableAndWritesOnlyWhenLeftOut()
{
    Screen *window = showMarch();
    auto *listed = control<QTableWidget>(window, u"tblunpayable"_s);
    // Only employee 2 is listed: employee 3's nil pay has nothing to transfer and is not counted
    // as unpayable.
    QCOMPARE(listed->rowCount(), 1);
    QStringList row;
    for (int column = 0; column < listed->columnCount(); ++column)
        row << listed->item(0, column)->text();
    QCOMPARE(row, (QStringList{u"2"_s, u"Ravi Kumar"_s, u"30,000.00"_s,
                               u"no Bank Account in the statutory details"_s}));
    QCOMPARE(control<QLabel>(window, u"lblunpayable"_s)->text(),
             u"1 payment of March 2027 cannot be paid, for 30,000.00:"_s);

    // Both the bank file and the covering letter are refused while the listed payment is not left
    // out.
    for (const QString &button : {u"btnsavebank"_s, u"btnbankletter"_s}) {
        const QString path = saveAs(window, button, u"refused"_s);
        QVERIFY2(mApp->messages.last().text.startsWith(
                     u"1 payment cannot be paid (listed), so nothing was written."_s),
                 qPrintable(mApp->messages.last().text));
        QVERIFY(!QFile::exists(path));
        // The refused click never took the queued answer, so it is cleared before the next button
        // queues its own.
        mApp->files.answers.clear();
    }
    // No save dialog was shown at all, because the refusal comes before any file is asked for.
    QVERIFY(mApp->files.saveFiltersShown.isEmpty());

    control<QCheckBox>(window, u"chkleaveout"_s)->setChecked(true);
    const QString path = saveAs(window, u"btnsavebank"_s, u"march.csv"_s);
    // The first format is CSV, so only its filter is offered.
    QCOMPARE(mApp->files.saveFiltersShown, QStringList{u"CSV file (*.csv)"_s});
    // Both of employee 1's payments are written, salary then arrears, each with two decimals;
    // employee 2 is absent.
    QCOMPARE(contentsOf(path),
             QByteArray("\xEF\xBB\xBF" "Beneficiary Name,Account Number,IFSC,Amount,Narration\r\n"
                        "Asha Rao,000123456789,SBIN0001234,125000.50,Salary March 2027\r\n"
                        "Asha Rao,000123456789,SBIN0001234,1200.00,Arrears March 2027\r\n"));
    // The message groups amounts the Indian way: 1,26,200.50 written against the register's
    // 1,56,200.50 leaves a gap of 30,000.00, exactly the left-out payment, and the nil payment is
    // named on its own line.
    QCOMPARE(mApp->messages.last().text,
             u"Wrote the bank transfer of March 2027 to %1.\n2 transfers totalling 1,26,200.50.\n"
             "The total differs from the register's net pay for the same payments, 1,56,200.50, "
             "by 30,000.00: the payments below are not in the file.\nLeft out: %2\nNothing to "
             "pay: 3 Meera Iyer (0.00): nothing to transfer"_s.arg(QDir::toNativeSeparators(path),
                                                                  leftOut));
}

// A month without payments says so; arrears only: nothing is listed, the
// total equals the register's, and the third format is the NEFT bulk layout.
void TestBankTransferWindow::writesTheArrearsAloneInTheNeftLayout()
{
    Screen *window = mApp->show(u"banktransfer"_s);
    // April 2027 has no payments at all, and the label says so instead of listing anything.
    control<QDateEdit>(window, u"dtbankmonth"_s)->setDate(QDate(2027, 4, 1));
    QCOMPARE(control<QLabel>(window, u"lblunpayable"_s)->text(),
             u"No payment of April 2027 has anything to transfer."_s);
    control<QDateEdit>(window, u"dtbankmonth"_s)->setDate(QDate(2027, 3, 1));
    // The third entry of the payments list gives the arrears alone; employee 1's 1200 has an
    // account, so nothing is listed and nothing needs leaving out.
    control<QComboBox>(window, u"cbobankpayments"_s)->setCurrentIndex(2);
    QCOMPARE(control<QTableWidget>(window, u"tblunpayable"_s)->rowCount(), 0);
    QCOMPARE(control<QLabel>(window, u"lblunpayable"_s)->text(),
             u"Every payment of March 2027 can be paid."_s);
    // The third format is NEFT; its lines end in CRLF, so after splitting on LF each line keeps a
    // trailing CR, which startsWith and contains do not mind.
    control<QComboBox>(window, u"cbobankformat"_s)->setCurrentIndex(2);
    const QString path = saveAs(window, u"btnsavebank"_s, u"neft.txt"_s);
    const QStringList lines = QString::fromUtf8(contentsOf(path)).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().startsWith(u"FILEHDR"_s), qPrintable(lines.first()));
    QVERIFY2(lines.last().contains(u"SBIN0001234,000123456789,INR,1200.00,Arrears March 2027"_s),
             qPrintable(lines.last()));
    QVERIFY2(mApp->messages.last().text.endsWith(
                 u"\n1 transfer totalling 1,200.00.\nThe total equals the register's net pay for "
                 "the same payments, 1,200.00."_s),
             qPrintable(mApp->messages.last().text));
}

void TestBankTransferWindow::offersTheOfficesLayoutOnceSet()
{
    // Without settings the window offers three formats.
    QCOMPARE(control<QComboBox>(mApp->show(u"banktransfer"_s), u"cbobankformat"_s)->count(), 3);
    // The new fixture starts with an empty database, so payMarch runs again; the settings are
    // written after the fixture is made but before the window is shown, and the window then offers
    // a fourth format.
    mApp.reset();
    mApp = std::make_unique<AppFixture>();
    payMarch();
    writeSettings("[bank]\npayerAccount=001122334455\nseparator=|\n"
                  "fields=account,amount,name\nheader=H|{payerAccount}|{count}\n");
    Screen *window = showMarch();
    auto *formats = control<QComboBox>(window, u"cbobankformat"_s);
    QCOMPARE(formats->count(), 4);
    // The fourth format is the office layout; Ravi must still be left out, because his salary is
    // among the payments.
    formats->setCurrentIndex(3);
    control<QCheckBox>(window, u"chkleaveout"_s)->setChecked(true);
    const QString path = saveAs(window, u"btnsavebank"_s, u"office.txt"_s);
    // The header's {count} is 2, Asha's two payments; with no totalLine set, nothing follows them,
    // and each line carries only account, amount and name.
    QCOMPARE(QString::fromUtf8(contentsOf(path)).split(u"\r\n"_s, Qt::SkipEmptyParts),
             (QStringList{u"H|001122334455|2"_s, u"000123456789|125000.50|Asha Rao"_s,
                          u"000123456789|1200.00|Asha Rao"_s}));
}

// The letter names the office, the account paid from, the file it goes
// with, the count and the total in figures (grouped the Indian way) and in
// words.
void TestBankTransferWindow::coveringLetterStatesTheTotalInFiguresAndWords()
{
    // The [office] section names the letter's sender; [bank] gives the name, account and IFSC to
    // be debited.
    writeSettings("[office]\nname=Sahyadri Agro Traders\naddress=12 Market Yard, Nashik\n"
                  "[bank]\npayerName=Sahyadri Agro Traders\npayerAccount=001122334455\n"
                  "payerIfsc=HDFC0000123\n");
    Screen *window = showMarch();
    control<QCheckBox>(window, u"chkleaveout"_s)->setChecked(true);
    // The CSV is written first, and the letter then names march.csv as the enclosed file.
    saveAs(window, u"btnsavebank"_s, u"march.csv"_s);
    const QString pdf = saveAs(window, u"btnbankletter"_s, u"letter.pdf"_s);
    QCOMPARE(mApp->messages.last().text,
             u"Wrote the covering letter to %1."_s.arg(QDir::toNativeSeparators(pdf)));
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    // simplified() collapses the PDF's line breaks and runs of spaces, so each phrase can be
    // matched even where it wraps across lines.
    const QString text = pages.first().simplified();
    for (const QString &expected :
         {u"Sahyadri Agro Traders 12 Market Yard, Nashik"_s,
          u"Subject: Salary transfer for March 2027"_s,
          u"Please debit our account 001122334455 (IFSC HDFC0000123"_s,
          u"Enclosed file: march.csv"_s, u"Number of transfers: 2"_s,
          u"Total amount: Rs. 1,26,200.50"_s,
          u"In words: Rupees One Lakh Twenty-Six Thousand Two Hundred and Fifty Paise Only"_s,
          u"Authorised signatory"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u"\nin: "_s + text));
    // The signatory line appears twice on the one page.
    QCOMPARE(text.count(u"Authorised signatory"_s), 2);
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestBankTransferWindow)

#include "tst_banktransferwindow.moc"
