// Employees brought in from CSV: files as spreadsheets save them, every row
// checked before anything is stored, the history, the round trip through our
// own export, and the Import window with its preview.

#include "appfixture.h"
#include "changehistory.h"
#include "rowexport.h"
#include "csvinput.h"
#include "datacontrol.h"
#include "dates.h"
#include "employeeimport.h"
#include "failure.h"
#include "longwork.h"
#include "payrun.h"
#include "rights.h"
#include "xlsxreader.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTimer>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// Renders a table as one string: the header joined with |, then each record as its line number, a
// colon and its fields. One comparison then covers header, fields and the file line each record
// starts on.
QString joined(const CsvTable &table)
{
    QStringList lines{table.header.join(u'|')};
    for (const CsvTable::Record &record : table.records)
        lines << QString::number(record.line) + u':' + record.fields.texts().join(u'|');
    return lines.join(u'\n');
}

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    // WriteBom puts a byte order mark in front, so the reader can tell UTF-16LE from UTF-16BE.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// The CSV a spreadsheet saves from a workbook's cells (as openpyxl reads
// them) as it shows them: texts as they are, amounts with their two
// decimals, dates in the style of its locale; as Excel's "Unicode Text"
// (UTF-16, tabs) where asked.
QByteArray savedAsCsv(const XlsxSheet &sheet, const QString &dateStyle, bool unicodeText)
{
    // Unicode Text separates with tabs, CSV with commas.
    const QChar separator = unicodeText ? u'\t' : u',';
    QString csv;
    for (const QStringList &row : sheet.rows) {
        QStringList fields;
        for (const QString &cell : row) {
            QString shown = cell;
            // Cells arrive as descriptions carrying a kind prefix. Text keeps what follows the
            // prefix. A number keeps its first word, and gets two decimals when the cell ends in
            // as 0.00: number 25000.5 as 0.00 becomes 25000.50. Any other cell passes through
            // unchanged.
            if (cell.startsWith(u"text "_s)) {
                shown = cell.sliced(5);
            } else if (cell.startsWith(u"number "_s)) {
                shown = cell.sliced(7).section(u' ', 0, 0);
                if (cell.endsWith(u" as 0.00"_s))
                    shown = QString::number(shown.toDouble(), 'f', 2);
            } else if (cell.startsWith(u"date "_s)) {
                // Ten characters after the prefix hold the ISO date. For example, date 1990-03-05
                // as dd/mm/yyyy gives 1990-03-05, and then 05-03-1990 in style dd-MM-yyyy.
                shown = QDate::fromString(cell.sliced(5, 10), Qt::ISODate).toString(dateStyle);
            }
            // Quoting as spreadsheets do. A field holding the separator, a quote or a line feed is
            // wrapped in quotes, with inner quotes doubled: 12 "A" becomes "12 ""A""".
            if (shown.contains(separator) || shown.contains(u'"') || shown.contains(u'\n'))
                shown = u'"' + QString(shown).replace(u"\""_s, u"\"\""_s) + u'"';
            fields << shown;
        }
        // Each row ends in CRLF, as spreadsheets write it.
        csv += fields.join(separator) + u"\r\n"_s;
    }
    // Unicode Text is UTF-16LE with its byte order mark; CSV is UTF-8 without one.
    return unicodeText ? utf16(csv, QStringConverter::Utf16LE) : csv.toUtf8();
}

// Seven columns shared by several tests. A row must have seven fields to match, and the last row
// of everyWrongRowIsListedAndNothingStored breaks that rule on purpose.
const QString header = u"id,Full Name,Gender,Designation,Salary (Basic Pay),Contact Number,"
                       "Date of Birth"_s;

} // namespace

class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatSpreadsheetsSave_data();
    void readsWhatSpreadsheetsSave();
    void unterminatedQuoteNamesItsLine();
    void readsLargeFilesAsWhole_data();
    void readsLargeFilesAsWhole();
    void readsNothingButUnicode();
    void readsDatesAsTheLocaleWritesThem_data();
    void readsDatesAsTheLocaleWritesThem();

    void init();
    void cleanup();
    void everyWrongRowIsListedAndNothingStored();
    void valuesAreCheckedAndStoredAsTheMainScreenStoresThem_data();
    void valuesAreCheckedAndStoredAsTheMainScreenStoresThem();
    void aHundredWrongRowsAreListedThenCounted();
    void aHundredProblemsOfOneRowAreListedThenCounted();
    void hiddenCharactersIdsAndLongNamesAreRefused_data();
    void hiddenCharactersIdsAndLongNamesAreRefused();
    void largeFilesAreCheckedInLineOrder();
    void passingFileIsStoredWithHistory();
    void aRoleWithoutTheRightImportsNothing();
    void exportImportsBackIdentically();
    void workbookSavedAsCsvBySpreadsheetsImportsBack_data();
    void workbookSavedAsCsvBySpreadsheetsImportsBack();
    void sameDatabaseGivesSameFilesAndPayInEveryLocale();
    void importWindowPreviewsThenImports();
    void cancelledImportStoresNothing();

private:
    QString fileWith(const QString &text);
    EmployeeImport::Plan checked(const QString &text);
    void addEveryKindOfValue();
    void importsAsStored(const CsvTable &file, const QStringList &stored);

    std::unique_ptr<AppFixture> mApp;
    QTemporaryDir mFiles;
};

void TestImport::readsWhatSpreadsheetsSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("read");
    // A Devanagari name checks that non-Latin text comes through every encoding intact.
    const QString plain = u"id,Full Name\r\n7,Asha Rao\r\n8,राम कुमार\r\n"_s;
    const QString expected = u"id|Full Name\n2:7|Asha Rao\n3:8|राम कुमार"_s;
    QTest::newRow("UTF-8 with a mark, CRLF") << QByteArray("\xEF\xBB\xBF" + plain.toUtf8()) << expected;
    QTest::newRow("UTF-8, LF") << QString(plain).replace(u"\r\n"_s, u"\n"_s).toUtf8() << expected;
    QTest::newRow("UTF-16LE") << utf16(plain, QStringConverter::Utf16LE) << expected;
    QTest::newRow("UTF-16BE") << utf16(plain, QStringConverter::Utf16BE) << expected;
    // With tabs as separators, the comma in Rao, Asha is data, and a tab inside quotes stays in
    // the field.
    QTest::newRow("Unicode Text: UTF-16LE, tabs")
        << utf16(u"id\tFull Name\r\n7\tRao, Asha\r\n8\t\"Ravi\tKumar\"\r\n"_s, QStringConverter::Utf16LE)
        << u"id|Full Name\n2:7|Rao, Asha\n3:8|Ravi\tKumar"_s;
    // The semicolon header sets the separator, so the comma after Rao is data.
    QTest::newRow("semicolons, a comma inside")
        << u"id;Full Name\n7;Rao, Asha\n"_s.toUtf8() << u"id|Full Name\n2:7|Rao, Asha"_s;
    QTest::newRow("quotes, line breaks, empty lines")
        << u"id,Address\n\n7,\"12 \"\"A\"\" Road,\nPune\"\n8,x\n"_s.toUtf8()
        << u"id|Address\n3:7|12 \"A\" Road,\nPune\n5:8|x"_s;
    // The apostrophe is taken off before = and -, and kept before T and 5.
    QTest::newRow("the export's apostrophe taken off")
        << u"id,Full Name,Salary (Basic Pay)\n7,'=HYPERLINK(1),'-120\n8,'Tis,'5\n"_s.toUtf8()
        << u"id|Full Name|Salary (Basic Pay)\n2:7|=HYPERLINK(1)|-120\n3:8|'Tis|'5"_s;
    // The apostrophe is also taken off inside a quoted field and ahead of non-Latin text, after
    // the doubled quotes are undone.
    QTest::newRow("quoted, not Latin, the apostrophe taken off")
        << u"id,Full Name\n7,\"'=राम, \"\"कुमार\"\"\"\n"_s.toUtf8() << u"id|Full Name\n2:7|=राम, \"कुमार\""_s;
}

void TestImport::readsWhatSpreadsheetsSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, read);
    QCOMPARE(joined(readCsvTable(bytes)), read);
}

// Large files are read in two halves at once; a stray quote in an unquoted
// field must not make the halves meet inside a quoted line break.
void TestImport::readsLargeFilesAsWhole_data()
{
    QTest::addColumn<QString>("firstName");
    QTest::newRow("quotes only in quoted fields") << u"Asha"_s;
    // A lone quote in the middle of an unquoted name on the first data row.
    QTest::newRow("a stray quote in the first row") << u"Asha 5\"2"_s;
}

void TestImport::readsLargeFilesAsWhole()
{
    QFETCH(QString, firstName);
    QString csv = u"id,Full Name,Address\n"_s;
    QString expected = u"id|Full Name|Address"_s;
    int line = 2;
    for (int id = 1; id <= 15000; ++id) {
        const QString name = id == 1 ? firstName : u"राम कुमार %1"_s.arg(id);
        const QString address = u"Flat %1, \"Sai\" Apartments,\nNear the old temple road, Pune 411%2"_s.arg(id).arg(id % 1000);
        // The quotes around Sai are doubled inside the quoted address, while the expected text
        // keeps them single.
        csv += u"%1,%2,\"%3\"\n"_s.arg(id).arg(name, QString(address).replace(u"\""_s, u"\"\""_s));
        expected += u"\n%1:%2|%3|%4"_s.arg(line).arg(id).arg(name, address);
        line += 2;
    }
    // The input must be over 1 << 20 = 1,048,576 bytes, so the test really is reading a large
    // file.
    QVERIFY(csv.toUtf8().size() > 1 << 20);
    QCOMPARE(joined(readCsvTable(csv.toUtf8())), expected);
}

void TestImport::unterminatedQuoteNamesItsLine()
{
    try {
        readCsvTable("id,Full Name\n7,Asha\n8,\"Ravi\n9,Mohan\n");
        QFAIL("an unterminated quote was read");
    } catch (const Failure &failure) {
        QCOMPARE(failure.explanation(), u"Line 3: a quoted field has no closing quote."_s);
    }
}

void TestImport::readsNothingButUnicode()
{
    // Both byte strings hold the single byte \xE9, which is not valid UTF-8 text: once unquoted
    // and once quoted. Each must be refused with a message naming CSV UTF-8.
    for (const QByteArray &bytes : {QByteArray("id,Full Name\n7,Andr\xE9\n"),
                                    QByteArray("id,Full Name\n7,\"Andr\xE9\"\n")}) {
        try {
            readCsvTable(bytes);
            QFAIL("Latin-1 text was read as UTF-8");
        } catch (const Failure &failure) {
            QVERIFY(failure.explanation().contains(u"CSV UTF-8"_s));
        }
    }
}

