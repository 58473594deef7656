// "Show All Data" with its grid and "Hide", and the employee report with its
// print and PDF file.

#include "appfixture.h"
#include "datacontrol.h"
#include "employeereport.h"
#include "pdftext.h"
#include "reportwindow.h"
#include "schema.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

class TestAllRecords : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the locale to en_US for every test, so the grid and the report do not depend on the
    // machine running them.
    void initTestCase() { QLocale::setDefault(QLocale(u"en_US"_s)); }
    void init();
    void cleanup();

    void gridShowsEveryRowAndHides();
    void gridFollowsTheRefresh();
    void rowPickedInTheGridIsShown();
    void editingLayoutsHideTheGrid();
    void report_data();
    void report();
    void reportReadsTheTableAfresh();
    void gridFiltersAndSorts();
    void reportPagesCarryTheirFurniture();
    void reportTextStaysInsideItsColumn();
    void reportGivesLongNamesAndDesignationsTheirRoom();
    void reportWrapsWhatStillDoesNotFit();

private:
    // Adds count employees, with ids from firstId to firstId + count − 1 when count is not a
    // multiple of 7, in a scrambled order.
    void seed(int count, int firstId = 1);
    ReportWindow *openReport();

    // A new fixture per test, holding the database, the screens and fake dialogs, printer and
    // clock.
    std::unique_ptr<AppFixture> mApp;
    // Stays null until a test shows the main screen. openReport reuses it when it is set.
    Screen *mScreen = nullptr;
    // One folder for the whole run, so PDF names carry the case to keep data rows from overwriting
    // each other.
    QTemporaryDir mFiles;
};

void TestAllRecords::init()
{
    // A fresh application fixture for each test, so the rows and screens of one test never reach
    // the next.
    mApp = std::make_unique<AppFixture>();
}

void TestAllRecords::cleanup()
{
    // Drops the fixture first, then clears the screen pointer.
    mApp.reset();
    // Cleared so openReport in the next test shows a new main screen instead of reusing a pointer
    // into the fixture just dropped.
    mScreen = nullptr;
}

void TestAllRecords::seed(int count, int firstId)
{
    QList<Fields> employees;
    for (int i = 0; i < count; ++i) {
        // Ids not in order: rows keep the order they were added in.
        const int id = firstId + (i * 7) % count;
        employees.append({{u"id"_s, QString::number(id)},
                          {u"Full Name"_s, u"Person %1"_s.arg(id, 3, 10, QLatin1Char('0'))},
                          {u"Age"_s, QString::number(20 + i % 40)},
                          {u"Designation"_s, u"Clerk"_s},
                          {u"Pay Band"_s, u"9,560 - 18,545"_s},
                          {u"Salary (Basic Pay)"_s, u"20000"_s},
                          {u"Grade Pay"_s, u"1000"_s},
                          {u"Contact Number"_s, u"98200 %1"_s.arg(id, 5, 10, QLatin1Char('0'))},
                          {u"Date of Joining"_s, u"1/2/2017"_s}});
    }
    addRows(*mApp->database, Schema::employees(), employees);
}

