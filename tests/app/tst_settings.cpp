// The settings file as an office writes it with a text editor: each value is
// one text, printed as written.

#include "paydocuments.h"
#include "payslippage.h"
#include "payregister.h"
#include "pdftext.h"
#include "printing.h"
#include "schema.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

const QString readmeExample = u"Sahyadri Agro Traders Pvt. Ltd., Nashik"_s;

QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + u"/Corvane/Corvane.ini"_s;
}

void writeSettings(const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile file(settingsFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(settingsFile()));
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void valuesAreReadAsWritten_data();
    void valuesAreReadAsWritten();
    void documentsPrintTheFirmAsWritten();
};

void TestSettings::cleanup()
{
    QFile::remove(settingsFile());
}

void TestSettings::valuesAreReadAsWritten_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("read");
    const QString fallback = u"Corvane Staff Register and Payroll"_s;
    QTest::newRow("the README's example")
        << "[payslip]\ncompanyName=Sahyadri\ncompanyFullName=Sahyadri Agro Traders Pvt. Ltd., Nashik\n"_ba
        << readmeExample;
    QTest::newRow("quotes inside")
        << u"[payslip]\ncompanyFullName=Shree \"Ganesh\" Traders, 12 M.G. Road\n"_s.toUtf8()
        << u"Shree \"Ganesh\" Traders, 12 M.G. Road"_s;
    QTest::newRow("Devanagari, a Notepad mark, CRLF")
        << "\xEF\xBB\xBF[payslip]\r\ncompanyFullName=" + u"सह्याद्री ॲग्रो ट्रेडर्स, नाशिक"_s.toUtf8() + "\r\n"
        << u"सह्याद्री ॲग्रो ट्रेडर्स, नाशिक"_s;
    QTest::newRow("quoted whole, as QSettings writes it")
        << "[payslip]\ncompanyFullName = \"Sahyadri Agro Traders Pvt. Ltd., Nashik\"\n"_ba << readmeExample;
    QTest::newRow("left empty") << "[payslip]\ncompanyFullName=\n"_ba << fallback;
    QTest::newRow("in another section") << "[backup]\ncompanyFullName=x\nkeep=3\n"_ba << fallback;
    QTest::newRow("no file") << QByteArray() << fallback;
}

void TestSettings::valuesAreReadAsWritten()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, read);
    if (!file.isEmpty())
        writeSettings(file);
    QCOMPARE(settingText(u"payslip/companyFullName"_s, u"Corvane Staff Register and Payroll"_s), read);
}

// The payslip and the register head their pages with the firm.
void TestSettings::documentsPrintTheFirmAsWritten()
{
    const QString name = u"Sahyadri Agro, Nashik"_s;
    writeSettings("[payslip]\ncompanyName=Sahyadri Agro, Nashik\n"
                  "companyFullName=Sahyadri Agro Traders Pvt. Ltd., Nashik\n");
    QStringList row(Schema::payments().fields.size());
    const auto set = [&row](const QString &field, const QString &value) {
        row[Schema::payments().fieldIndex(field)] = value;
    };
    set(u"eid"_s, u"7"_s);
    set(u"ename"_s, u"Asha Rao"_s);
    set(u"final salary"_s, u"22215.6"_s);
    set(u"pay month"_s, u"2027-03"_s);
    const Payment payment = Payment::fromRow(row);
    const QTemporaryDir folder;
    const QString payslip = folder.filePath(u"payslip.pdf"_s);
    savePdf(payslipsDocument(PayslipHeader::fromSettings(), {payment}), payslip);
    const QString registerPdf = folder.filePath(u"register.pdf"_s);
    savePdf(registerDocument(PayRegister(PayslipHeader::fromSettings(), u"March 2027"_s, {payment})),
            registerPdf);
    const QString payslipText = pdfPages(payslip).join(u'\n').simplified();
    QVERIFY2(payslipText.contains(name) && payslipText.contains(readmeExample), qPrintable(payslipText));
    const QString registerText = pdfPages(registerPdf).join(u'\n').simplified();
    QVERIFY2(registerText.contains(name), qPrintable(registerText));
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
