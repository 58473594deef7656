// Form 16 Part B of a financial year from the payments stored: the year's
// figures per employee (gross with arrears, the standard deduction, other
// income declared for the year, the tax line by line, the TDS of each
// month), the PDF files, one per employee or all in one, and the Year End
// window that makes them.

#include "appfixture.h"
#include "cancelprogress.h"
#include "files.h"
#include "form16.h"
#include "paymentstore.h"
#include "pdftext.h"
#include "taxyear.h"
#include "xlsxreader.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

const QString year = u"2025-26"_s;
const QStringList months = monthsOfFinancialYear(year);

using Field = Payment::Field;

// A month's pay of so much basic pay (the rest nil), with its TDS if any.
Payment paymentOf(const QString &id, const QString &month, const QString &basic,
                  const QString &tds = {}, bool arrears = false)
{
    Payment payment;
    payment.employeeId = id;
    payment.name = u"Paid as %1"_s.arg(id);
    payment.payMonth = month;
    payment.date = u"28/03/2026"_s;
    payment.time = u"10:00:00 AM"_s;
    if (arrears)
        payment.leaveKind = QString::fromUtf16(Payment::arrearsLeaveKind);
    const std::pair<Field, QString> amounts[] = {
        {Field::BasicPay, basic}, {Field::GradePay, u"0"_s}, {Field::Hra, u"0"_s},
        {Field::Da, u"0"_s},      {Field::LeaveDeduction, u"0"_s}, {Field::Tds, tds}};
    for (const auto &[field, text] : amounts)
        payment.setText(field, text);
    return payment;
}

QString settingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s)
        .fileName();
}

} // namespace

class TestForm16 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void yearFigures_data();
    void yearFigures();
    void refusesAYearWithoutRulesOrPayments();
    void writesAFileEachOrAllInOne();
    void cancelKeepsNothingHalfWritten();
    void windowMakesForm16OfTheYearChosen();
    void windowSaves24QOfTheQuarterChosen();
    void windowCancelledWritesNothing();

private:
    void addEmployee(const QString &id, const QString &name, const Fields &details = {});
    // Asha Rao, on 15,75,000 a year with 9,100 deducted each month; Ravi,
    // without a PAN, with a leave deduction and arrears paid in March.
    void payTwoEmployees();
    void store(const Payment &payment) { PaymentStore::storeOne(*mApp->database, payment); }
    Screen *showWindow();

    std::unique_ptr<AppFixture> mApp;
    std::unique_ptr<QTemporaryDir> mFolder;
};

void TestForm16::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    mFolder = std::make_unique<QTemporaryDir>();
}

void TestForm16::cleanup()
{
    mApp.reset();
    mFolder.reset();
    QFile::remove(settingsFile());
}

void TestForm16::addEmployee(const QString &id, const QString &name, const Fields &details)
{
    addRows(*mApp->database, Schema::employees(),
            {Fields{{u"id"_s, id}, {u"Full Name"_s, name}} + details});
}

void TestForm16::payTwoEmployees()
{
    addEmployee(u"1"_s, u"Asha Rao"_s, {{u"PAN"_s, u"ABCDE1234F"_s}, {u"Designation"_s, u"Accountant"_s}});
    addEmployee(u"2"_s, u"Ravi"_s, {{u"Designation"_s, u"Clerk"_s}});
    for (const QString &month : months) {
        store(paymentOf(u"1"_s, month, u"131250"_s, u"9100"_s));
        Payment ravi = paymentOf(u"2"_s, month, u"100000"_s);
        ravi.setText(Field::GradePay, u"5000"_s);
        ravi.setText(Field::Hra, u"1000"_s);
        ravi.setText(Field::LeaveDeduction, u"1000"_s);
        store(ravi);
    }
    store(paymentOf(u"2"_s, u"2026-03"_s, u"10000"_s, {}, true));
}