void TestAllRecords::gridShowsEveryRowAndHides()
{
    seed(3);
    mScreen = mApp->show(u"mainscreen"_s);
    auto *grid = control<QTableView>(mScreen, u"datatable"_s);
    auto *designation = control<QComboBox>(mScreen, u"Combo1"_s);
    // Choosing Show All Data a second time, while the grid is already up, must leave it shown
    // rather than toggle it off.
    for (int twice = 0; twice < 2; ++twice) {
        choose(mScreen, u"showalldata"_s);
        QVERIFY(grid->isVisible());
        QVERIFY(control<QWidget>(mScreen, u"btnhidetable"_s)->isVisible());
        QVERIFY(!designation->isVisible());
    }
    // No message box may be shown along the way.
    QVERIFY(mApp->messages.shown.isEmpty());

    const QAbstractItemModel *rows = grid->model();
    // The grid mirrors the schema: one column per field, headed by the field's name.
    QCOMPARE(rows->columnCount(), Schema::employees().fields.size());
    for (int column = 0; column < rows->columnCount(); ++column)
        QCOMPARE(rows->headerData(column, Qt::Horizontal).toString(),
                 Schema::employees().fields.at(column));
    QStringList ids;
    for (int row = 0; row < rows->rowCount(); ++row)
        ids << rows->index(row, 0).data().toString();
    // With three rows the scrambled ids come out in order 1, 2, 3, the order they were added in.
    QCOMPARE(ids, (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(rows->index(1, 1).data().toString(), u"Person 002"_s);

    // Hide takes the grid and its button away and brings the designation combo back.
    click(mScreen, u"btnhidetable"_s);
    QVERIFY(!grid->isVisible());
    QVERIFY(!control<QWidget>(mScreen, u"btnhidetable"_s)->isVisible());
    QVERIFY(designation->isVisible());
}

void TestAllRecords::gridFollowsTheRefresh()
{
    seed(2);
    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"showalldata"_s);
    const QAbstractItemModel *rows = control<QTableView>(mScreen, u"datatable"_s)->model();
    // Adds id 10 after the grid is up. The grid keeps its two rows until Refresh is chosen.
    seed(1, 10);
    QCOMPARE(rows->rowCount(), 2);
    choose(mScreen, u"refresh"_s);
    // After Refresh the new row appears last and the grid stays visible.
    QCOMPARE(rows->rowCount(), 3);
    QCOMPARE(rows->index(2, 0).data().toString(), u"10"_s);
    QVERIFY(control<QWidget>(mScreen, u"datatable"_s)->isVisible());
}

void TestAllRecords::rowPickedInTheGridIsShown()
{
    seed(3);
    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"showalldata"_s);
    auto *grid = control<QTableView>(mScreen, u"datatable"_s);
    // Selects a cell in the third row. Hiding the grid must load that row's record into the form.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    click(mScreen, u"btnhidetable"_s);
    QCOMPARE(textOf(mScreen, u"txtname"_s), u"Person 003"_s);
}

void TestAllRecords::editingLayoutsHideTheGrid()
{
    // No rows are seeded, since only the switch of layouts is under test.
    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"showalldata"_s);
    // Switching to the new registration layout must hide the grid and its button, and leave the
    // designation combo shown and usable.
    choose(mScreen, u"newregistration"_s);
    QVERIFY(!control<QWidget>(mScreen, u"datatable"_s)->isVisible());
    QVERIFY(!control<QWidget>(mScreen, u"btnhidetable"_s)->isVisible());
    QVERIFY(control<QWidget>(mScreen, u"Combo1"_s)->isVisible());
    QVERIFY(control<QWidget>(mScreen, u"Combo1"_s)->isEnabled());
}

ReportWindow *TestAllRecords::openReport()
{
    // Shows the main screen only when the test has not shown it yet.
    mScreen = mScreen ? mScreen : mApp->show(u"mainscreen"_s);
    choose(mScreen, u"printemployeedetail"_s);
    // Looks up the report window by name among the loaded screens. Callers check the result, which
    // may be null.
    return mApp->screens->loaded<ReportWindow>(u"DataReport1"_s);
}

void TestAllRecords::report_data()
{
    QTest::addColumn<int>("employees");
    // Zero, one and 120 rows: only 120 is expected to run past a single page.
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("120") << 120;
}

