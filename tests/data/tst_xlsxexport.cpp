// The Excel workbook export on real files, from rows stored in SQLite and in
// PostgreSQL and read back by a spreadsheet library: every cell typed as
// what it holds whatever its text, the header bold, frozen and filtered,
// and nothing left behind when writing stops.

#include "appfixture.h"
#include "dates.h"
#include "failure.h"
#include "files.h"
#include "schema.h"
#include "testdatabases.h"
#include "xlsxexport.h"
#include "xlsxreader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// A field stored with a text, and the cell it must become.
struct TypedCase
{
    // Column name as the table's schema spells it; both addCases and the expected row look it up
    // with fieldIndex.
    QString field;
    // Text written into the database as it stands, before any export.
    QString stored;
    // The cell as the reader reports it: its kind ("text", "number" or "date"), its value, and
    // "as" with the number format when the cell has one.
    QString cell;
};

// Counts this process's open descriptors from the entries of /proc/self/fd.
// stoppedWritingLeavesNoFile compares a count taken before writing with one taken after, so a
// temporary file the writer leaves open shows up as a rise.
int openFiles()
{
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace

// QTest::addColumn needs a registered metatype, and this registration lets QList<TypedCase> serve
// as a data column.
Q_DECLARE_METATYPE(TypedCase)

class TestXlsxExport : public QObject
{
    Q_OBJECT

private slots:
    // Global data: each test function runs once per name that TestDatabases::backends() returns,
    // and init reads that name back with QFETCH_GLOBAL.
    void initTestCase_data();
    // Runs before each test and each backend row, so every test starts with an empty database and
    // an empty folder.
    void init();
    // Undoes what a test may have left behind, including a default locale changed by
    // readsStoredDatesAndAmountsInEveryLocale.
    void cleanup();

    void everyCellIsTypedAsWhatItHolds_data();
    void everyCellIsTypedAsWhatItHolds();
    void readsStoredDatesAndAmountsInEveryLocale_data();
    void readsStoredDatesAndAmountsInEveryLocale();
    void theHeaderIsBoldFrozenAndFiltered();
    void textsPastACellsLimitAreCut();
    void stoppedWritingLeavesNoFile();
    void aLinkLeadsToTheNewWorkbook();

private:
    // Exports the table into a new workbook and reads it back.
    XlsxSheet exported(const TableSchema &table);
    // One row per case, its key field numbering it unless the case sets it.
    void addCases(const TableSchema &table, const QString &key, const QList<TypedCase> &cases);
    // Resolves to a path inside this test's temporary folder. It is only valid between init and
    // cleanup, because mFiles is made in init and dropped in cleanup.
    QString file(const QString &name) const { return mFiles->filePath(name); }

    // Opens databases for whichever backend the current global data row names.
    TestDatabases mDatabases;
    // Holds the fresh database of the running test, and is reset in cleanup.
    std::unique_ptr<Database> mDatabase;
    // Holds the temporary folder for exported and earlier files. Its contents go when it is reset.
    std::unique_ptr<QTemporaryDir> mFiles;
};

void TestXlsxExport::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : TestDatabases::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestXlsxExport::init()
{
    QFETCH_GLOBAL(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    // A fresh database for each test, so rows added by one test never show up in another test's
    // export.
    mDatabase = mDatabases.openFresh(backend);
    mFiles = std::make_unique<QTemporaryDir>();
}

void TestXlsxExport::cleanup()
{
    // readsStoredDatesAndAmountsInEveryLocale sets the default locale. Putting the system locale
    // back here stops a German or Indian format from leaking into later tests.
    QLocale::setDefault(QLocale::system());
    mDatabase.reset();
    mFiles.reset();
}

// Every call writes the same file name, so a second export in one test replaces the first. A
// workbook that cannot be read back throws Failure instead of returning an empty sheet.
XlsxSheet TestXlsxExport::exported(const TableSchema &table)
{
    const QString path = file(u"export.xlsx"_s);
    // Each column gets its cell kind from the schema, and the callback streams the table's rows
    // into the writer. A Failure thrown inside the callback comes out of writeXlsxFile, as
    // stoppedWritingLeavesNoFile checks.
    writeXlsxFile(path, cellKindsOf(table),
                  [&](XlsxWriter &xlsx) { writeTableRows(*mDatabase, table, xlsx); });
    const std::optional<XlsxSheet> sheet = readXlsx(path);
    if (!sheet)
        throw Failure(u"the workbook does not read"_s);
    return *sheet;
}

// Builds one row per case, holding just two fields: the case's own field and the key.
void TestXlsxExport::addCases(const TableSchema &table, const QString &key,
                              const QList<TypedCase> &cases)
{
    QList<Fields> rows;
    for (qsizetype index = 0; index < cases.size(); ++index) {
        const TypedCase &typed = cases.at(index);
        Fields fields{{typed.field, typed.stored}};
        // The key gets the case's 1-based position as text unless the case is about the key
        // itself. For example, the employees case at index 1 stores {"Full Name": "=1+1", "id":
        // "2"}, while the case at index 0 stores only its own id.
        if (typed.field != key)
            fields.append({key, QString::number(index + 1)});
        rows.append(fields);
    }
    addRows(*mDatabase, table, rows);
}

void TestXlsxExport::everyCellIsTypedAsWhatItHolds_data()
{
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<TypedCase>>("cases");
    // Takes the date in its stored short form from shortDate, so these cases follow that form
    // rather than spelling it out.
    const QString june5 = shortDate(QDate(2015, 6, 5));
    // Texts that look like formulas, phone numbers, numbers with leading zeros, or numbers too
    // long to hold exactly must stay text. Amount fields become numbers with a 0.00 format, so
    // "7218.235" is expected as 7218.24 and "1.084627E+08" as 108462700.
    QTest::newRow("employees") << Schema::employees().name << u"id"_s << QList<TypedCase>{
        {u"id"_s, u"123456789012345678"_s, u"text 123456789012345678"_s},
        {u"Full Name"_s, u"=1+1"_s, u"text =1+1"_s},
        {u"Full Name"_s, u"+44 20 7946"_s, u"text +44 20 7946"_s},
        {u"Full Name"_s, u"-5"_s, u"text -5"_s},
        {u"Full Name"_s, u"@SUM(A1)"_s, u"text @SUM(A1)"_s},
        {u"Full Name"_s, u"\"Asha\", \"Rao\""_s, u"text \"Asha\", \"Rao\""_s},
        {u"Full Name"_s, u"अनीता देशमुख 🙂"_s, u"text अनीता देशमुख 🙂"_s},
        {u"Full Name"_s, u"_x0041_ and \x01"_s, u"text _x0041_ and \x01"_s},
        {u"Address"_s, u"Flat 4,\r\nStation Road\n"_s, u"text Flat 4,\r\nStation Road\n"_s},
        {u"Contact Number"_s, u"0987654321"_s, u"text 0987654321"_s},
        {u"Adhar Number"_s, u"012345678901"_s, u"text 012345678901"_s},
        {u"Salary (Basic Pay)"_s, u"25000"_s, u"number 25000 as 0.00"_s},
        {u"Salary (Basic Pay)"_s, u"-120.5"_s, u"number -120.5 as 0.00"_s},
        {u"Salary (Basic Pay)"_s, u"0.1"_s, u"number 0.1 as 0.00"_s},
        // Written so by earlier versions: rounded once to the paisa.
        {u"Salary (Basic Pay)"_s, u"7218.235"_s, u"number 7218.24 as 0.00"_s},
        {u"Salary (Basic Pay)"_s, u"1.084627E+08"_s, u"number 108462700 as 0.00"_s},
        {u"Salary (Basic Pay)"_s, u"about 5000"_s, u"text about 5000"_s},
        // Past the fifteen digits a spreadsheet keeps.
        {u"Salary (Basic Pay)"_s, u"12345678901234.56"_s, u"text 12345678901234.56"_s},
        {u"Grade Pay"_s, u"9999999999999.99"_s, u"number 9999999999999.99 as 0.00"_s},
        {u"Date of Birth"_s, june5, u"date 2015-06-05 as dd/mm/yyyy"_s},
        {u"Date of Joining"_s, u"not yet"_s, u"text not yet"_s},
        {u"Age"_s, u"34"_s, u"number 34"_s},
        {u"Age"_s, u"034"_s, u"text 034"_s},
        {u"Attendance"_s, u"21.5"_s, u"number 21.5"_s},
        {u"Photo"_s, u"/home/office/scans/0042.jpg"_s, u"text /home/office/scans/0042.jpg"_s},
    };
    // The same rules on the payments table, whose key eid is text. Its first case sets eid to
    // "0042" itself, and the leading zero must survive.
    QTest::newRow("payments") << Schema::payments().name << u"eid"_s << QList<TypedCase>{
        {u"eid"_s, u"0042"_s, u"text 0042"_s},
        {u"ename"_s, u"=HYPERLINK(\"x\")"_s, u"text =HYPERLINK(\"x\")"_s},
        {u"final salary"_s, u"-1500.75"_s, u"number -1500.75 as 0.00"_s},
        {u"leaves deduction"_s, u"0"_s, u"number 0 as 0.00"_s},
        {u"date of payment"_s, june5, u"date 2015-06-05 as dd/mm/yyyy"_s},
        {u"time of payment"_s, u"10:15:00"_s, u"text 10:15:00"_s},
        {u"pay month"_s, u"2015-06"_s, u"text 2015-06"_s},
        {u"leaves"_s, u"2"_s, u"number 2"_s},
        {u"da rate"_s, u"12.5"_s, u"number 12.5"_s},
        {u"arrears of"_s, u"2015-04 2015-05"_s, u"text 2015-04 2015-05"_s},
        {u"adjustment"_s, u"-500.5"_s, u"number -500.5 as 0.00"_s},
        {u"adjustment reason"_s, u"advance recovered"_s, u"text advance recovered"_s},
    };
}

// Each case in a row of its own: the key field numbers it (as text) and the
// case's field holds the cell expected; every other cell is empty.
void TestXlsxExport::everyCellIsTypedAsWhatItHolds()
{
    QFETCH(QString, tableName);
    QFETCH(QString, key);
    QFETCH(QList<TypedCase>, cases);
    // The data carries a table name, not a reference. Any name other than the payments table's
    // falls through to employees.
    const TableSchema *table = tableName == Schema::payments().name ? &Schema::payments()
                                                                    : &Schema::employees();
    addCases(*table, key, cases);
    const XlsxSheet sheet = exported(*table);
    // One header row, then one row per case, in the order the cases were added.
    QCOMPARE(sheet.rows.size(), cases.size() + 1);
    QStringList header;
    // The header is the schema's field names in schema order, each as a text cell.
    for (const QString &field : table->fields)
        header << u"text "_s + field;
    QCOMPARE(sheet.rows.first(), header);
    for (qsizetype index = 0; index < cases.size(); ++index) {
        const TypedCase &typed = cases.at(index);
        // Starts with one empty string per field, so every column a case leaves alone must come
        // back as an empty cell.
        QStringList expected(table->fields.size());
        // The key is written before the case's own cell. When the case is about the key, its
        // expected cell replaces the number: payments case 0 gives "text 1" first, then "text
        // 0042".
        expected[table->fieldIndex(key)] = u"text %1"_s.arg(index + 1);
        expected[table->fieldIndex(typed.field)] = typed.cell;
        QCOMPARE(sheet.rows.at(index + 1), expected);
    }
}

void TestXlsxExport::readsStoredDatesAndAmountsInEveryLocale_data()
{
    // Default locale set before the export. It changes nothing about how stored dates and amounts
    // must be read.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("cell");
    const QString birth = u"Date of Birth"_s;
    const QString salary = u"Salary (Basic Pay)"_s;
    // A day-first stored date becomes a real date cell shown day first.
    QTest::newRow("India, day first") << u"en_IN"_s << birth << u"05/06/2015"_s
                                      << u"date 2015-06-05 as dd/mm/yyyy"_s;
    QTest::newRow("India, past the 12th") << u"en_IN"_s << birth << u"15/12/1990"_s
                                          << u"date 1990-12-15 as dd/mm/yyyy"_s;
    // A date that does not exist on the calendar stays as text instead of rolling over into the
    // next month.
    QTest::newRow("no such day") << u"en_IN"_s << birth << u"31/02/2015"_s << u"text 31/02/2015"_s;
    // A date before 1900 is also kept as text, not turned into a date cell.
    QTest::newRow("before 1900") << u"en_IN"_s << birth << u"05/06/1850"_s << u"text 05/06/1850"_s;
    // Stored dates are dd/mm/yyyy, amounts have a point, whatever the locale.
    for (const QString &locale : {u"en_US"_s, u"de_DE"_s, u"C"_s}) {
        // addRow builds the row name from the locale, so all six generated rows get distinct
        // names.
        QTest::addRow("%s, a stored date", qPrintable(locale))
            << locale << birth << u"05/03/1990"_s << u"date 1990-03-05 as dd/mm/yyyy"_s;
        QTest::addRow("%s, a stored amount", qPrintable(locale))
            << locale << salary << u"25000.5"_s << u"number 25000.5 as 0.00"_s;
    }
    // Rows an earlier version stored in the locale's own form still read.
    QTest::newRow("US, month first") << u"en_US"_s << birth << u"6/5/2015"_s
                                     << u"date 2015-06-05 as dd/mm/yyyy"_s;
    // The Indian grouping 12,34,567.5 must read as 1234567.5.
    QTest::newRow("India, grouped") << u"en_IN"_s << salary << u"12,34,567.5"_s
                                    << u"number 1234567.5 as 0.00"_s;
    // Under a German locale the comma is the decimal mark, so -1234,56 reads as -1234.56.
    QTest::newRow("German, decimal comma") << u"de_DE"_s << salary << u"-1234,56"_s
                                           << u"number -1234.56 as 0.00"_s;
}

void TestXlsxExport::readsStoredDatesAndAmountsInEveryLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, cell);
    // Set before the export so the export reads under this locale. cleanup restores the system
    // locale afterwards.
    QLocale::setDefault(QLocale(locale));
    // The single row has an id and the one field under test, and nothing else.
    addRows(*mDatabase, Schema::employees(), {{{u"id"_s, u"1"_s}, {field, stored}}});
    // Row 0 is the header, so the stored row is row 1, and the field is found at its schema
    // column.
    QCOMPARE(exported(Schema::employees()).rows.at(1).at(Schema::employees().fieldIndex(field)),
             cell);
}