// Twelve months of the same pay, arrears besides, and the declarations; the
// issue's worked examples among them.
void TestForm16::yearFigures_data()
{
    QTest::addColumn<QString>("monthly");
    QTest::addColumn<QString>("arrears");
    QTest::addColumn<QString>("otherIncome");
    QTest::addColumn<QString>("declaredFor");
    // gross, standard deduction, taxable, on slabs, rebate, relief, cess, total
    QTest::addColumn<QStringList>("figures");
    QTest::newRow("12,75,000: the rebate takes it all") << u"106250"_s << QString() << QString() << QString()
        << QStringList{u"1275000"_s, u"75000"_s, u"1200000"_s, u"60000"_s, u"60000"_s, u"0"_s, u"0"_s, u"0"_s};
    QTest::newRow("15,75,000") << u"131250"_s << QString() << QString() << QString()
        << QStringList{u"1575000"_s, u"75000"_s, u"1500000"_s, u"105000"_s, u"0"_s, u"0"_s, u"4200"_s, u"109200"_s};
    QTest::newRow("12,85,000 with arrears: marginal relief") << u"100000"_s << u"85000"_s << QString() << QString()
        << QStringList{u"1285000"_s, u"75000"_s, u"1210000"_s, u"61500"_s, u"0"_s, u"51500"_s, u"400"_s, u"10400"_s};
    QTest::newRow("other income declared for the year") << u"100000"_s << QString() << u"300000"_s << year
        << QStringList{u"1200000"_s, u"75000"_s, u"1425000"_s, u"93750"_s, u"0"_s, u"0"_s, u"3750"_s, u"97500"_s};
    QTest::newRow("other income declared for another year") << u"100000"_s << QString() << u"300000"_s << u"2026-27"_s
        << QStringList{u"1200000"_s, u"75000"_s, u"1125000"_s, u"52500"_s, u"52500"_s, u"0"_s, u"0"_s, u"0"_s};
    QTest::newRow("pay below the standard deduction") << u"5000"_s << QString() << QString() << QString()
        << QStringList{u"60000"_s, u"60000"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s};
}

void TestForm16::yearFigures()
{
    QFETCH(QString, monthly);
    QFETCH(QString, arrears);
    QFETCH(QString, otherIncome);
    QFETCH(QString, declaredFor);
    QFETCH(QStringList, figures);
    addEmployee(u"7"_s, u"Asha Rao"_s, {{u"Other Income"_s, otherIncome}, {u"Declared For"_s, declaredFor}});
    for (const QString &month : months)
        store(paymentOf(u"7"_s, month, monthly));
    if (!arrears.isEmpty())
        store(paymentOf(u"7"_s, u"2026-03"_s, arrears, {}, true));
    // Paid before and after the year: neither counts.
    store(paymentOf(u"7"_s, u"2025-03"_s, u"999999"_s));
    store(paymentOf(u"7"_s, u"2026-04"_s, u"999999"_s));
    const Returns::TaxYear made = Returns::taxYear(*mApp->database, year);
    QCOMPARE(made.assessmentYear, u"2026-27"_s);
    QCOMPARE(made.lines.size(), 1);
    const Returns::TaxYearLine &line = made.lines.first();
    const IncomeTax::YearTax &tax = line.tax;
    QCOMPARE((QStringList{line.gross.text(), line.standardDeduction.text(), tax.taxable.text(),
                          tax.onSlabs.text(), tax.rebate.text(), tax.relief.text(),
                          tax.cess.text(), tax.total.text()}),
             figures);
}