void TestAllRecords::report()
{
    QFETCH(int, employees);
    seed(employees);
    ReportWindow *report = openReport();
    QVERIFY(report && report->isVisible());
    QVERIFY(mApp->messages.shown.isEmpty());
    QCOMPARE(report->pageCount() > 1, employees == 120);

    // The file name carries the row count, so the data rows do not overwrite each other's PDFs in
    // the shared folder.
    const QString saved = mFiles.filePath(u"report-%1.pdf"_s.arg(employees));
    // Queued before the save is chosen, because saving asks the fixture's file dialog for a path.
    mApp->files.answers.enqueue(saved);
    choose(report, u"savereportpdf"_s);
    // The fake printer writes to this path, so the print can be read back like a PDF.
    mApp->printer.path = mFiles.filePath(u"printed-%1.pdf"_s.arg(employees));
    choose(report, u"printreport"_s);
    QVERIFY(mApp->messages.shown.isEmpty());

    // Both files are checked. Only the saved one is held to the window's page count.
    for (const QString &pdf : {saved, mApp->printer.path}) {
        const QStringList pages = pdfPages(pdf);
        if (pdf == saved)
            QCOMPARE(pages.size(), report->pageCount());
        QVERIFY(!pages.isEmpty());
        // Every page repeats all nine captions, even with no employees at all.
        for (const QString &page : pages)
            for (const char *caption : {"id:", "Full Name:", "Age:", "Designation:", "Pay Band:",
                                        "Salary (Basic Pay):", "Grade Pay:", "Contact Number:",
                                        "Date of Joining:"})
                QVERIFY2(page.contains(QString::fromLatin1(caption)), caption);
        // Every employee once, in the order the rows were added.
        const QString all = pages.join(u'\n');
        static const QRegularExpression name(u"Person (\\d{3})"_s);
        QStringList listed;
        for (auto match = name.globalMatch(all); match.hasNext();)
            listed << QString::number(match.next().captured(1).toInt());
        QStringList expected;
        // The same formula seed uses: the report must keep insertion order, not sort by id.
        for (int i = 0; i < employees; ++i)
            expected << QString::number(1 + (i * 7) % employees);
        QCOMPARE(listed, expected);
    }
}

void TestAllRecords::reportReadsTheTableAfresh()
{
    seed(1);
    ReportWindow *report = openReport();
    // Added after the window was loaded. Choosing the report again returns the same window.
    seed(1, 50);
    QCOMPARE(openReport(), report);
    const QString saved = mFiles.filePath(u"again.pdf"_s);
    mApp->files.answers.enqueue(saved);
    choose(report, u"savereportpdf"_s);
    // The saved PDF shows the row added afterwards, so the report reads the table when it is
    // chosen, not only when it is first loaded.
    QVERIFY(pdfPages(saved).join(u'\n').contains(u"Person 050"_s));

    // Closed, it is loaded again on the next choice.
    report->close();
    QVERIFY(!mApp->screens->isLoaded(u"DataReport1"_s));
    QVERIFY(openReport());
}

void TestAllRecords::gridFiltersAndSorts()
{
    // Added in the order 10, 9, 100, which is neither text order nor numeric order.
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"10"_s}, {u"Full Name"_s, u"Meera Iyer"_s}, {u"Designation"_s, u"Clerk"_s}},
             {{u"id"_s, u"9"_s}, {u"Full Name"_s, u"Arjun Rao"_s}, {u"Designation"_s, u"Manager"_s}},
             {{u"id"_s, u"100"_s}, {u"Full Name"_s, u"Kiran Das"_s}, {u"Designation"_s, u"Clerk"_s}}});
    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"showalldata"_s);
    auto *grid = control<QTableView>(mScreen, u"datatable"_s);
    QVERIFY(control<QWidget>(mScreen, u"txtfilter"_s)->isVisible());
    auto column = [this](int field) { return gridColumn(mScreen, u"datatable"_s, field); };
    QCOMPARE(column(0), (QStringList{u"10"_s, u"9"_s, u"100"_s}));

    // Ids sort as numbers; a second click reverses the order.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    // Numeric order. Sorting as text would give 10, 100, 9.
    QCOMPARE(column(0), (QStringList{u"9"_s, u"10"_s, u"100"_s}));
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(column(0), (QStringList{u"100"_s, u"10"_s, u"9"_s}));

    // The filter matches id, name and designation as typed, ignoring case.
    const QList<std::pair<QString, QStringList>> filters{
        {u"clerk"_s, {u"100"_s, u"10"_s}}, {u"rao"_s, {u"9"_s}}, {u"10"_s, {u"100"_s, u"10"_s}},
        {u"nobody"_s, {}}, {QString(), {u"100"_s, u"10"_s, u"9"_s}}};
    for (const auto &[typed, ids] : filters) {
        typeInto(mScreen, u"txtfilter"_s, typed);
        QCOMPARE(column(0), ids);
    }
    // The row picked in a sorted grid is the record shown.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    click(mScreen, u"btnhidetable"_s);
    QCOMPARE(textOf(mScreen, u"txtname"_s), u"Kiran Das"_s);
    QVERIFY(!control<QWidget>(mScreen, u"txtfilter"_s)->isVisible());
}