// The import reads and stores dates as the main screen does through the
// locale, only faster: both must agree to the letter.
void TestImport::readsDatesAsTheLocaleWritesThem_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    for (const QString &locale : {u"C"_s, u"en_IN"_s, u"en_US"_s, u"mr_IN"_s, u"de_DE"_s, u"fr_FR"_s}) {
        QString shortFormat = QLocale(locale).dateFormat(QLocale::ShortFormat);
        // A short format with a two-digit year is widened: a format like M/d/yy becomes M/d/yyyy,
        // so each row checks full years.
        if (!shortFormat.contains(u"yyyy"_s))
            shortFormat.replace(u"yy"_s, u"yyyy"_s);
        QStringList formats{shortFormat, u"d MMM yyyy"_s, u"yyyy-MM-dd"_s, u"dd MMMM yyyy"_s};
        // When the locale's short form equals one of the fixed formats, only one row is added for
        // it.
        formats.removeDuplicates();
        for (const QString &format : std::as_const(formats))
            QTest::addRow("%s %s", qPrintable(locale), qPrintable(format)) << locale << format;
    }
}

void TestImport::readsDatesAsTheLocaleWritesThem()
{
    QFETCH(QString, locale);
    QFETCH(QString, format);
    const QLocale system(locale);
    const DateFormat dates(format, system);
    // A first day of a year, a leap day and a last day of a year. Each is written as the locale
    // writes it and must read back to the same date.
    for (const QDate &date : {QDate(1990, 1, 1), QDate(2024, 2, 29), QDate(2026, 12, 31)}) {
        const QString written = system.toString(date, format);
        QCOMPARE(dates.write(date), written);
        QCOMPARE(dates.read(written), std::optional<QDate>(date));
    }
    // A day that does not exist reads as no date rather than a shifted one.
    QCOMPARE(dates.read(u"31/02/2026"_s), std::nullopt);
}

void TestImport::init()
{
    // Test functions whose names start with reads or unterminated only parse bytes, so they get no
    // fixture or database.
    if (QString::fromLatin1(QTest::currentTestFunction()).startsWith(u"reads"_s)
        || QString::fromLatin1(QTest::currentTestFunction()).startsWith(u"unterminated"_s))
        return;
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    // The default locale is en_GB for every test with a fixture; the locale test changes it inside
    // its own loop.
    QLocale::setDefault(QLocale(u"en_GB"_s));
    mApp = std::make_unique<AppFixture>();
    // Employee 1 is stored before any file is checked, so id 1 in a file is refused as taken and
    // rows from the database include it.
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha Rao"_s}, {u"Attendance"_s, u"0"_s}}});
}

void TestImport::cleanup()
{
    mApp.reset();
}

