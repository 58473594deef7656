// A payslip to be mailed: drawn as the printed one into memory and protected
// with AES-256, it opens with the employee's password alone (as the qpdf
// command reads it) and holds the text of the employee's payslip.

#include "appfixture.h"
#include "employee.h"
#include "failure.h"
#include "paydocuments.h"
#include "paymentstore.h"
#include "payslippassword.h"
#include "pdftext.h"
#include "protectedpdf.h"
#include "rowstore.h"
#include "schema.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// Outcome of one qpdf run: its exit code and its merged output text. exitCode stays -1 when the
// run never finished.
struct Qpdf
{
    int exitCode = -1;
    QString output;
};

// Runs qpdf with the given arguments and waits up to 60 seconds. A timeout or a failed start
// returns the default Qpdf, so the exit code -1 fails every `exitCode` check below.
Qpdf qpdf(const QStringList &arguments)
{
    QProcess process;
    // Merging the channels lets one readAll hold qpdf's error text, such as "invalid password",
    // which the refusal checks search for.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(u"qpdf"_s, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// The header shared by every payslip drawn here, with its third member left empty.
const PayslipHeader header{u"Sahyadri Agro"_s, u"Sahyadri Agro Traders"_s, {}};

} // namespace

class TestProtectedPayslip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnlyWithTheEmployeesPassword();
    void manyAreEachProtectedWithTheirOwn();
    void whatQpdfCannotReadIsRefused();

private:
    // March 2027's payments of Asha Rao (1) and Ravi Kumar (2), whose
    // records hold a PAN and a date of birth.
    QList<Payment> payMarch();
    // Returns an empty path when the file cannot be opened or not every byte is written, so
    // callers check the result with isEmpty.
    QString written(const QString &name, const QByteArray &bytes);
    // The text of the file's pages once the password opened it; none when
    // it did not.
    QStringList openedWith(const QString &path, const QString &password);

    std::unique_ptr<AppFixture> mApp;
    // One folder serves the whole test case, so a file written again under the same name, such as
    // opened.pdf, replaces the earlier one.
    QTemporaryDir mFiles;
};

void TestProtectedPayslip::initTestCase()
{
    // The Indian locale fixes how amounts are formatted in the page text that the checks compare,
    // e.g. "Net Pay 20,000.00".
    QLocale::setDefault(QLocale(u"en_IN"_s));
}

void TestProtectedPayslip::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    // Each test gets a new fixture, built after the backend check passes.
    mApp = std::make_unique<AppFixture>();
}

void TestProtectedPayslip::cleanup()
{
    mApp.reset();
}

QString TestProtectedPayslip::written(const QString &name, const QByteArray &bytes)
{
    const QString path = mFiles.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QList<Payment> TestProtectedPayslip::payMarch()
{
    const Database &database = *mApp->database;
    // These employee records give the password rule its PAN and date of birth.
    addRows(database, Schema::employees(),
            {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha Rao"_s}, {u"PAN"_s, u"ABCDE1234F"_s},
              {u"Date of Birth"_s, u"15/08/1990"_s}},
             {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Ravi Kumar"_s}, {u"PAN"_s, u"FGHIJ5678K"_s},
              {u"Date of Birth"_s, u"01/01/1985"_s}}});
    QList<Payment> payments;
    for (const auto &[id, name, basic] : {std::tuple{u"1"_s, u"Asha Rao"_s, u"20000"_s},
                                          std::tuple{u"2"_s, u"Ravi Kumar"_s, u"31000"_s}}) {
        Payment payment;
        payment.employeeId = id;
        payment.name = name;
        payment.payMonth = u"2027-03"_s;
        payment.date = u"31/03/2027"_s;
        // Basic, gross and final salary are all the same amount, so Asha's payslip shows Net Pay
        // 20,000.00.
        payment.setText(Payment::Field::BasicPay, basic);
        payment.setText(Payment::Field::Gross, basic);
        payment.setText(Payment::Field::FinalSalary, basic);
        // Each payment is stored before PayslipFacts reads the database in the tests.
        PaymentStore::storeOne(database, payment);
        payments << payment;
    }
    return payments;
}

QStringList TestProtectedPayslip::openedWith(const QString &path, const QString &password)
{
    const QString opened = mFiles.filePath(u"opened.pdf"_s);
    // Removing the old output first means a failed decrypt can never leave an earlier run's pages
    // to be read.
    QFile::remove(opened);
    // Any non-zero exit, including -1 for a run that did not finish, yields an empty list.
    if (qpdf({u"--password="_s + password, u"--decrypt"_s, path, opened}).exitCode != 0)
        return {};
    return pdfPages(opened);
}

