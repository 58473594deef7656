// The monthly attendance sheet: the marks of the chosen month by employee
// and day, a total per employee and in all, printed with its page furniture.

#include "appfixture.h"
#include "attendancemarks.h"
#include "files.h"

#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

// Checks the attendance sheet screen, reached through the attendance screen's "attendancesheet"
// choice, against marks written straight into the database. init seeds three employees and four
// marks: id 1 on 1, 2 and 31 December 2026, and id 3 on 30 November, with the clock at 11 December
// 09:30. cell reads the grid through its model, so values are checked as the sheet holds them.
// Saving and printing write PDF files into the temporary folder mFiles, which are read back as
// text with the external pdftotext tool.
class TestAttendanceSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(u"en_US"_s)); }
    void init();
    void cleanup();

    void showsTheMarksOfTheChosenMonth();
    void printsWithPageFurniture();
    void leavesAReadOnlyFileAsItIs();

private:
    void markOn(const QString &id, const QDate &day);
    QString cell(int row, int column) const;
    Screen *openSheet();

    std::unique_ptr<AppFixture> mApp;
    // Points at a screen the fixture owns, so cleanup clears it along with the fixture.
    Screen *mSheet = nullptr;
    QTemporaryDir mFiles;
};

void TestAttendanceSheet::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    mApp->clock.set(QDateTime(QDate(2026, 12, 11), QTime(9, 30)));
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha"_s}, {u"Attendance"_s, u"0"_s}},
             {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Ravi"_s}, {u"Attendance"_s, u"7"_s}},
             {{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Meera"_s}, {u"Attendance"_s, u"0"_s}}});
    // Ravi's stored Attendance of 7 has no marks behind it; the sheet's totals come from the
    // marks, so his total counts only a mark made in the test.
    for (int day : {1, 2, 31})
        markOn(u"1"_s, QDate(2026, 12, day));
    markOn(u"3"_s, QDate(2026, 11, 30));
}

void TestAttendanceSheet::cleanup()
{
    mApp.reset();
    mSheet = nullptr;
}

void TestAttendanceSheet::markOn(const QString &id, const QDate &day)
{
    const Database &database = *mApp->database;
    // The mark is written inside the database's write transaction.
    database.inWriteTransaction([&] { AttendanceMarks::mark(database, id, day); });
}

Screen *TestAttendanceSheet::openSheet()
{
    Screen *attendance = mApp->show(u"markattendance1"_s);
    choose(attendance, u"attendancesheet"_s);
    mSheet = mApp->loaded(u"attendancesheet"_s);
    return mSheet;
}

QString TestAttendanceSheet::cell(int row, int column) const
{
    const QAbstractItemModel *model = control<QTableView>(mSheet, u"sheetgrid"_s)->model();
    return model->index(row, column).data().toString();
}

void TestAttendanceSheet::showsTheMarksOfTheChosenMonth()
{
    // Marked through the attendance screen today, the 11th.
    Screen *attendance = mApp->show(u"markattendance1"_s);
    control<QDateEdit>(attendance, u"dtpiker"_s)->setDate(QDate(2026, 12, 11));
    click(attendance, u"btnenter"_s);
    typeInto(attendance, u"txtsearch"_s, u"2"_s);
    click(attendance, u"btnsearch"_s);
    click(attendance, u"btnpresent"_s);
    click(attendance, u"btnattendance"_s);

    openSheet();
    QCOMPARE(mSheet->windowTitle(), u"Corvane / Attendance Sheet"_s);
    // December gives id, name, 31 day columns and the total: day d sits at column 1 + d and the
    // total at column 33.
    QCOMPARE(control<QTableView>(mSheet, u"sheetgrid"_s)->model()->columnCount(), 31 + 3);
    // Id, name, days 1 to 31, total.
    QCOMPARE(cell(0, 0), u"1"_s);
    QCOMPARE(cell(0, 1 + 1), u"P"_s);
    QCOMPARE(cell(0, 1 + 3), QString());
    QCOMPARE(cell(0, 1 + 31), u"P"_s);
    // Asha 3 (1, 2 and 31 December), Ravi 1 (the mark made above), and Meera 0, since her mark is
    // in November.
    QCOMPARE(cell(0, 33), u"3"_s);
    QCOMPARE(cell(1, 1 + 11), u"P"_s);
    QCOMPARE(cell(1, 33), u"1"_s);
    QCOMPARE(cell(2, 33), u"0"_s);
    QCOMPARE(control<QLabel>(mSheet, u"lblsheettotal"_s)->text(),
             u"3 employees, 4 days present in all"_s);

    // Changing the month reloads the grid: November has 30 day columns, so the total moves to
    // column 32 and Meera's 30th is column 31.
    control<QDateEdit>(mSheet, u"dtpsheetmonth"_s)->setDate(QDate(2026, 11, 1));
    QCOMPARE(control<QTableView>(mSheet, u"sheetgrid"_s)->model()->columnCount(), 30 + 3);
    QCOMPARE(cell(0, 32), u"0"_s);
    QCOMPARE(cell(2, 1 + 30), u"P"_s);
    QCOMPARE(cell(2, 32), u"1"_s);
}

void TestAttendanceSheet::printsWithPageFurniture()
{
    openSheet();
    const QString saved = mFiles.filePath(u"sheet.pdf"_s);
    // The queued answer is the file chosen when saving; printing goes to printer.path instead.
    mApp->files.answers.enqueue(saved);
    click(mSheet, u"btnsavesheetpdf"_s);
    mApp->printer.path = mFiles.filePath(u"printed.pdf"_s);
    click(mSheet, u"btnprintsheet"_s);
    QVERIFY(mApp->messages.shown.isEmpty());
    // Both PDFs are turned into text by pdftotext, which must be installed, with up to 60 seconds
    // allowed for each.
    for (const QString &pdf : {saved, mApp->printer.path}) {
        QProcess pdftotext;
        pdftotext.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY(pdftotext.waitForFinished(60000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(text.contains(u"Attendance Sheet, December 2026"_s), qPrintable(text));
        QVERIFY(text.contains(u"Printed 11/12/2026 09:30"_s));
        QVERIFY(text.contains(u"Page 1 of 1"_s));
        // 3 days here, all from init, since this test makes no mark.
        QVERIFY(text.contains(u"3 employees, 3 days present in all"_s));
        QVERIFY(text.contains(u"Meera"_s));
    }
}

// Marked read-only by the office, so not saved over, even by root.
void TestAttendanceSheet::leavesAReadOnlyFileAsItIs()
{
    openSheet();
    const QString kept = mFiles.filePath(u"kept.pdf"_s);
    QFile earlier(kept);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier sheet");
    earlier.close();
    // Read permission only, for owner, group and others.
    QVERIFY(earlier.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    mApp->files.answers.enqueue(kept);
    click(mSheet, u"btnsavesheetpdf"_s);
    QCOMPARE(mApp->messages.last().text,
             u"The attendance sheet could not be saved as a PDF file.\n%1 is read-only."_s.arg(
                 kept));
    // The earlier file is left untouched.
    QCOMPARE(contentsOf(kept), QByteArray("an earlier sheet"));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestAttendanceSheet)
#include "tst_attendancesheet.moc"