void TestAllRecords::reportPagesCarryTheirFurniture()
{
    seed(120);
    // A fixed clock makes the printed time on each page known in advance.
    mApp->clock.set(QDateTime(QDate(2026, 5, 1), QTime(14, 3, 9)));
    ReportWindow *report = openReport();
    const QString saved = mFiles.filePath(u"furniture.pdf"_s);
    mApp->files.answers.enqueue(saved);
    choose(report, u"savereportpdf"_s);
    const QStringList pages = pdfPages(saved);
    QVERIFY(pages.size() > 1);
    QCOMPARE(pages.size(), report->pageCount());
    for (int page = 0; page < pages.size(); ++page) {
        QVERIFY(pages.at(page).contains(u"Employee Report"_s));
        // The stamp is expected day first, even though initTestCase sets en_US.
        QVERIFY(pages.at(page).contains(u"Printed 01/05/2026 14:03"_s));
        QVERIFY2(pages.at(page).contains(u"Page %1 of %2"_s.arg(page + 1).arg(pages.size())),
                 qPrintable(pages.at(page)));
        // The employee count appears on the last page only.
        QCOMPARE(pages.at(page).contains(u"120 employees"_s), page == pages.size() - 1);
    }
    // Nine columns at their places need more than a portrait page's width.
    QProcess pdfinfo;
    // Uses the external pdfinfo tool to read the page size, waiting up to a minute.
    pdfinfo.start(u"pdfinfo"_s, {saved});
    QVERIFY(pdfinfo.waitForFinished(60000));
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    // 842 × 595 points is A4 turned landscape.
    QVERIFY2(info.contains(u"842 x 595 pts"_s), qPrintable(info));
}

// Every text drawn fits its box, and no box of a line reaches into the next.
void TestAllRecords::reportTextStaysInsideItsColumn()
{
    const QString longText = u"Venkata Narasimha Raju Srinivasa Ramanujan Iyengar 0123456789"_s;
    // Thirty rows, each with the row number in column 2 and the same long text in every other
    // column, printed at a fixed time.
    const PagedTable report = employeeReport(
        30, [&](int row, int column) { return column == 2 ? QString::number(row) : longText; },
        QDateTime(QDate(2026, 5, 1), QTime(14, 3)));
    // Checked at two resolutions, because font metrics and rounding change with the device.
    for (double dotsPerInch : {96.0, 300.0}) {
        const QPageLayout paper = report.pageLayout();
        QImage device = report.pageImage(0, dotsPerInch);
        // The printable rectangle's size in pixels at this resolution, placed at the origin to
        // match the page image's coordinates.
        const QRectF area(QPointF(0, 0), paper.paintRectPixels(int(dotsPerInch)).size());
        for (int page = 0; page < report.pageCount(device, area); ++page) {
            QMap<double, QList<PlacedText>> lines;
            for (const PlacedText &text : report.layoutPage(device, area, page)) {
                const QFontMetricsF metrics(report.font(device, area, text.heading), &device);
                for (const QString &line : text.text.split(u'\n'))
                    QVERIFY2(metrics.horizontalAdvance(line) <= text.box.width() + 0.5, qPrintable(line));
                QVERIFY(area.contains(text.box));
                // Boxes are grouped by their top edge, so each group is one row of text across the
                // page.
                lines[text.box.top()].append(text);
            }
            for (QList<PlacedText> &line : lines) {
                // Sorted left to right, so only neighbouring boxes need checking for overlap.
                std::sort(line.begin(), line.end(),
                          [](const auto &a, const auto &b) { return a.box.left() < b.box.left(); });
                for (int i = 1; i < line.size(); ++i)
                    QVERIFY2(line.at(i - 1).box.right() <= line.at(i).box.left() + 0.5,
                             qPrintable(line.at(i).text));
            }
        }
    }
}