QString TestImport::fileWith(const QString &text)
{
    const QString path = mFiles.filePath(u"staff.csv"_s);
    QFile file(path);
    // qFatal ends the run, since a test cannot go on without its file.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

EmployeeImport::Plan TestImport::checked(const QString &text)
{
    // Only checks the file against the database; nothing is stored.
    return EmployeeImport::check(readCsvTable(text.toUtf8()), *mApp->database);
}

// Each check of the main screen's registration, a wrong row each; one
// right row among them is not stored either.
void TestImport::everyWrongRowIsListedAndNothingStored()
{
    const QString rows = header + u"\n"_s
        u"2,Ravi,Male,Clerk,20000,0987654321,15/12/1990\n"
        u"1,Mohan,,,,,\n"
        u"2,Sita,,,,,\n"
        u"x3,Gita,,,,,\n"
        u"4,,,,,,\n"
        u"5,Anil,male,,,,\n"
        u"6,Raj,,Astronaut,,,\n"
        u"7,Uma,,,-5000,,\n"
        u"8,Om,,,,98-76,\n"
        u"9,Veer,,,,,31/02/1990\n"
        u"10,Too,many,fields,,,,\n"_s;
    const EmployeeImport::Plan plan = checked(rows);
    // One problem per wrong row, in line order. Id 1 clashes with the stored employee, and id 2
    // with Ravi's earlier row.
    QCOMPARE(EmployeeImport::problemLines(plan.problems),
             (QStringList{
                 u"Line 3, id: 1 is the id of an employee already, or of an earlier row"_s,
                 u"Line 4, id: 2 is the id of an employee already, or of an earlier row"_s,
                 u"Line 5, id: \"x3\" is not a whole number the register takes"_s,
                 u"Line 6, Full Name: no name is given"_s,
                 u"Line 7, Gender: \"male\" is not one of Male, Female, Other"_s,
                 u"Line 8, Designation: \"Astronaut\" is no designation of the register"_s,
                 u"Line 9, Salary (Basic Pay): \"-5000\" is a negative amount; pay is 0 or more"_s,
                 u"Line 10, Contact Number: \"98-76\" is not only digits"_s,
                 u"Line 11, Date of Birth: \"31/02/1990\" is no date (dd/mm/yyyy, dd-mm-yyyy, "
                 "dd.mm.yyyy or yyyy-mm-dd)"_s,
                 u"Line 12: 8 fields where the header has 7"_s}));

    QCOMPARE(EmployeeImport::problemLines(checked(u"ID,full name,Shoe Size\n2,Ravi,9\n"_s).problems),
             QStringList{u"Line 1, Shoe Size: the register has no such column"_s});
    // The missing Full Name column is reported on the header line.
    QCOMPARE(EmployeeImport::problemLines(checked(u"id,Designation\n2,Clerk\n"_s).problems),
             QStringList{u"Line 1, Full Name: the column is missing"_s});
    // A grade pay other than the designation's is refused, naming the designation and its grade
    // pay.
    QCOMPARE(EmployeeImport::problemLines(
                 checked(u"id,Full Name,Designation,Grade Pay\n2,Ravi,Clerk,1800\n"_s).problems),
             QStringList{u"Line 2, Grade Pay: \"1800\" is not that of Clerk (1000)"_s});

    const QString path = fileWith(rows);
    const QStringList before = storedRows(*mApp->database, Schema::employees());
    mApp->files.answers.enqueue(path);
    Screen *import = mApp->show(u"importcsv"_s);
    click(import, u"btnchoosefile"_s);
    // The Import window shows the same problems and keeps Import disabled.
    QVERIFY(!control<QPushButton>(import, u"btnimport"_s)->isEnabled());
    const QString shown = control<QPlainTextEdit>(import, u"importproblems"_s)->toPlainText();
    QVERIFY(shown.contains(u"Line 12: 8 fields where the header has 7"_s));
    QVERIFY(shown.contains(u"Line 9, Salary (Basic Pay): \"-5000\" is a negative amount"_s));
    // The database holds what it held before the file was chosen.
    QCOMPARE(storedRows(*mApp->database, Schema::employees()), before);
}

// Each value as a spreadsheet may save it: stored in the one form the main
// screen stores, or refused as the main screen refuses it.
void TestImport::valuesAreCheckedAndStoredAsTheMainScreenStoresThem_data()
{
    QTest::addColumn<QString>("designation");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");  // or the problem
    const QString birth = u"Date of Birth"_s;
    // Five spellings of 5 March 1990, including 5-3-1990 without leading zeros, all stored as
    // 05/03/1990.
    for (const QString &date : {u"05/03/1990"_s, u"05-03-1990"_s, u"05.03.1990"_s, u"1990-03-05"_s,
                                u"5-3-1990"_s})
        QTest::addRow("date %s", qPrintable(date)) << QString() << birth << date << u"05/03/1990"_s;
    const QString noDate = u"is no date (dd/mm/yyyy, dd-mm-yyyy, dd.mm.yyyy or yyyy-mm-dd)"_s;
    // 31 February is refused, and so is the named month-first form.
    QTest::newRow("no such day") << QString() << birth << u"31.02.1990"_s << u"\"31.02.1990\" "_s + noDate;
    QTest::newRow("month first, named") << QString() << birth << u"March 5, 1990"_s
                                        << u"\"March 5, 1990\" "_s + noDate;
    const QString salary = u"Salary (Basic Pay)"_s;
    // Amounts are stored without trailing zeros: 25000.50 becomes 25000.5. Comma grouping is
    // dropped, as the next row shows.
    QTest::newRow("two decimals") << QString() << salary << u"25000.50"_s << u"25000.5"_s;
    QTest::newRow("Indian grouping") << QString() << salary << u"25,000.50"_s << u"25000.5"_s;
    QTest::newRow("zero") << QString() << salary << u"0"_s << u"0"_s;
    QTest::newRow("negative pay") << QString() << salary << u"-5000"_s
                                  << u"\"-5000\" is a negative amount; pay is 0 or more"_s;
    // A space is not taken as grouping, so 20 000 is no amount at all.
    QTest::newRow("no amount") << QString() << salary << u"20 000"_s << u"\"20 000\" is not an amount"_s;
    // 1000.00 is Clerk's grade pay 1000 written as an amount, and is stored as 1000.
    QTest::newRow("grade pay as an amount") << u"Clerk"_s << u"Grade Pay"_s << u"1000.00"_s << u"1000"_s;
    QTest::newRow("grade pay of another") << u"Clerk"_s << u"Grade Pay"_s << u"1800"_s
                                          << u"\"1800\" is not that of Clerk (1000)"_s;
    QTest::newRow("negative grade pay") << QString() << u"Grade Pay"_s << u"-1000"_s
                                        << u"\"-1000\" is a negative amount; pay is 0 or more"_s;
    QTest::newRow("age") << QString() << u"Age"_s << u"34"_s << u"34"_s;
    QTest::newRow("age in letters") << QString() << u"Age"_s << u"abc"_s
                                    << u"\"abc\" is not an age in whole years from 0 to 150"_s;
    QTest::newRow("negative age") << QString() << u"Age"_s << u"-3"_s
                                  << u"\"-3\" is not an age in whole years from 0 to 150"_s;
    QTest::newRow("attendance") << QString() << u"Attendance"_s << u"12"_s << u"12"_s;
    // Empty attendance is stored as 0.
    QTest::newRow("attendance left empty") << QString() << u"Attendance"_s << u""_s << u"0"_s;
    QTest::newRow("attendance in letters") << QString() << u"Attendance"_s << u"abc"_s
                                           << u"\"abc\" is not a count of days from 0 to 32767"_s;
    // 32768 is one past 32767, the largest value a signed 16-bit count holds.
    QTest::newRow("attendance past the count") << QString() << u"Attendance"_s << u"32768"_s
                                               << u"\"32768\" is not a count of days from 0 to 32767"_s;
}

void TestImport::valuesAreCheckedAndStoredAsTheMainScreenStoresThem()
{
    QFETCH(QString, designation);
    QFETCH(QString, column);
    QFETCH(QString, given);
    QFETCH(QString, stored);
    // The value is quoted so texts like 25,000.50 stay one field. The designation column is
    // present even when empty, so the grade pay check has a designation to compare with.
    const EmployeeImport::Plan plan = checked(
        u"id,Full Name,Designation,\"%1\"\n2,Ravi,%2,\"%3\"\n"_s.arg(column, designation, given));
    const QStringList problems = EmployeeImport::problemLines(plan.problems);
    if (stored.startsWith(u'"'))
        QCOMPARE(problems, QStringList{u"Line 2, %1: %2"_s.arg(column, stored)});
    else
        QCOMPARE(plan.rows.at(0).text(Schema::employees().fieldIndex(column)), stored);
}

void TestImport::aHundredWrongRowsAreListedThenCounted()
{
    QString rows = u"id,Full Name\n"_s;
    // 130 rows, each with the id x.
    for (int row = 0; row < 130; ++row)
        rows += u"x,Person\n"_s;
    const QStringList lines = EmployeeImport::problemLines(checked(rows).problems);
    QCOMPARE(lines.size(), 101);
    QCOMPARE(lines.at(99), u"Line 101, id: \"x\" is not a whole number the register takes"_s);
    // 130 - 100 = 30 wrong rows are counted rather than listed.
    QCOMPARE(lines.last(), u"and 30 more wrong rows"_s);
}

// Large files are checked in two halves at once: an id is still refused when
// an earlier row in the other half has it, and problems come in line order.
// A header of a thousand columns the register lacks: the list stays short.
void TestImport::aHundredProblemsOfOneRowAreListedThenCounted()
{
    QString header = u"id,Full Name"_s;
    // 1000 unknown columns, each a problem of the header line. 100 are listed and 1000 - 100 = 900
    // are counted, as problems rather than rows, since all belong to one line.
    for (int column = 0; column < 1000; ++column)
        header += u",extra%1"_s.arg(column);
    const QStringList lines = EmployeeImport::problemLines(checked(header + u"\n"_s).problems);
    QCOMPARE(lines.size(), 101);
    QCOMPARE(lines.last(), u"and 900 more problems"_s);
}

void TestImport::hiddenCharactersIdsAndLongNamesAreRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("problem"); // empty: taken
    // The message names the character as U+ followed by four hex digits.
    const QString hidden = u"holds the character U+%1 (a control character, an escape sequence "
                           "or a bidi override), which no text may hold"_s;
    const QString name = u"Full Name"_s;
    QTest::newRow("NUL in a name") << name << u"Asha\u0000Rao"_s << hidden.arg(u"0000"_s);
    QTest::newRow("escape sequence") << name << u"\u001b[31mAsha"_s << hidden.arg(u"001B"_s);
    QTest::newRow("CSI of eight bits") << name << u"\u009b31mAsha"_s << hidden.arg(u"009B"_s);
    QTest::newRow("bidi override") << name << u"Asha\u202eoaR"_s << hidden.arg(u"202E"_s);
    QTest::newRow("bidi isolate") << u"Castsub"_s << u"\u2067Clerk"_s << hidden.arg(u"2067"_s);
    // A line feed is refused in a name, while a tab is taken in a name and CRLF is taken in an
    // address.
    QTest::newRow("line break in a name") << name << u"Asha\nRao"_s << hidden.arg(u"000A"_s);
    QTest::newRow("tab in a name") << name << u"Asha\tRao"_s << QString();
    QTest::newRow("lines of an address") << u"Address"_s << u"1 Main Rd\r\nPune"_s << QString();
    // The zero-width joiner U+200D inside a Devanagari letter is taken.
    QTest::newRow("Devanagari with its joiners") << name << u"क्\u200dष राव"_s << QString();
    // 200 Devanagari letters are taken. Each takes three bytes in UTF-8, so the limit counts
    // characters, not bytes; 201 letters are refused.
    QTest::newRow("longest name") << name << QString(200, u'आ') << QString();
    QTest::newRow("name too long") << name << QString(201, u'a')
                                   << u"the name is longer than 200 characters"_s;
    const QString notId = u"\"%1\" is not a whole number the register takes"_s;
    QTest::newRow("id 0") << u"id"_s << u"0"_s << notId.arg(u"0"_s);
    QTest::newRow("negative id") << u"id"_s << u"-5"_s << notId.arg(u"-5"_s);
    // 2^63 is one past the largest id taken, 9223372036854775807.
    QTest::newRow("id past 2^63-1") << u"id"_s << u"9223372036854775808"_s
                                    << notId.arg(u"9223372036854775808"_s);
    QTest::newRow("id 2^63-1") << u"id"_s << u"9223372036854775807"_s << QString();
}