void TestProtectedPayslip::opensOnlyWithTheEmployeesPassword()
{
    const QList<Payment> payments = payMarch();
    const Database &database = *mApp->database;
    RowStore employees(database, Schema::employees());
    // Row 0 is Asha Rao. The default rule turns PAN ABCDE1234F and birth date 15/08/1990 into
    // ABCDE15081990, as the next line checks.
    const PayslipPassword::Made password =
        PayslipPassword(PayslipPassword::defaultRule()).passwordOf(employeeAt(employees, 0));
    QCOMPARE(password.password, u"ABCDE15081990"_s);

    const PayslipFacts facts(database, payments);
    const QString path = written(u"protected.pdf"_s,
                                 protectedPayslip(header, payments.first(), facts,
                                                  password.password));
    QVERIFY(!path.isEmpty());

    const Qpdf shown = qpdf({u"--show-encryption"_s, u"--password=ABCDE15081990"_s, path});
    QCOMPARE(shown.exitCode, 0);
    // qpdf reports AES-256 as R = 6 with AESv3. Printing is allowed and any change is refused.
    for (const QString &line : {u"R = 6"_s, u"file encryption method: AESv3"_s,
                                u"print high resolution: allowed"_s,
                                u"modify anything: not allowed"_s})
        QVERIFY2(shown.output.contains(line), qPrintable(shown.output));

    const QString opened = mFiles.filePath(u"opened.pdf"_s);
    // There are three refusals. The right password in lower case shows that case matters. Ravi
    // Kumar's password by the same rule is refused. An empty password is refused too.
    for (const QString &wrong : {u"--password=abcde15081990"_s, u"--password=FGHIJ01011985"_s,
                                 u"--password="_s}) {
        const Qpdf refused = qpdf({wrong, u"--decrypt"_s, path, opened});
        // Exit code 2 is qpdf's error status. Each refusal must also leave no decrypted file
        // behind.
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.output.contains(u"invalid password"_s), qPrintable(refused.output));
        QVERIFY(!QFile::exists(opened));
    }

    // The payslip printed for the same payment, page for page.
    const QString printed =
        written(u"printed.pdf"_s, pdfBytes(payslipsDocument(header, {payments.first()}, facts)));
    const QStringList pages = openedWith(path, u"ABCDE15081990"_s);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages, pdfPages(printed));
    const QString text = pages.first().simplified();
    for (const QString &expected : {u"Payslip for March 2027"_s, u"Asha Rao"_s,
                                    u"PAN ABCDE1234F"_s, u"Net Pay 20,000.00"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" in:\n"_s + pages.first()));
    // Only the first payment's employee appears.
    QVERIFY(!text.contains(u"Ravi Kumar"_s));
}

void TestProtectedPayslip::manyAreEachProtectedWithTheirOwn()
{
    const QList<Payment> payments = payMarch();
    const PayslipFacts facts(*mApp->database, payments);
    const QStringList passwords{u"ABCDE15081990"_s, u"FGHIJ01011985"_s};
    QStringList paths;
    // The callback runs once per payslip. Comparing index with the count of files already written
    // requires the calls to come in order 0, then 1.
    protectedPayslips(header, payments, facts, passwords, [&](int index, const QByteArray &pdf) {
        QCOMPARE(index, paths.size());
        paths << written(u"payslip%1.pdf"_s.arg(index), pdf);
    });
    QCOMPARE(paths.size(), 2);
    for (int index = 0; index < 2; ++index) {
        const QString printed = written(
            u"printed%1.pdf"_s.arg(index),
            pdfBytes(payslipsDocument(header, {payments.at(index)}, facts)));
        QCOMPARE(openedWith(paths.at(index), passwords.at(index)), pdfPages(printed));
        // 1 - index swaps 0 and 1, so each file is also tried with the other employee's password
        // and must yield no pages.
        QVERIFY(openedWith(paths.at(index), passwords.at(1 - index)).isEmpty());
    }
}

void TestProtectedPayslip::whatQpdfCannotReadIsRefused()
{
    try {
        // These bytes have a PDF header but no objects, so qpdf cannot read them. protectedPdf
        // must throw a Failure whose explanation starts with the phrase below.
        protectedPdf("%PDF-1.4\nno objects at all", u"ABCDE15081990"_s);
        QFAIL("a PDF without objects was protected");
    } catch (const Failure &failure) {
        QVERIFY2(failure.explanation().startsWith(
                     u"The PDF could not be protected with its password ("_s),
                 qPrintable(failure.explanation()));
    }
    // A file that would open without a password is never written.
    const PagedDocument blank{{}, [](const QPaintDevice &, const QRectF &) { return 1; },
                              [](QPainter &, const QRectF &, int) {}};
    // An empty password must throw rather than produce a file that opens without one.
    QVERIFY_THROWS_EXCEPTION(Failure, protectedPdf(pdfBytes(blank), {}));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestProtectedPayslip)

#include "tst_protectedpayslip.moc"