// The longest name and designation an office has, and every caption, print
// whole on the report; the short pay columns give up the room.
void TestAllRecords::reportGivesLongNamesAndDesignationsTheirRoom()
{
    // One value per report column, in column order, including a long name and a long designation.
    const QStringList row{u"1042"_s, u"Anand Krishnamurthy"_s, u"34"_s, u"Chief Financial Officer"_s,
                          u"78,680 - 86,520"_s, u"20000"_s, u"2000"_s, u"9876543210"_s,
                          u"15/06/2015"_s};
    const PagedTable report = employeeReport(
        1, [&](int, int column) { return row.value(column); }, QDateTime(QDate(2026, 5, 1), QTime(14, 3)));
    QStringList expected = row;
    // Every column caption must also appear whole.
    for (const ReportColumn &column : employeeReportColumns())
        expected << column.caption;
    const double dotsPerInch = 300;
    QImage device = report.pageImage(0, dotsPerInch);
    const QRectF area(QPointF(0, 0), report.pageLayout().paintRectPixels(int(dotsPerInch)).size());
    QStringList placed;
    for (const PlacedText &text : report.layoutPage(device, area, 0))
        placed << text.text;
    for (const QString &text : std::as_const(expected))
        QVERIFY2(placed.contains(text), qPrintable(text + u" is cut: "_s + placed.join(u" | "_s)));
}

// A name too long even for its widened column goes on to a second line
// within its row; a single word too long for any line is cut short.
void TestAllRecords::reportWrapsWhatStillDoesNotFit()
{
    const QString longName = u"Venkata Subrahmanya Krishnamurthy Iyer"_s;
    const QString longWord = u"Chiefexecutivefinancialadministrativeofficerofaccounts"_s;
    // Only four values are given. row.value returns an empty string for the other columns.
    const QStringList row{u"1042"_s, longName, u"34"_s, longWord};
    // Two identical rows, so each long text is placed twice, once per row.
    const PagedTable report = employeeReport(
        2, [&](int, int column) { return row.value(column); }, QDateTime(QDate(2026, 5, 1), QTime(14, 3)));
    const double dotsPerInch = 300;
    QImage device = report.pageImage(0, dotsPerInch);
    const QRectF area(QPointF(0, 0), report.pageLayout().paintRectPixels(int(dotsPerInch)).size());
    const QList<PlacedText> placed = report.layoutPage(device, area, 0);
    const auto placedFor = [&](const QString &start) {
        QList<PlacedText> found;
        for (const PlacedText &text : placed)
            if (text.text.startsWith(start))
                found << text;
        return found;
    };

    // Matches on a short prefix, which a wrapped text still starts with.
    const QList<PlacedText> names = placedFor(longName.left(7));
    QCOMPARE(names.size(), 2);
    // The body font (heading false), the one the names are drawn in.
    const QFontMetricsF metrics(report.font(device, area, false), &device);
    const QStringList lines = names.first().text.split(u'\n');
    QCOMPARE(lines.size(), 2);
    // Rejoining the two lines with a space gives the name back, so the wrap broke only at a space.
    QCOMPARE(lines.join(u' '), longName);
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= names.first().box.width(), qPrintable(line));
    // The first row's two lines end above the second row's text.
    QVERIFY(names.first().box.bottom() <= names.last().box.top());

    const QList<PlacedText> words = placedFor(longWord.left(5));
    QCOMPARE(words.size(), 2);
    // The cut word stays on one line and ends in an ellipsis.
    QVERIFY2(!words.first().text.contains(u'\n') && words.first().text.endsWith(u"…"_s),
             qPrintable(words.first().text));
}

QTEST_MAIN(TestAllRecords)
#include "tst_allrecords.moc"