// What would hide or reorder a text on the screen, in a terminal or a
// document is refused in any field, naming the line and the field.
void TestImport::hiddenCharactersIdsAndLongNamesAreRefused()
{
    QFETCH(QString, column);
    QFETCH(QString, given);
    QFETCH(QString, problem);
    QString quoted = given;
    // Inner quotes are doubled so the value can sit in a quoted field.
    quoted.replace(u'"', u"\"\""_s);
    QString csv = u"id,Full Name,\"%1\"\n2,Ravi,\"%2\"\n"_s.arg(column, quoted);
    // For id and Full Name the column is already in the header, so the file has two columns
    // instead of a repeated third one. The id stays unquoted.
    if (column == u"id")
        csv = u"id,Full Name\n%1,Ravi\n"_s.arg(given);
    else if (column == u"Full Name")
        csv = u"id,Full Name\n2,\"%1\"\n"_s.arg(quoted);
    const QStringList lines = EmployeeImport::problemLines(checked(csv).problems);
    if (problem.isEmpty())
        QCOMPARE(lines, QStringList());
    else
        QCOMPARE(lines, QStringList{u"Line 2, %1: %2"_s.arg(column, problem)});
}

void TestImport::largeFilesAreCheckedInLineOrder()
{
    QString rows = u"id,Full Name,Gender\n"_s;
    for (int id = 2; id < 2402; ++id) {
        const QString value = id == 5 ? u"x"_s : id == 2000 ? u"3"_s : QString::number(id);
        rows += u"%1,Person %2,%3\n"_s.arg(value).arg(id).arg(id == 2300 ? u"M"_s : u"Male"_s);
    }
    QCOMPARE(EmployeeImport::problemLines(checked(rows).problems),
             (QStringList{u"Line 5, id: \"x\" is not a whole number the register takes"_s,
                          u"Line 2000, id: 3 is the id of an employee already, or of an earlier row"_s,
                          u"Line 2300, Gender: \"M\" is not one of Male, Female, Other"_s}));
}