// A year without income tax rules, or no year at all, is refused; a year
// with rules and no payment has no Form 16 to write.
void TestForm16::refusesAYearWithoutRulesOrPayments()
{
    addEmployee(u"1"_s, u"Asha Rao"_s);
    store(paymentOf(u"1"_s, u"2024-06"_s, u"50000"_s));
    const auto explanation = [this](const QString &financialYear) {
        try {
            Returns::taxYear(*mApp->database, financialYear);
        } catch (const Failure &failure) {
            return failure.explanation();
        }
        return u"(none)"_s;
    };
    QVERIFY2(explanation(u"2024-25"_s).startsWith(u"No income tax rules are in force for 2024-25"_s),
             qPrintable(explanation(u"2024-25"_s)));
    QCOMPARE(explanation(u"2025"_s), u"\"2025\" is no financial year: give it as YYYY-YY, such as 2025-26."_s);
    const Returns::TaxYear unpaid = Returns::taxYear(*mApp->database, u"2026-27"_s);
    QVERIFY(unpaid.lines.isEmpty());
    QVERIFY_THROWS_EXCEPTION(Failure, Returns::writeForm16(unpaid, {}, mFolder->path(), false));
    QCOMPARE(QDir(mFolder->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A file each, named by id, PAN and year, or every employee a page of one
// file; the page states the employer, the employee, the years, the tax line
// by line and each month's TDS.
void TestForm16::writesAFileEachOrAllInOne()
{
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile settings(settingsFile());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[office]\nname=Sahyadri Agro Traders\naddress=12 Market Yard, Nashik\n");
    settings.close();
    payTwoEmployees();
    const Returns::TaxYear made = Returns::taxYear(*mApp->database, year);
    const QStringList written = Returns::writeForm16(made, officeDetails(), mFolder->path(), false);
    QCOMPARE(QDir(mFolder->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"Form16_1_ABCDE1234F_2025-26.pdf"_s, u"Form16_2_NOPAN_2025-26.pdf"_s}));
    QCOMPARE(written.size(), 2);

    const QStringList asha = pdfPages(written.first());
    QCOMPARE(asha.size(), 1);
    const QString page = asha.first().simplified();
    for (const QString &expected :
         {u"Employer Sahyadri Agro Traders"_s, u"Address 12 Market Yard, Nashik"_s,
          u"Employee Asha Rao"_s, u"PAN ABCDE1234F"_s, u"Designation Accountant"_s,
          u"Financial year 2025-26"_s, u"Assessment year 2026-27"_s,
          u"Gross salary 15,75,000.00"_s, u"Less: standard deduction 75,000.00"_s,
          u"Taxable income 15,00,000.00"_s, u"Tax on total income 1,05,000.00"_s,
          u"Rebate under section 87A 0.00"_s, u"Marginal relief 0.00"_s,
          u"Health and education cess 4,200.00"_s, u"Tax payable 1,09,200.00"_s,
          u"April 2025 9,100.00"_s, u"September 2025 9,100.00"_s, u"March 2026 9,100.00"_s,
          u"Total tax deducted 1,09,200.00"_s})
        QVERIFY2(page.contains(expected), qPrintable(expected + u" in "_s + page));
    QCOMPARE(page.count(u" 9,100.00"_s), 12);

    const QString all = mFolder->filePath(u"all.pdf"_s);
    QCOMPARE(Returns::writeForm16(made, officeDetails(), all, true), QStringList{all});
    const QStringList pages = pdfPages(all);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages.first().simplified().contains(u"PAN ABCDE1234F"_s));
    // Basic, grade pay and HRA less the leave deduction, and the arrears:
    // within the rebate.
    const QString ravi = pages.at(1).simplified();
    for (const QString &expected :
         {u"Employee Ravi"_s, u"PAN Not given"_s, u"Gross salary 12,70,000.00"_s,
          u"Taxable income 11,95,000.00"_s, u"Rebate under section 87A 59,500.00"_s,
          u"Tax payable 0.00"_s, u"Total tax deducted 0.00"_s})
        QVERIFY2(ravi.contains(expected), qPrintable(expected + u" in "_s + ravi));
}

// A cancel during the batch: in one file, nothing is written and an earlier
// file of the name stays; a file each, a cancel while the pages are drawn
// writes none, and one while they are written leaves those complete whole
// and nothing else in the folder.
void TestForm16::cancelKeepsNothingHalfWritten()
{
    payTwoEmployees();
    const Returns::TaxYear made = Returns::taxYear(*mApp->database, year);
    struct Cancelled {};
    const auto cancelAt = [](int step) {
        return [step](int done, int) {
            if (done >= step)
                throw Cancelled();
        };
    };
    const QString all = mFolder->filePath(u"all.pdf"_s);
    {
        QFile earlier(all);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    }
    QVERIFY_THROWS_EXCEPTION(Cancelled, Returns::writeForm16(made, {}, all, true, cancelAt(1)));
    QCOMPARE(contentsOf(all), QByteArray("earlier"));
    QVERIFY(QFile::remove(all));

    // Two pages drawn, then two files written: four steps.
    QVERIFY_THROWS_EXCEPTION(Cancelled, Returns::writeForm16(made, {}, mFolder->path(), false,
                                                             cancelAt(1)));
    QCOMPARE(QDir(mFolder->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY_THROWS_EXCEPTION(Cancelled, Returns::writeForm16(made, {}, mFolder->path(), false,
                                                             cancelAt(3)));
    const QStringList kept = QDir(mFolder->path()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(kept.size() <= 2);
    for (const QString &file : kept) {
        QVERIFY2(file.startsWith(u"Form16_"_s), qPrintable(file));
        QCOMPARE(pdfPages(mFolder->filePath(file)).size(), 1);
    }
}

Screen *TestForm16::showWindow()
{
    mApp->clock.set(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
    return mApp->show(u"yearend"_s);
}

// The window offers the year running and the one before; a year without
// payments asks for no file; one file or a file each into a folder.
void TestForm16::windowMakesForm16OfTheYearChosen()
{
    payTwoEmployees();
    Screen *window = showWindow();
    auto *years = control<QComboBox>(window, u"cboyear"_s);
    QCOMPARE(years->count(), 2);
    QCOMPARE(years->itemText(0), u"2026-27"_s);
    QCOMPARE(years->currentText(), year);

    years->setCurrentIndex(0);
    click(window, u"btnform16"_s);
    QCOMPARE(mApp->messages.last().text,
             u"No employee was paid in 2026-27: there is no Form 16 to make."_s);
    QVERIFY(mApp->files.foldersAsked.isEmpty() && mApp->files.saveFiltersShown.isEmpty());

    years->setCurrentIndex(1);
    control<QRadioButton>(window, u"optform16onefile"_s)->setChecked(true);
    const QString all = mFolder->filePath(u"all.pdf"_s);
    mApp->files.answers.enqueue(all);
    click(window, u"btnform16"_s);
    QCOMPARE(mApp->files.saveFiltersShown, QStringList{u"PDF file (*.pdf)"_s});
    QCOMPARE(mApp->messages.last().text, u"Wrote Form 16 of 2025-26 for 2 employees to %1."_s.arg(all));
    QCOMPARE(pdfPages(all).size(), 2);

    control<QRadioButton>(window, u"optform16folder"_s)->setChecked(true);
    const QString folder = mFolder->filePath(u"each"_s);
    QVERIFY(QDir().mkpath(folder));
    mApp->files.answers.enqueue(folder);
    click(window, u"btnform16"_s);
    QCOMPARE(mApp->files.foldersAsked.size(), 1);
    QCOMPARE(mApp->messages.last().text,
             u"Wrote Form 16 of 2025-26 for 2 employees into %1, a file each."_s.arg(folder));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"Form16_1_ABCDE1234F_2025-26.pdf"_s, u"Form16_2_NOPAN_2025-26.pdf"_s}));
}

// The quarter chosen is written as a workbook and its summary told; the
// employee without a PAN is named.
void TestForm16::windowSaves24QOfTheQuarterChosen()
{
    payTwoEmployees();
    Screen *window = showWindow();
    control<QComboBox>(window, u"cboquarter"_s)->setCurrentIndex(3);
    const QString path = mFolder->filePath(u"q4.xlsx"_s);
    mApp->files.answers.enqueue(path);
    click(window, u"btn24q"_s);
    QCOMPARE(mApp->files.saveFiltersShown, QStringList{u"Excel workbook (*.xlsx)"_s});
    const QString told = mApp->messages.last().text;
    QVERIFY2(told.startsWith(u"Wrote the 24Q data of 2025-26, quarter 4"_s), qPrintable(told));
    QVERIFY2(told.contains(u"Without a PAN, listed first: 2 Ravi"_s), qPrintable(told));
    const std::optional<XlsxSheet> sheet = readXlsx(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->sheetNames, (QStringList{u"Deductees"_s, u"Salary Details"_s}));
}

// Cancel of the progress writes nothing and tells nothing.
void TestForm16::windowCancelledWritesNothing()
{
    payTwoEmployees();
    Screen *window = showWindow();
    control<QRadioButton>(window, u"optform16onefile"_s)->setChecked(true);
    const QString all = mFolder->filePath(u"all.pdf"_s);
    mApp->files.answers.enqueue(all);
    const qsizetype messages = mApp->messages.shown.size();
    CancelProgress cancel(window);
    click(window, u"btnform16"_s);
    QVERIFY(cancel.pressed());
    QCOMPARE(mApp->messages.shown.size(), messages);
    QCOMPARE(QDir(mFolder->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestForm16)
#include "tst_form16.moc"