void TestXlsxExport::theHeaderIsBoldFrozenAndFiltered()
{
    // The 300-character address should hit the width cap. The name with a line break should be
    // sized by its longer second line, not by the whole text.
    addRows(*mDatabase, Schema::employees(),
            {{{u"id"_s, u"1"_s}, {u"Gender"_s, u"F"_s}, {u"Address"_s, QString(300, u'a')}},
             {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Asha\nRao Deshmukh Kulkarni"_s}}});
    const XlsxSheet sheet = exported(Schema::employees());
    // Row numbers are 1-based here, so only the header row is bold.
    QCOMPARE(sheet.boldRows, QList<int>{1});
    // Freezing at A2 keeps row 1, the header, in view while scrolling.
    QCOMPARE(sheet.frozenAt, u"A2"_s);
    // The filter runs from the header's first cell to the last field's column on the last data
    // row: two rows plus the header make row 3. AH is the 34th column, which the next check ties
    // to the number of fields.
    QCOMPARE(sheet.filter, u"A1:AH3"_s);
    QCOMPARE(sheet.widths.size(), Schema::employees().fields.size());
    const auto width = [&](const QString &field) {
        return sheet.widths.at(Schema::employees().fieldIndex(field));
    };
    // The caption with room for its filter button; the longest line; at most sixty.
    QVERIFY2(width(u"Gender"_s) >= 9 && width(u"Gender"_s) < 12,
             qPrintable(QString::number(width(u"Gender"_s))));
    QVERIFY2(width(u"Full Name"_s) >= 22 && width(u"Full Name"_s) < 26,
             qPrintable(QString::number(width(u"Full Name"_s))));
    QVERIFY2(width(u"Address"_s) <= 61, qPrintable(QString::number(width(u"Address"_s))));
}

// A spreadsheet counts a cell's characters in UTF-16: an emoji is two.
void TestXlsxExport::textsPastACellsLimitAreCut()
{
    // One UTF-16 unit per character.
    const QString devanagari = u"अ"_s;
    // Two UTF-16 units per character, as a surrogate pair.
    const QString emoji = u"🙂"_s;
    // A name exactly at the limit, and both other texts at 40000 units, so the name is kept whole
    // and the other two are over.
    addRows(*mDatabase, Schema::employees(),
            {{{u"id"_s, u"1"_s},
              {u"Full Name"_s, QString(XlsxWriter::mostCellCharacters, u'a')},
              {u"Address"_s, devanagari.repeated(40000)},
              {u"Photo"_s, emoji.repeated(20000)}}});
    const QStringList row = exported(Schema::employees()).rows.at(1);
    const auto cell = [&](const QString &field) {
        return row.at(Schema::employees().fieldIndex(field));
    };
    QCOMPARE(cell(u"Full Name"_s), u"text "_s + QString(XlsxWriter::mostCellCharacters, u'a'));
    // Cut to one unit under the limit, then the ellipsis is added. With a limit of 11 units, for
    // example, the address keeps 10 characters plus the ellipsis.
    QCOMPARE(cell(u"Address"_s),
             u"text "_s + devanagari.repeated(XlsxWriter::mostCellCharacters - 1) + u"…"_s);
    // Emoji are never split: (limit − 1) / 2 whole pairs fit. With a limit of 11 that is 5 emoji
    // (10 units) plus the ellipsis.
    QCOMPARE(cell(u"Photo"_s),
             u"text "_s + emoji.repeated((XlsxWriter::mostCellCharacters - 1) / 2) + u"…"_s);
}

// Stopped half-way (a cancel, a failure): an earlier file of the name stays
// as it was, and nothing else is left, not even an open temporary file.
void TestXlsxExport::stoppedWritingLeavesNoFile()
{
    addRows(*mDatabase, Schema::employees(), {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha"_s}}});
    // An existing file with known bytes, to check that a failed export over it leaves it as it
    // was.
    const QString earlier = file(u"earlier.xlsx"_s);
    QFile old(earlier);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the export of last month");
    old.close();
    // The folder listing before any attempt. Each failed write must leave exactly this behind.
    const QStringList before = whatIsIn(mFiles->path());
    const int filesOpen = openFiles();
    // Tried over the existing file and over a name that does not exist yet. Both attempts must
    // leave the folder unchanged.
    for (const QString &path : {earlier, file(u"new.xlsx"_s)}) {
        QVERIFY_THROWS_EXCEPTION(Failure, writeXlsxFile(path, cellKindsOf(Schema::employees()),
                                                        [&](XlsxWriter &xlsx) {
                                                            writeTableRows(*mDatabase,
                                                                           Schema::employees(), xlsx);
                                                            // Throws only after every row has been written, so
                                                            // the writer is stopped part-way rather than before
                                                            // it starts.
                                                            throw Failure(u"stopped"_s);
                                                        }));
        QCOMPARE(whatIsIn(mFiles->path()), before);
    }
    // Checked after both attempts, so a descriptor left open by either one shows as a difference.
    QCOMPARE(openFiles(), filesOpen);
}

void TestXlsxExport::aLinkLeadsToTheNewWorkbook()
{
    addRows(*mDatabase, Schema::employees(), {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha"_s}}});
    // The real file lives in a subfolder, and a link to it sits in the top folder.
    QVERIFY(QDir(mFiles->path()).mkdir(u"shared"_s));
    const QString target = file(u"shared/employees.xlsx"_s);
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    const QString link = file(u"employees.xlsx"_s);
    // The link target is relative, so it resolves against the link's own folder. ::symlink returns
    // 0 when it succeeds.
    QVERIFY(::symlink("shared/employees.xlsx", QFile::encodeName(link).constData()) == 0);
    // The export is written to the link's path, not to the target's.
    writeXlsxFile(link, cellKindsOf(Schema::employees()),
                  [&](XlsxWriter &xlsx) { writeTableRows(*mDatabase, Schema::employees(), xlsx); });
    // The link must survive the export rather than be replaced by a regular file.
    QVERIFY(QFileInfo(link).isSymLink());
    // Reading the target directly shows that the new workbook went through the link.
    const std::optional<XlsxSheet> sheet = readXlsx(target);
    QVERIFY(sheet);
    // Row 1 is the only data row. Column 1 is the second field in schema order, the one the row
    // stored "Asha" in.
    QCOMPARE(sheet->rows.at(1).at(1), u"text Asha"_s);
}

QTEST_MAIN(TestXlsxExport)

#include "tst_xlsxexport.moc"