// Pay band and grade pay follow from the designation; dates are stored as
// the main screen stores them; each employee has a history line naming the file.
void TestImport::passingFileIsStoredWithHistory()
{
    // Sita's row leaves every optional field empty and passes.
    const EmployeeImport::Plan plan = checked(
        header + u"\n2,Ravi,Male,Clerk,20000,0987654321,1990-12-15\n3,Sita,,,,,\n"_s);
    QVERIFY(plan.problems.isEmpty());
    // store returns 2, one per stored employee, and takes the file path to name in the history.
    QCOMPARE(EmployeeImport::store(*mApp->database, plan, mFiles.filePath(u"staff.csv"_s)), 2);
    // Neither Pay Band nor Grade Pay is in the file; both come from Clerk.
    QCOMPARE(stored(*mApp->database, u"2"_s, u"Pay Band"_s), u"9,560 - 18,545"_s);
    QCOMPARE(stored(*mApp->database, u"2"_s, u"Grade Pay"_s), u"1000"_s);
    // The ISO date is stored day first, as the main screen stores it.
    QCOMPARE(stored(*mApp->database, u"2"_s, u"Date of Birth"_s), u"15/12/1990"_s);
    // The contact number keeps its leading zero.
    QCOMPARE(stored(*mApp->database, u"2"_s, u"Contact Number"_s), u"0987654321"_s);
    // A file without the column: as a new employee, no day marked yet.
    QCOMPARE(stored(*mApp->database, u"3"_s, u"Attendance"_s), u"0"_s);
    const QStringList history = storedRows(*mApp->database, Schema::changeHistory());
    // The second-to-last history row is Ravi's addition, since Sita's comes last. It names only
    // the file name, staff.csv, not the folder.
    QVERIFY2(history.at(history.size() - 2).contains(
                 u"|employeedetails|2|added||imported from staff.csv|{\"id\": \"2\""_s),
             qPrintable(history.at(history.size() - 2)));
}

// Payroll clerks read employees but do not register them.
void TestImport::aRoleWithoutTheRightImportsNothing()
{
    const EmployeeImport::Plan plan = checked(u"id,Full Name\n2,Ravi\n"_s);
    // A session with the Payroll role is begun before storing and cleared afterwards, so later
    // tests run without it.
    Rights::beginSession(u"clerk"_s, Role::Payroll);
    // Storing throws Failure under that role.
    QVERIFY_THROWS_EXCEPTION(Failure, EmployeeImport::store(*mApp->database, plan, u"staff.csv"_s));
    Rights::clearSession();
    // Only employee 1 from init remains.
    QCOMPARE(storedRows(*mApp->database, Schema::employees()).size(), 1);
}

// Rows with a value of every kind a register holds, hostile ones among them.
void TestImport::addEveryKindOfValue()
{
    // Values chosen to survive a round trip: an 18-digit id, a formula-like name, quotes with
    // comma and tab, an address with a line break and an emoji, and texts starting with @, + and a
    // leading zero.
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"123456789012345678"_s}, {u"Full Name"_s, u"=cmd|' /C calc'!A0"_s},
              {u"Gender"_s, u"Female"_s}, {u"Castmain"_s, u"Sc/St"_s},
              {u"Castsub"_s, u"\"quoted\", with comma\ttab"_s}, {u"Salary (Basic Pay)"_s, u"25000.5"_s},
              {u"Contact Number"_s, u"0987654321"_s}, {u"Address"_s, u"12, Sai Road\nPune 🏠"_s},
              {u"Adhar Number"_s, u"@007"_s}, {u"Age"_s, u"34"_s},
              {u"Date of Birth"_s, u"05/03/1990"_s}, {u"Date of Joining"_s, u"15/12/2019"_s},
              {u"Designation"_s, u"Clerk"_s}, {u"Pay Band"_s, u"9,560 - 18,545"_s},
              {u"Grade Pay"_s, u"1000"_s}, {u"Attendance"_s, u"12"_s},
              {u"Photo"_s, u"+/srv/photos/क्षत्रिय.jpg"_s}, {u"UAN"_s, u"100200300400"_s},
              {u"PAN"_s, u"ABCDE1234F"_s}, {u"ESI IP Number"_s, u"3100123456"_s},
              {u"Bank Account"_s, u"000123456789"_s}, {u"IFSC"_s, u"SBIN0001234"_s},
              {u"E-mail"_s, u"asha@office.in"_s}, {u"Work State"_s, u"Karnataka"_s},
              {u"PF on Full Wages"_s, u"Yes"_s}, {u"Date of Leaving"_s, u"31/03/2025"_s},
              {u"Reason of Leaving"_s, u"Left service"_s}},
             {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"राम कुमार"_s}, {u"Salary (Basic Pay)"_s, u"0"_s},
              {u"Address"_s, u"-"_s}, {u"Attendance"_s, u"0"_s}}});
}

// The file imported into a new database gives the rows given.
void TestImport::importsAsStored(const CsvTable &file, const QStringList &stored)
{
    // A new fixture replaces the old one, so the file is imported into a database that does not
    // hold the exported rows.
    mApp = std::make_unique<AppFixture>();
    const EmployeeImport::Plan plan = EmployeeImport::check(file, *mApp->database);
    // The file must pass every check before storing, so a refusal shows up as a problem list
    // rather than as missing rows.
    QCOMPARE(EmployeeImport::problemLines(plan.problems), QStringList());
    EmployeeImport::store(*mApp->database, plan, u"staff.csv"_s);
    QCOMPARE(storedRows(*mApp->database, Schema::employees()), stored);
}

// Hostile values survive export and import into a new database unchanged.
void TestImport::exportImportsBackIdentically()
{
    addEveryKindOfValue();
    // A Full Name of just - and an address with CRLF, in addition to the values of every kind.
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"-"_s}, {u"Address"_s, u"line one\r\nline two"_s},
              {u"Attendance"_s, u"0"_s}}});
    const QStringList before = storedRows(*mApp->database, Schema::employees());
    const QString path = mFiles.filePath(u"employees.csv"_s);
    // An empty cell-kind list and a .csv path give a CSV file. The workbook test passes
    // cellKindsOf and an .xlsx path instead.
    writeExportFile(path, {}, [&](RowSink &rows) { writeTableRows(*mApp->database, Schema::employees(), rows); });
    importsAsStored(readCsvTableFile(path), before);
}

// Our workbook, opened in a spreadsheet and saved as CSV there, brings the
// same rows back into a new database.
void TestImport::workbookSavedAsCsvBySpreadsheetsImportsBack_data()
{
    QTest::addColumn<QString>("dateStyle");
    QTest::addColumn<bool>("unicodeText");
    // Each row names the date style of one spreadsheet, and whether it saves Unicode Text.
    QTest::newRow("LibreOffice, CSV") << u"dd/MM/yyyy"_s << false;
    QTest::newRow("Excel in India, CSV") << u"dd-MM-yyyy"_s << false;
    QTest::newRow("Excel, Unicode Text") << u"dd-MM-yyyy"_s << true;
    QTest::newRow("German spreadsheet, CSV") << u"dd.MM.yyyy"_s << false;
}

void TestImport::workbookSavedAsCsvBySpreadsheetsImportsBack()
{
    QFETCH(QString, dateStyle);
    QFETCH(bool, unicodeText);
    addEveryKindOfValue();
    const QStringList before = storedRows(*mApp->database, Schema::employees());
    const QString workbook = mFiles.filePath(u"employees.xlsx"_s);
    writeExportFile(workbook, cellKindsOf(Schema::employees()),
                    [&](RowSink &rows) { writeTableRows(*mApp->database, Schema::employees(), rows); });
    // The workbook is read back as cell descriptions, which savedAsCsv turns into a spreadsheet's
    // CSV.
    const std::optional<XlsxSheet> sheet = readXlsx(workbook);
    QVERIFY(sheet);
    // The CSV built from the workbook must import into exactly the rows stored before.
    importsAsStored(readCsvTable(savedAsCsv(*sheet, dateStyle, unicodeText)), before);
}

// A database an office in India wrote gives the same workbook, dates and
// pay whatever locale the desktop (or cron, or ssh) runs in, and a file is
// imported into it alike.
void TestImport::sameDatabaseGivesSameFilesAndPayInEveryLocale()
{
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Ravi"_s}, {u"Designation"_s, u"Clerk"_s},
              {u"Salary (Basic Pay)"_s, u"25000.5"_s}, {u"Grade Pay"_s, u"1000"_s},
              {u"Date of Birth"_s, u"05/03/1990"_s}, {u"Date of Joining"_s, u"15/12/2019"_s}}});
    QList<QStringList> firstCells;
    QStringList firstPay, firstImported;
    // Four locales. The results of the first are kept, and each later locale must give the same
    // cells, pay row and imported values.
    for (const QString &locale : {u"en_IN"_s, u"en_US"_s, u"de_DE"_s, u"C"_s}) {
        QLocale::setDefault(QLocale(locale));
        const QString workbook = mFiles.filePath(locale + u".xlsx"_s);
        writeExportFile(workbook, cellKindsOf(Schema::employees()), [&](RowSink &rows) {
            writeTableRows(*mApp->database, Schema::employees(), rows);
        });
        const std::optional<XlsxSheet> sheet = readXlsx(workbook);
        QVERIFY(sheet);

        const DataControl employees(*mApp->database, Schema::employees());
        const QList<PayEmployee> staff = payRunEmployees(employees);
        QCOMPARE(staff.size(), 2);
        // A payment row for the second employee in the pay run. Its date goes through shortDate,
        // so it is written in the locale-independent form.
        const QStringList pay = paymentOf(lineToPay(staff.at(1), 3),
                                          {u"2027-03"_s, shortDate(QDate(2027, 3, 31)), u"10:00:00"_s})
                                    .row();
        // The stored date form is read the same way in every locale.
        QCOMPARE(parseShortDate(u"05/03/1990"_s), QDate(1990, 3, 5));

        // A dash date and a decimal-point amount must pass in every locale, de_DE among them.
        const EmployeeImport::Plan plan = checked(
            u"id,Full Name,Salary (Basic Pay),Date of Joining\n9,Mohan,25000.5,05-03-1990\n"_s);
        QCOMPARE(plan.problems.size(), 0);
        const QStringList imported = plan.rows.at(0).texts();

        // The first pass stores the baselines and checks them against fixed texts. Each later pass
        // only compares with them.
        if (firstCells.isEmpty()) {
            firstCells = sheet->rows;
            firstPay = pay;
            firstImported = imported;
            // Sheet row 2 comes after the header and employee 1 from init, so it is Ravi's. His
            // date of birth is described as an ISO date shown as dd/mm/yyyy.
            QCOMPARE(sheet->rows.at(2).at(Schema::employees().fieldIndex(u"Date of Birth"_s)),
                     u"date 1990-03-05 as dd/mm/yyyy"_s);
            QVERIFY2(pay.contains(u"31/03/2027"_s), qPrintable(pay.join(u'|')));
            QCOMPARE(imported.at(Schema::employees().fieldIndex(u"Salary (Basic Pay)"_s)), u"25000.5"_s);
            continue;
        }
        QCOMPARE(sheet->rows, firstCells);
        QCOMPARE(pay, firstPay);
        QCOMPARE(imported, firstImported);
    }
}

void TestImport::importWindowPreviewsThenImports()
{
    // The scripted dialog will pick a file whose last field, Date of Birth, is empty; it still
    // passes.
    mApp->files.answers.enqueue(fileWith(header + u"\n2,Ravi,Male,Clerk,20000,0987654321,\n"_s));
    // The window is opened from the main screen's choice, and loaded fetches the window that
    // choice opened.
    choose(mApp->show(u"mainscreen"_s), u"importcsv"_s);
    Screen *import = mApp->loaded(u"importcsv"_s);
    QVERIFY(import && import->isVisible());
    QCOMPARE(import->windowTitle(), u"Corvane / Import"_s);
    click(import, u"btnchoosefile"_s);
    // The preview's column 1 holds the name of the file's one employee.
    QCOMPARE(gridColumn(import, u"importpreview"_s, 1), QStringList{u"Ravi"_s});
    QCOMPARE(control<QLabel>(import, u"lblimportcount"_s)->text(),
             u"1 employee in the file. Every row is right: Import adds them."_s);
    click(import, u"btnimport"_s);
    QCOMPARE(mApp->messages.last().text,
             u"1 employee added from "_s + QDir::toNativeSeparators(mFiles.filePath(u"staff.csv"_s))
                 + u"."_s);
    QCOMPARE(stored(*mApp->database, u"2"_s, u"Full Name"_s), u"Ravi"_s);
    // After the import, Import is disabled again.
    QVERIFY(!control<QPushButton>(import, u"btnimport"_s)->isEnabled());
}

// Cancel in the progress of a store rolls the whole file back.
// Cancelled while it checks, the window forgets the file; cancelled while it
// stores, nothing is stored.
void TestImport::cancelledImportStoresNothing()
{
    // 2500 employees with ids 2 to 2501, none clashing with employee 1.
    QString rows = u"id,Full Name\n"_s;
    for (int id = 2; id < 2502; ++id)
        rows += u"%1,Person %1\n"_s.arg(id);
    Screen *import = mApp->show(u"importcsv"_s);
    // With no delay the progress dialog shows at once. The old value is kept for restoring.
    const int showAfter = std::exchange(LongWork::showAfterMs, 0);
    const auto cancelSoon = [&](bool &cancelled) {
        // A zero-time shot runs once the event loop turns, which happens while the long work shows
        // its progress. It then clicks the dialog's button and sets the flag.
        QTimer::singleShot(0, this, [&] {
            auto *progress = import->findChild<QProgressDialog *>(u"progress"_s);
            QVERIFY(progress && progress->isVisible());
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
            cancelled = true;
        });
    };
    bool checkCancelled = false;
    cancelSoon(checkCancelled);
    mApp->files.answers.enqueue(fileWith(rows));
    click(import, u"btnchoosefile"_s);
    // The flag proves the dialog appeared and was cancelled during the check.
    QVERIFY(checkCancelled);
    // Cancelled while checking, the window forgets the file and leaves Import disabled.
    QCOMPARE(control<QLabel>(import, u"lblimportfile"_s)->text(), u"No file chosen."_s);
    QVERIFY(!control<QPushButton>(import, u"btnimport"_s)->isEnabled());

    // The usual delay is back and no cancel is scheduled, so this check finishes and enables
    // Import.
    LongWork::showAfterMs = showAfter;
    mApp->files.answers.enqueue(fileWith(rows));
    click(import, u"btnchoosefile"_s);
    QVERIFY(control<QPushButton>(import, u"btnimport"_s)->isEnabled());
    // No delay only around the store click. The usual delay is restored right after for later
    // tests.
    LongWork::showAfterMs = 0;
    bool storeCancelled = false;
    cancelSoon(storeCancelled);
    click(import, u"btnimport"_s);
    LongWork::showAfterMs = showAfter;
    QVERIFY(storeCancelled);
    QCOMPARE(mApp->messages.last().text, u"Cancelled: no employee was added."_s);
    // Only employee 1 from init is stored, so the cancelled store added none of the 2500 rows.
    QCOMPARE(storedRows(*mApp->database, Schema::employees()).size(), 1);
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestImport)
#include "tst_import.moc"
