// The commands for scripts and the terminal, as the program runs them on a
// machine without any display: --backup, --restore, --export-csv,
// --import-csv, --export-xlsx, --report-pdf, --pay-run, --set-statutory,
// the statutory returns (--export-ecr, --export-esi, --export-pt), the
// quarter's TDS return data (--export-24q), the year's Form 16 (--form16),
// --help and --version.

#include "appfixture.h"
#include "backup.h"
#include "changehistory.h"
#include "commandline.h"
#include "csvinput.h"
#include "csvreader.h"
#include "datacontrol.h"
#include "files.h"
#include "paymentstore.h"
#include "statutoryrules.h"
#include "pdftext.h"
#include "xlsxreader.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <array>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// The outcome of one run of the program. exitCode stays -1 when the program did not end within the
// wait or did not exit normally; standard output is kept as bytes, and standard error is decoded
// from UTF-8.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

} // namespace

// Every case runs once per backend, on a fresh database holding two employees, with an empty
// folder of its own for written files, settings and the log.
class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void helpAndVersionNeedNoDisplay();
    void everyOptionIsInTheHelpTheManualAndTheReadme();
    void backUpAndRestoreFromTheTerminal();
    void backupReplacesOnlyABackupUnlessTold();
    void backupsAtOnceIntoOneFolderAllSucceed();
    void exportsCsvToAFileOrStandardOutput();
    void exportsAWorkbook();
    void exportsTheSameWorkbookInEveryLocale();
    void writesTheReportAsPdf();
    void importsCsvOnlyWhenEveryRowIsRight();
    void exportsOnlyOverOrdinaryFiles();
    void verifiesTheHistory();
    void storesAPayRunWithItsLeaveDays();
    void refusesLeaveDaysItCannotUse_data();
    void refusesLeaveDaysItCannotUse();
    void setsStatutoryRulesFromAMonth();
    void refusesStatutoryRulesItCannotSet_data();
    void refusesStatutoryRulesItCannotSet();
    void writesAReturnOnlyWhenEveryoneCanBeReported();
    void writesTheQuarterly24QData();
    void writesTheYearsForm16();
    void writesTheBankFileOnlyWhenEveryoneCanBePaid();
    void commandsNeedAnExistingDatabase_data();
    void commandsNeedAnExistingDatabase();
    void readsOnlyOrdinaryFilesOfALimitedSize_data();
    void readsOnlyOrdinaryFilesOfALimitedSize();
    void withoutADisplaySaysSoInOneLine();
    void mistakesAreToldWithTheUsage_data();
    void mistakesAreToldWithTheUsage();
    void refusesWhatItCannotDo_data();
    void refusesWhatItCannotDo();

private:
    // `locale`: the program runs in it (LC_ALL) in place of the tests' own.
    void start(QProcess &process, const QStringList &arguments, const QString &locale = {});
    Run corvane(const QStringList &arguments, const QByteArray &input = {},
                const QString &locale = {});
    QStringList names() const;
    // The kinds of the diagnostic log's lines in order, Qt's own left out.
    QStringList loggedKinds() const;

    // Opens and locates the test databases; mDatabase is this test's own connection to the
    // database the program is pointed at.
    TestDatabases mDatabases;
    std::unique_ptr<Database> mDatabase;
    // The per-case folder for written files and for the program's XDG data and config; resetting
    // it in cleanup removes it.
    std::unique_ptr<QTemporaryDir> mFiles;
    QString mBackend;
    // DISPLAY for the program; none when empty.
    QString mDisplay;
};

// Global data: every case, and every row of its own data, runs once for each backend listed here.
void TestCommands::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : TestDatabases::backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void TestCommands::init()
{
    QFETCH_GLOBAL(QString, backend);
    CORVANE_REQUIRE_BACKEND(backend);
    mBackend = backend;
    // Each case and each row gets a fresh database and an empty folder.
    mDatabase = mDatabases.openFresh(backend);
    mFiles = std::make_unique<QTemporaryDir>();
    // Employee 2's name begins with "=": the CSV export writes it with a leading apostrophe and
    // the workbook stores it as text. Many cases check that these two names are unchanged after a
    // refusal.
    addRows(*mDatabase, Schema::employees(),
            {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha Rao"_s}, {u"Designation"_s, u"Clerk"_s}},
             {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"=cmd|' /C calc'!A0"_s}}});
}

void TestCommands::cleanup()
{
    // The connection is dropped and the folder removed after each case, before init opens the next
    // fresh database.
    mDatabase.reset();
    mFiles.reset();
}

// No display, no platform chosen, and the per-user folders in the test's own.
void TestCommands::start(QProcess &process, const QStringList &arguments, const QString &locale)
{
    // The program inherits the tests' environment but not DISPLAY, WAYLAND_DISPLAY or
    // QT_QPA_PLATFORM, so it runs as on a machine without a display unless mDisplay names one.
    // LC_ALL is set only when a locale is given.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!locale.isEmpty())
        environment.insert(u"LC_ALL"_s, locale);
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (!mDisplay.isEmpty())
        environment.insert(u"DISPLAY"_s, mDisplay);
    // The program's data and config go to the data and config folders in mFiles. loggedKinds reads
    // the log from there, and for backends other than SQLite the backups folder is made there too.
    environment.insert(u"XDG_DATA_HOME"_s, mFiles->filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, mFiles->filePath(u"config"_s));
    process.setProcessEnvironment(environment);
    // --database comes first, naming the test database, and the arguments follow. A case may add a
    // second --database, and the missing-database case expects that one to be used.
    process.start(QStringLiteral(CORVANE_BINARY),
                  QStringList{u"--database"_s, mDatabases.location(mBackend).displayName()}
                          + arguments);
}

Run TestCommands::corvane(const QStringList &arguments, const QByteArray &input,
                          const QString &locale)
{
    QProcess process;
    start(process, arguments, locale);
    // The input is written and standard input closed, so any question the program asks reads the
    // given answer or the end of input; an empty answer counts as no.
    process.write(input);
    process.closeWriteChannel();
    // After 60 seconds without an end, the default Run comes back with exit code -1, which fails
    // every exit-code comparison.
    if (!process.waitForFinished(60000))
        return {};
    // A crash also gives -1, whatever code the process object holds.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// The Full Name of every employee in the order DataControl walks them, read through the test's own
// connection, so changes the program made are seen.
QStringList TestCommands::names() const
{
    QStringList values;
    for (DataControl rows(*mDatabase, Schema::employees()); !rows.eof(); rows.moveNext())
        values << rows.value(u"Full Name"_s);
    return values;
}

QStringList TestCommands::loggedKinds() const
{
    // The log lies under the XDG data folder that start sets. Each line's second space-separated
    // word is its kind, so a line whose second word is BACKUP adds BACKUP. Lines of kind QT, Qt's
    // own warnings such as font complaints, are dropped.
    const QByteArray log = contentsOf(mFiles->filePath(u"data/Corvane/corvane.log"_s));
    QStringList kinds;
    for (const QString &line : QString::fromUtf8(log).split(u'\n', Qt::SkipEmptyParts))
        kinds << line.section(u' ', 1, 1);
    kinds.removeAll(u"QT"_s);
    return kinds;
}

void TestCommands::helpAndVersionNeedNoDisplay()
{
    // Help exits 0 and lists each of these options with its argument exactly as written.
    const Run help = corvane({u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    for (const char *option : {"--backup <FILE>", "--restore <FILE>", "--yes",
                               "--export-csv <employees|payments>", "--import-csv <employees>",
                               "--export-xlsx <employees|payments>", "--report-pdf <FILE>",
                               "--verify-history"})
        QVERIFY2(help.out.contains(option), option);
    const Run version = corvane({u"--version"_s});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.out.startsWith("Corvane "));
}

// The one table of options makes the parser and --help; the manual page and
// the README name each of them as the package's check reads them.
void TestCommands::everyOptionIsInTheHelpTheManualAndTheReadme()
{
    // Every option in the table must appear in --help. The manual page must hold it with each
    // hyphen escaped for roff (--yes as \-\-yes), and the README must hold it right after a
    // backtick, as in `--yes.
    const QString help = QString::fromUtf8(corvane({u"--help"_s}).out);
    const QString manual = QString::fromUtf8(contentsOf(QStringLiteral(CORVANE_SOURCE_DIR)
                                                        + u"/packaging/corvane.1"_s));
    const QString readme
            = QString::fromUtf8(contentsOf(QStringLiteral(CORVANE_SOURCE_DIR) + u"/README.md"_s));
    for (const CommandLineOption &option : commandLineOptions()) {
        const QString name = u"--"_s + QString::fromUtf16(option.name);
        QVERIFY2(help.contains(name), qPrintable(name));
        QVERIFY2(manual.contains(QString(name).replace(u"-"_s, u"\\-"_s)), qPrintable(name));
        QVERIFY2(readme.contains(u'`' + name), qPrintable(name));
    }
}

void TestCommands::backUpAndRestoreFromTheTerminal()
{
    const QString backup = mFiles->filePath(u"friday.sqlite"_s);
    // The backup exits 0 with nothing on standard error and logs START, BACKUP and STOP. Its
    // summary counts what it holds: the 2 employees from init, no payments and no credentials.
    Run run = corvane({u"--backup"_s, backup});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(loggedKinds(), (QStringList{u"START"_s, u"BACKUP"_s, u"STOP"_s}));
    QCOMPARE(QString::fromUtf8(run.out),
             u"The database was backed up to %1. The backup holds 2 employees, 0 payments, "
             "0 sets of login credentials.\n"_s.arg(backup));

    // A third employee added after the backup makes any restore show in names().
    addRows(*mDatabase, Schema::employees(), {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Later"_s}}});
    const QStringList later = names();
    // An answer of n, or no answer at all, declines: exit 1, the summary and the [y/N] question
    // are printed, and all three names stay.
    for (const QByteArray &answer : {QByteArray("n\n"), QByteArray()}) {
        run = corvane({u"--restore"_s, backup}, answer);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains("holds 2 employees") && run.out.contains("[y/N]"), run.out);
        QCOMPARE(names(), later);
    }

    // yes restores the two names of the backup. The backup holds no credentials, so the ones in
    // force are kept, and the restore's history row, split on |, has (command line) in field 1 and
    // restore in field 5.
    run = corvane({u"--restore"_s, backup}, "yes\n");
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(names(), (QStringList{u"Asha Rao"_s, u"=cmd|' /C calc'!A0"_s}));
    const QString said = QString::fromUtf8(run.out);
    const char *const noCredentials
            = "\nThis backup holds no login credentials: the ones in force now are kept.\n";
    QVERIFY2(run.out.contains(noCredentials), run.out);
    const QStringList restore
            = storedRows(*mDatabase, Schema::changeHistory()).last().split(u'|');
    QCOMPARE(restore.at(1), u"(command line)"_s);
    QCOMPARE(restore.at(5), u"restore"_s);
    // The safety copy's path follows "kept in ", which is 8 characters long, and ends at the next
    // semicolon.
    const qsizetype kept = said.indexOf(u"kept in "_s);
    QVERIFY2(kept > 0, qPrintable(said));
    const QString safety = said.mid(kept + 8).section(u';', 0, 0);

    // The safety copy undoes it, without a question.
    run = corvane({u"--restore"_s, safety, u"--yes"_s});
    // With --yes the restore asks no Replace question and brings back all three names.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(names(), later);
    QVERIFY2(run.out.contains(noCredentials) && !run.out.contains("Replace"), run.out);
    // The safety copy is a backup of its own.
    QCOMPARE(loggedKinds().mid(3).join(u' '),
             u"START STOP START STOP START BACKUP RESTORE STOP START BACKUP RESTORE STOP"_s);
}

void TestCommands::backupReplacesOnlyABackupUnlessTold()
{
    // A file that is not a backup is refused without --yes, with the message and exit 1, and is
    // left as it was; with --yes it is replaced by a backup of 2 employees.
    const QString letter = mFiles->filePath(u"letter.txt"_s);
    QFile text(letter);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Dear Sir,");
    text.close();
    Run run = corvane({u"--backup"_s, letter});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, u"corvane: the database could not be backed up: The file %1 is not a "
                      "Corvane backup; give --yes to replace it.\n"_s.arg(letter));
    QCOMPARE(contentsOf(letter), QByteArray("Dear Sir,"));

    run = corvane({u"--backup"_s, letter, u"--yes"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(inspectBackup(letter).rows(Schema::employees()), 2);

    // An earlier backup is replaced without a word.
    addRows(*mDatabase, Schema::employees(), {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Later"_s}}});
    // Replacing a backup needs no --yes; the new backup holds the third employee.
    run = corvane({u"--backup"_s, letter});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(inspectBackup(letter).rows(Schema::employees()), 3);
}

// Backups started together into one folder, with a restore whose safety
// copy goes there too: none removes another's partial file.
void TestCommands::backupsAtOnceIntoOneFolderAllSucceed()
{
    // A first backup to restore from. The folder is beside the SQLite file, or the backups folder
    // under the XDG data folder for other backends, and it is made ahead of time so all four runs
    // share it.
    const QString backup = mFiles->filePath(u"friday.sqlite"_s);
    QCOMPARE(corvane({u"--backup"_s, backup}).exitCode, 0);
    const QString folder = mBackend == u"sqlite"
                               ? QFileInfo(mDatabases.sqlitePath()).absolutePath() + u"/backups"_s
                               : mFiles->filePath(u"data/Corvane/backups"_s);
    QVERIFY(QDir().mkpath(folder));
    // Three rounds of four processes, all started before any is waited on: one restore, whose
    // safety copy goes into the folder, and three backups with names of their own, such as 0-1,
    // 0-2 and 0-3 in round 0.
    for (int round = 0; round < 3; ++round) {
        std::array<QProcess, 4> runs;
        start(runs[0], {u"--restore"_s, backup, u"--yes"_s});
        for (int index = 1; index < int(runs.size()); ++index)
            start(runs[index], {u"--backup"_s, u"%1/%2-%3.sqlite"_s.arg(folder).arg(round).arg(index)});
        // Standard input is closed so that no run waits for input. Each run must end within 60
        // seconds with exit 0, and its standard error is shown otherwise.
        for (QProcess &run : runs) {
            run.closeWriteChannel();
            QVERIFY(run.waitForFinished(60000));
            QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        }
    }
}

void TestCommands::exportsCsvToAFileOrStandardOutput()
{
    // "-" sends the CSV to standard output: a header of the schema's fields, then the two
    // employees, with employee 2's name led by an apostrophe.
    Run run = corvane({u"--export-csv"_s, u"employees"_s, u"-"_s});
    QCOMPARE(run.exitCode, 0);
    std::optional<QList<QStringList>> rows = readCsv(run.out);
    QVERIFY(rows);
    QCOMPARE(rows->size(), 3);
    QCOMPARE(rows->at(0), Schema::employees().fields);
    QCOMPARE(rows->at(2).at(1), u"'=cmd|' /C calc'!A0"_s);

    // A negative final salary is exported just as it is stored, and a single payment is counted in
    // the singular.
    addRows(*mDatabase, Schema::payments(),
            {{{u"eid"_s, u"1"_s}, {u"ename"_s, u"Asha Rao"_s}, {u"final salary"_s, u"-120"_s}}});
    const QString path = mFiles->filePath(u"payments.csv"_s);
    run = corvane({u"--export-csv"_s, u"payments"_s, path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, u"Wrote 1 payment to %1.\n"_s.arg(path).toUtf8());
    rows = readCsv(contentsOf(path));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->at(0), Schema::payments().fields);
    QCOMPARE(rows->at(1).at(Schema::payments().fieldIndex(u"final salary"_s)), u"-120"_s);
}

// A wrong row is told on standard error with its line, and adds nothing;
// once put right, the file adds its employees.
void TestCommands::importsCsvOnlyWhenEveryRowIsRight()
{
    const QString path = mFiles->filePath(u"staff.csv"_s);
    const auto write = [&](const QByteArray &csv) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size());
    };
    // Semicolons and CRLF line ends. The header counts as the first line, so the negative salary
    // is reported on the second and the repeated id 2 on the third; both are listed in order
    // before the one-line summary, with nothing on standard output.
    write("id;Full Name;Contact Number;Salary (Basic Pay)\r\n3;Ravi;0987654321;-5000\r\n2;Sita;;\r\n");
    const QStringList before = names();
    Run run = corvane({u"--import-csv"_s, u"employees"_s, path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, u"Line 2, Salary (Basic Pay): \"-5000\" is a negative amount; pay is 0 or more\n"
                      "Line 3, id: 2 is the id of an employee already, or of an earlier row\n"
                      "corvane: nothing was imported: %1 has wrong rows (listed above); no "
                      "employee was added.\n"_s.arg(path));
    // Nothing was added from the rejected file.
    QCOMPARE(names(), before);

    // With 5000.00, empty fields for Sita and the unused ids 3 and 4, both rows are added after
    // the existing names, in file order.
    write("id;Full Name;Contact Number;Salary (Basic Pay)\r\n3;Ravi;0987654321;5000.00\r\n4;Sita;;\r\n");
    run = corvane({u"--import-csv"_s, u"employees"_s, path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, u"Added 2 employees from %1.\n"_s.arg(path).toUtf8());
    QCOMPARE(names(), (before + QStringList{u"Ravi"_s, u"Sita"_s}));
}

void TestCommands::exportsAWorkbook()
{
    // Employee id 01 is kept as text with its leading zero, and the negative salary as a number
    // shown with two decimals; readXlsx describes each cell by its kind, value and format.
    addRows(*mDatabase, Schema::payments(),
            {{{u"eid"_s, u"01"_s}, {u"ename"_s, u"Asha Rao"_s}, {u"final salary"_s, u"-120"_s}}});
    const QString path = mFiles->filePath(u"payments.xlsx"_s);
    Run run = corvane({u"--export-xlsx"_s, u"payments"_s, path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, u"Wrote 1 payment to %1.\n"_s.arg(path).toUtf8());
    std::optional<XlsxSheet> sheet = readXlsx(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->rows.size(), 2);
    const TableSchema &payments = Schema::payments();
    QCOMPARE(sheet->rows.at(1).at(payments.fieldIndex(u"eid"_s)), u"text 01"_s);
    QCOMPARE(sheet->rows.at(1).at(payments.fieldIndex(u"final salary"_s)), u"number -120 as 0.00"_s);

    // The employees sheet holds a header and two rows; employee 2's name is stored as text.
    run = corvane({u"--export-xlsx"_s, u"employees"_s, path});
    QCOMPARE(run.out, u"Wrote 2 employees to %1.\n"_s.arg(path).toUtf8());
    sheet = readXlsx(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->rows.at(2).at(1), u"text =cmd|' /C calc'!A0"_s);
}

// Stored dates and amounts read alike on an Indian, American or German
// desktop and under cron or ssh (C.UTF-8).
void TestCommands::exportsTheSameWorkbookInEveryLocale()
{
    // Date of Birth is stored day first as 05/03/1990. In every locale the program runs in, it
    // must come out as the date 5 March 1990 shown as dd/mm/yyyy, and the salary as the number
    // 25000.5.
    addRows(*mDatabase, Schema::employees(),
            {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Ravi"_s}, {u"Date of Birth"_s, u"05/03/1990"_s},
              {u"Salary (Basic Pay)"_s, u"25000.5"_s}}});
    const TableSchema &employees = Schema::employees();
    // Each locale writes its own file, so one run's workbook cannot be read for another's.
    for (const QString &locale : {u"en_IN.UTF-8"_s, u"en_US.UTF-8"_s, u"de_DE.UTF-8"_s, u"C.UTF-8"_s}) {
        const QString path = mFiles->filePath(locale + u".xlsx"_s);
        const Run run = corvane({u"--export-xlsx"_s, u"employees"_s, path}, {}, locale);
        QCOMPARE(run.exitCode, 0);
        const std::optional<XlsxSheet> sheet = readXlsx(path);
        QVERIFY(sheet);
        const QStringList ravi = sheet->rows.last();
        QCOMPARE(ravi.at(employees.fieldIndex(u"Date of Birth"_s)), u"date 1990-03-05 as dd/mm/yyyy"_s);
        QCOMPARE(ravi.at(employees.fieldIndex(u"Salary (Basic Pay)"_s)), u"number 25000.5 as 0.00"_s);
    }
}

void TestCommands::writesTheReportAsPdf()
{
    // A name in a script whose font lacks OpenType tables: Qt complains
    // about the fonts, into the log.
    addRows(*mDatabase, Schema::employees(), {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"आशा राव"_s}}});
    // Qt's complaints about the fonts go to the log, so standard error stays empty.
    const QString path = mFiles->filePath(u"report.pdf"_s);
    const Run run = corvane({u"--report-pdf"_s, path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, u"Wrote the report of 3 employees to %1.\n"_s.arg(path).toUtf8());
    QCOMPARE(run.err, QString());
    QProcess pdftotext;
    // pdftotext, found on the path, turns the PDF back into text for the check.
    pdftotext.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    QVERIFY(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(text.contains(u"Asha Rao"_s) && text.contains(u"3 employees"_s), qPrintable(text));
}

// Even for root a device stays a device: an export is never put in its place.
void TestCommands::exportsOnlyOverOrdinaryFiles()
{
    // The device is made in a folder of its own, so afterwards nothing else can be in that folder.
    QVERIFY(QDir(mFiles->path()).mkdir(u"out"_s));
    const QString device = mFiles->filePath(u"out/null"_s);
    // Making a device node needs root; without root the case is skipped.
    if (!makeNullDevice(device))
        QSKIP("making a device needs root");
    for (const QString &option : {u"--export-csv"_s, u"--export-xlsx"_s}) {
        const Run run = corvane({option, u"employees"_s, device});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"%1 is a device, not an ordinary file; Corvane only replaces "
                                  "ordinary files."_s.arg(device)),
                 qPrintable(run.err));
    }
    // The device is still a null device and is the folder's only entry, hidden and system entries
    // included: no export replaced it or left a file beside it.
    QVERIFY(isNullDevice(device));
    QCOMPARE(QDir(mFiles->filePath(u"out"_s))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{u"null"_s});
}

void TestCommands::verifiesTheHistory()
{
    // Renaming an employee adds a third change to the two made in init.
    DataControl employees(*mDatabase, Schema::employees());
    employees.setValue(u"Full Name"_s, u"Asha Devi"_s);
    employees.update();
    const Run intact = corvane({u"--verify-history"_s});
    QCOMPARE(intact.exitCode, 0);
    QCOMPARE(intact.out, "history intact: 3 changes\n"); // the two employees added, the name
    QCOMPARE(intact.err, QString());

    // Change 1 is deleted through another connection, outside the program, and a further change is
    // made. The check then reports change 1 as removed, names change 2 as the next row, and exits
    // 1.
    OtherConnection(mDatabases.location(mBackend))
        .exec(u"DELETE FROM change_history WHERE \"change number\" = '1'"_s);
    employees.setValue(u"Full Name"_s, u"Asha"_s);
    employees.update();
    const Run broken = corvane({u"--verify-history"_s});
    QCOMPARE(broken.exitCode, 1);
    QVERIFY2(broken.out.startsWith("history broken: change 1 was removed outside Corvane; the "
                                   "next row is change 2 ("),
             broken.out);
}

// Without a display, before any window: told on the terminal, never an abort.
// A mistyped SQLite path is refused, not made into an empty database that a
// backup, an export or the history's check then reports on as done.
// Those who can be paid are stored with the leave days of the file, those
// who cannot are named with the reason; a second run finds nobody to pay.
void TestCommands::storesAPayRunWithItsLeaveDays()
{
    // Ravi and Sita have pay. Asha Rao and employee 2, added in init without pay, are reported as
    // not paid.
    addRows(*mDatabase, Schema::employees(),
            {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Ravi"_s}, {u"Salary (Basic Pay)"_s, u"20000.00"_s},
              {u"Grade Pay"_s, u"2000.00"_s}},
             {{u"id"_s, u"4"_s}, {u"Full Name"_s, u"Sita"_s}, {u"Salary (Basic Pay)"_s, u"10000.00"_s},
              {u"Grade Pay"_s, u"0.00"_s}}});
    const QString leave = mFiles->filePath(u"leave.csv"_s);
    QFile file(leave);
    // The leave file names only Sita, id 4, with 2 days.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("id,days\r\n4,2\r\n") > 0);
    file.close();

    Run run = corvane({u"--pay-run"_s, u"2027-03"_s, u"--leave-days"_s, leave});
    QCOMPARE(run.exitCode, 0);
    // Three lines: the payment summary, then one line for each employee not paid, in id order.
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).startsWith(u"Paid 2 employees for March 2027, final salaries "_s),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith(u"Not paid: 1 Asha Rao: "_s), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith(u"Not paid: 2 "_s), qPrintable(lines.at(2)));
    // The payments come back in id order: Ravi with 0 leave days, since the file leaves him out,
    // and Sita with 2.
    const QList<Payment> paid = PaymentStore::paymentsOf(*mDatabase, u"2027-03"_s);
    QCOMPARE(paid.size(), 2);
    QCOMPARE(paid.at(0).employeeId, u"3"_s);
    QCOMPARE(paid.at(0).text(Payment::Field::Leaves), u"0"_s);
    QCOMPARE(paid.at(1).employeeId, u"4"_s);
    QCOMPARE(paid.at(1).text(Payment::Field::Leaves), u"2"_s);

    // A second run for the same month stores nothing more: there are still 2 payments.
    run = corvane({u"--pay-run"_s, u"2027-03"_s});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("Nobody is left to pay for March 2027.\n"), run.out.constData());
    QCOMPARE(PaymentStore::paymentsOf(*mDatabase, u"2027-03"_s).size(), 2);
}

void TestCommands::refusesLeaveDaysItCannotUse_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("words");
    // An id that is not a payable employee, 31 days where the most is 30, and id 1 named a second
    // time, reported on the line of its second naming; %1 in each message is the leave file's
    // path.
    QTest::newRow("unknown id") << QByteArray("id,days\n9,1\n")
                                << u"Line 2 of %1: \"9\" is not the id of an employee who can be paid."_s;
    QTest::newRow("too many days") << QByteArray("id,days\n1,31\n")
                                   << u"Line 2 of %1: the leave days are a whole number from 0 to 30."_s;
    QTest::newRow("named twice") << QByteArray("id,days\n1,1\n1,2\n")
                                 << u"Line 3 of %1: employee 1 is named twice."_s;
}

// A leave file with a wrong line stores no payment at all.
void TestCommands::refusesLeaveDaysItCannotUse()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, words);
    const QString leave = mFiles->filePath(u"leave.csv"_s);
    QFile file(leave);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size());
    file.close();
    // Any wrong line ends the run with exit 1 and its message, and the month has no payment at
    // all.
    const Run run = corvane({u"--pay-run"_s, u"2027-03"_s, u"--leave-days"_s, leave});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, u"corvane: the pay run was not stored: "_s + words.arg(leave) + u"\n"_s);
    QVERIFY(PaymentStore::paymentsOf(*mDatabase, u"2027-03"_s).isEmpty());
}

// The rules are in force from their month on, each with its history row
// under the command line; a month already paid takes --yes.
void TestCommands::setsStatutoryRulesFromAMonth()
{
    // Each rule that is set is reported on a line of its own, in the order given, from its month.
    const Run run = corvane({u"--set-statutory"_s, u"2026-04"_s, u"pf-rule=statutory"_s, u"esi=on"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("pf-rule is statutory from April 2026.\nesi is on from April 2026.\n"));
    // The rules are in force from April 2026 on, and not in March before it.
    const StatutoryRules april = statutoryRulesInForce(*mDatabase, u"2026-04"_s);
    QVERIFY(april.statutoryPf && april.esi);
    const StatutoryRules march = statutoryRulesInForce(*mDatabase, u"2026-03"_s);
    QVERIFY(!march.statutoryPf && !march.esi);
    // The two newest history rows both list (command line) and the statutory_rates table.
    const QStringList history = storedRows(*mDatabase, Schema::changeHistory()).last(2);
    for (const QString &row : std::as_const(history))
        QVERIFY2(row.contains(u"|(command line)|"_s) && row.contains(u"|statutory_rates|"_s),
                 qPrintable(row));

    // A payment in June 2026 makes May already paid, as one payment is stored from May on. The
    // refusal leaves the rates table exactly as it was; with --yes the rule is set and esi is off
    // from May.
    addRows(*mDatabase, Schema::payments(),
            {{{u"eid"_s, u"1"_s}, {u"pay month"_s, u"2026-06"_s}, {u"final salary"_s, u"100"_s}}});
    const QStringList rules = storedRows(*mDatabase, Schema::statutoryRates());
    const QStringList paidMonth{u"--set-statutory"_s, u"2026-05"_s, u"esi=off"_s};
    const Run refused = corvane(paidMonth);
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err, u"corvane: no statutory rule was set: May 2026 is already paid (1 payment "
                          "stored from it on), and its payments keep the rules they were worked "
                          "out with; give --yes to add rules in force from May 2026 all the "
                          "same.\n"_s);
    QCOMPARE(storedRows(*mDatabase, Schema::statutoryRates()), rules);
    QCOMPARE(corvane(paidMonth + QStringList{u"--yes"_s}).exitCode, 0);
    QVERIFY(!statutoryRulesInForce(*mDatabase, u"2026-05"_s).esi);
}

void TestCommands::refusesStatutoryRulesItCannotSet_data()
{
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QString>("words");
    // Each row holds one bad rule, some beside a good one, and the last gives no rule at all;
    // words is how the refusal begins after its prefix.
    QTest::newRow("unknown rule") << QStringList{u"pf-rule=statutory"_s, u"pf-rate=12"_s}
                                  << u"There is no statutory rule \"pf-rate\"."_s;
    QTest::newRow("wrong value") << QStringList{u"pf-rule=statutory"_s, u"esi=yes"_s}
                                 << u"esi takes on or off."_s;
    QTest::newRow("rate over 100") << QStringList{u"eps=101"_s}
                                   << u"eps takes a rate from 0 to 100."_s;
    QTest::newRow("no value") << QStringList{u"esi"_s} << u"\"esi\" is no rule=value"_s;
    QTest::newRow("twice") << QStringList{u"esi=on"_s, u"esi=off"_s} << u"esi is given twice."_s;
    QTest::newRow("no rules") << QStringList{} << u"--set-statutory needs rules after the month"_s;
}

// One wrong rule sets none of them.
void TestCommands::refusesStatutoryRulesItCannotSet()
{
    QFETCH(QStringList, rules);
    QFETCH(QString, words);
    // A good rule given with a bad one is not stored either: the rates table stays as it was.
    const QStringList before = storedRows(*mDatabase, Schema::statutoryRates());
    const Run run = corvane(QStringList{u"--set-statutory"_s, u"2026-04"_s} + rules);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(u"corvane: no statutory rule was set: "_s + words), qPrintable(run.err));
    QCOMPARE(storedRows(*mDatabase, Schema::statutoryRates()), before);
}

// A return that cannot carry an employee names them on standard error and
// writes nothing; --skip-unreportable writes the rest and names whom it
// left out. The tax summary is drawn as a PDF without a display.
void TestCommands::writesAReturnOnlyWhenEveryoneCanBeReported()
{
    // Two members with UANs, both working in West Bengal, one of them with "&" in the name; both
    // get the same shares for March 2027.
    addRows(*mDatabase, Schema::employees(),
            {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"ASHA RAO"_s}, {u"UAN"_s, u"100000000001"_s},
              {u"Work State"_s, u"West Bengal"_s}},
             {{u"id"_s, u"4"_s}, {u"Full Name"_s, u"Ravi & Sons"_s}, {u"UAN"_s, u"100000000002"_s},
              {u"Work State"_s, u"West Bengal"_s}}});
    const std::pair<Payment::Field, QString> shares[] = {
        {Payment::Field::Gross, u"28000"_s},      {Payment::Field::PfWages, u"15000"_s},
        {Payment::Field::ProvidentFund, u"1800"_s}, {Payment::Field::Eps, u"1250"_s},
        {Payment::Field::EpfEmployer, u"550"_s},  {Payment::Field::NcpDays, u"0"_s},
        {Payment::Field::ProfessionalTax, u"150"_s}};
    for (const QString &id : {u"3"_s, u"4"_s}) {
        Payment payment;
        payment.employeeId = id;
        payment.payMonth = u"2027-03"_s;
        for (const auto &[field, text] : shares)
            payment.setText(field, text);
        PaymentStore::storeOne(*mDatabase, payment);
    }
    const QString ecr = mFiles->filePath(u"ecr.txt"_s);
    const QString refusal = u"4 Ravi & Sons: the name holds \"&\": the portal takes letters, "
                            "spaces and \".\" only"_s;
    // Without --skip-unreportable the refusal lists the employee, nothing reaches standard output,
    // and the return file is never created.
    Run run = corvane({u"--export-ecr"_s, u"2027-03"_s, ecr});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, u"Cannot be reported: %1\ncorvane: no return was written: 1 employee cannot "
                      "be reported (listed above), and nothing was written: correct them, or "
                      "leave them out with --skip-unreportable.\n"_s.arg(refusal));
    QVERIFY(!QFile::exists(ecr));

    // With the flag, the left-out employee is named on standard output and the file holds the one
    // member's line.
    run = corvane({u"--export-ecr"_s, u"2027-03"_s, ecr, u"--skip-unreportable"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             u"Left out: %1\nWrote the PF return (ECR) of March 2027 for 1 member to %2. Left "
             "out, as they cannot be reported: 4 Ravi & Sons.\n"_s.arg(refusal, ecr));
    QCOMPARE(contentsOf(ecr), QByteArray("100000000001#~#ASHA RAO#~#28000#~#15000#~#15000#~#15000"
                                         "#~#1800#~#1250#~#550#~#0#~#0\n"));

    // The tax summary puts both employees in one slab: a gross of 28,000 each gives 2 × 28,000 =
    // 56,000.00, and 2 × 150 = 300.00 of professional tax.
    const QString pdf = mFiles->filePath(u"pt.pdf"_s);
    run = corvane({u"--export-pt"_s, u"2027-03"_s, pdf});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(pdfPages(pdf).value(0).simplified().contains(
                 u"West Bengal above 25,000.00 up to 40,000.00 2 56,000.00 300.00"_s),
             qPrintable(pdfPages(pdf).value(0)));
}

// The summary names the one without a PAN, whom the workbook lists first.
void TestCommands::writesTheQuarterly24QData()
{
    addRows(*mDatabase, Schema::employees(),
            {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Sita Devi"_s}, {u"PAN"_s, u"PQRST6789K"_s}}});
    // Sita, who has a PAN, and Asha Rao from init, who has none, are each paid 131,250 with 9,100
    // deducted in January 2027, quarter 4 of 2026-27. The totals are therefore 2,62,500.00 and
    // 18,200.00 in Indian grouping.
    for (const QString &id : {u"3"_s, u"1"_s}) {
        Payment payment;
        payment.employeeId = id;
        payment.payMonth = u"2027-01"_s;
        payment.date = u"30/01/2027"_s;
        payment.setText(Payment::Field::BasicPay, u"131250"_s);
        payment.setText(Payment::Field::Tds, u"9100"_s);
        PaymentStore::storeOne(*mDatabase, payment);
    }
    const QString file = mFiles->filePath(u"24q.xlsx"_s);
    const Run run = corvane({u"--export-24q"_s, u"2026-27"_s, u"4"_s, file});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(QString::fromUtf8(run.out),
             u"Wrote the 24Q data of 2026-27, quarter 4 (January 2027 to March 2027) to %1.\n"
             "Deductees: 2 employees in 2 rows (a row per month paid), amount paid 2,62,500.00, "
             "tax deducted 18,200.00.\nSalary details of the year: 2 employees.\n"
             "Without a PAN, listed first: 1 Asha Rao\n"_s.arg(file));
    const std::optional<XlsxSheet> sheet = readXlsx(file);
    QVERIFY(sheet);
    // Asha Rao, without a PAN, is in the first deductee row, third column; the workbook has the
    // two sheets named here.
    QCOMPARE(sheet->rows.value(1).value(2), u"text Asha Rao"_s);
    QCOMPARE(sheet->sheetNames, (QStringList{u"Deductees"_s, u"Salary Details"_s}));
}

// A file each into the folder, or every employee a page of one file, drawn
// without a display.
void TestCommands::writesTheYearsForm16()
{
    addRows(*mDatabase, Schema::employees(),
            {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Meena"_s}, {u"PAN"_s, u"ABCDE1234F"_s}}});
    // Employees 1 and 3 are paid in April 2025, each with 131,250 of basic pay and 9,100 deducted.
    for (const QString &id : {u"1"_s, u"3"_s}) {
        Payment payment;
        payment.employeeId = id;
        payment.payMonth = u"2025-04"_s;
        for (const Payment::Field field : {Payment::Field::BasicPay, Payment::Field::Tds})
            payment.setText(field, field == Payment::Field::Tds ? u"9100"_s : u"131250"_s);
        PaymentStore::storeOne(*mDatabase, payment);
    }
    const QString folder = mFiles->filePath(u"form16"_s);
    QVERIFY(QDir().mkpath(folder));
    Run run = corvane({u"--form16"_s, u"2025-26"_s, folder});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             u"Wrote Form 16 of 2025-26 for 2 employees into %1.\n"_s.arg(folder));
    // One file per employee, named by id, PAN (NOPAN when there is none) and year; Meena's first
    // page shows her PAN and April's 9,100.00.
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             (QStringList{u"Form16_1_NOPAN_2025-26.pdf"_s, u"Form16_3_ABCDE1234F_2025-26.pdf"_s}));
    const QString meena =
        pdfPages(folder + u"/Form16_3_ABCDE1234F_2025-26.pdf"_s).value(0).simplified();
    QVERIFY2(meena.contains(u"PAN ABCDE1234F"_s) && meena.contains(u"April 2025 9,100.00"_s),
             qPrintable(meena));

    const QString all = mFiles->filePath(u"form16.pdf"_s);
    // --one-file writes a single PDF with one page per employee.
    run = corvane({u"--form16"_s, u"2025-26"_s, u"--one-file"_s, all});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), u"Wrote Form 16 of 2025-26 for 2 employees to %1.\n"_s.arg(all));
    QCOMPARE(pdfPages(all).size(), 2);
}

// A payment without an account is named on standard error and nothing is
// written; --leave-out-unpayable writes the rest, and the summary names it
// with its amount against the register's net pay.
void TestCommands::writesTheBankFileOnlyWhenEveryoneCanBePaid()
{
    // Sita has an account and an IFSC; Asha Rao, from init, has neither.
    addRows(*mDatabase, Schema::employees(),
            {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Sita Devi-Rao"_s},
              {u"Bank Account"_s, u"123456789012"_s}, {u"IFSC"_s, u"SBIN0001234"_s}}});
    // A net pay of 12000 for Asha and 25000.50 for Sita, so the register totals 37,000.50.
    const std::pair<QString, QString> paid[] = {{u"1"_s, u"12000"_s}, {u"3"_s, u"25000.50"_s}};
    for (const auto &[id, net] : paid) {
        Payment payment;
        payment.employeeId = id;
        payment.payMonth = u"2027-03"_s;
        payment.setText(Payment::Field::FinalSalary, net);
        PaymentStore::storeOne(*mDatabase, payment);
    }
    const QString file = mFiles->filePath(u"salaries.csv"_s);
    const QString unpayable = u"1 Asha Rao (12,000.00): no Bank Account in the statutory details"_s;
    // Without --leave-out-unpayable the unpayable payment is listed with its amount, standard
    // output stays empty, and no file is made.
    Run run = corvane({u"--bank-file"_s, u"2027-03"_s, file});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, u"Cannot be paid: %1\ncorvane: no bank file was written: 1 payment cannot "
                      "be paid (listed above), and nothing was written: correct them, or leave "
                      "them out with --leave-out-unpayable.\n"_s.arg(unpayable));
    QVERIFY(!QFile::exists(file));

    // With the flag, the file carries one transfer of 25,000.50, and the summary gives the gap:
    // 37,000.50 − 25,000.50 = 12,000.00, which is Asha's left-out pay.
    run = corvane({u"--bank-file"_s, u"2027-03"_s, file, u"--leave-out-unpayable"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             u"Wrote the bank transfer of March 2027 to %1.\n1 transfer totalling 25,000.50.\nThe "
             "total differs from the register's net pay for the same payments, 37,000.50, by "
             "12,000.00: the payments below are not in the file.\nLeft out: %2\n"_s.arg(
                 file, unpayable));
    // The CSV holds a header and Sita's row, both with CRLF ends, and her name is written with the
    // hyphen turned into a space.
    QCOMPARE(contentsOf(file), QByteArray("\xEF\xBB\xBF"
                                          "Beneficiary Name,Account Number,IFSC,Amount,Narration\r\n"
                                          "Sita Devi Rao,123456789012,SBIN0001234,25000.50,"
                                          "Salary March 2027\r\n"));

    // Arrears only: none this month, so nothing to write.
    run = corvane({u"--bank-file"_s, u"2027-03"_s, file, u"--payments"_s, u"arrears"_s});
    // None of March's payments are arrears, so the run ends with exit 1 and a single line.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, u"corvane: no bank file was written: The payments of March 2027 hold nothing "
                      "to transfer.\n"_s);
}

void TestCommands::commandsNeedAnExistingDatabase_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("failed");
    // Every row is a command that needs the database, paired with the start of its refusal.
    QTest::newRow("backup") << QStringList{u"--backup"_s, u"b.sqlite"_s}
                            << u"the database could not be backed up"_s;
    QTest::newRow("csv") << QStringList{u"--export-csv"_s, u"employees"_s, u"-"_s}
                         << u"nothing was exported"_s;
    QTest::newRow("workbook") << QStringList{u"--export-xlsx"_s, u"payments"_s, u"p.xlsx"_s}
                              << u"nothing was exported"_s;
    QTest::newRow("history") << QStringList{u"--verify-history"_s}
                             << u"the history could not be verified"_s;
    QTest::newRow("report") << QStringList{u"--report-pdf"_s, u"r.pdf"_s}
                            << u"the report could not be written"_s;
    QTest::newRow("import") << QStringList{u"--import-csv"_s, u"employees"_s, u"staff.csv"_s}
                            << u"nothing was imported"_s;
    QTest::newRow("add a user") << QStringList{u"--add-user"_s, u"asha"_s, u"Viewer"_s}
                                << u"the user was not added"_s;
}

void TestCommands::commandsNeedAnExistingDatabase()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, failed);
    if (mBackend != u"sqlite")
        QSKIP("a server's database is made on the server");
    // The extension is mistyped, and no file exists at that path.
    const QString typo = mFiles->filePath(u"corvane.sqlte"_s);
    // While the program runs, the current folder is the case's folder, so output named by a
    // relative path, such as b.sqlite or p.xlsx, would land there. The guard puts the old folder
    // back when the case returns, also on failure.
    const QString before = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    QVERIFY(QDir::setCurrent(mFiles->path()));
    // The second --database, coming after the one start adds, points at the mistyped path.
    const Run run = corvane(arguments + QStringList{u"--database"_s, typo}, "Temporary-1\n");
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, u"corvane: %1: No database at %2.\n"_s.arg(failed, typo));
    // The command is refused with exit 1 and one line, and the folder holds no file at all, hidden
    // ones included: no database was made at the mistyped path and no output was written.
    QCOMPARE(QDir(mFiles->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// An import or a restore reads an ordinary file, never a pipe or a device
// that may not end, and no file larger than an import takes: refused at
// once, before reading, with nothing changed.
void TestCommands::readsOnlyOrdinaryFilesOfALimitedSize_data()
{
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refusal"); // %1: the file
    // The pipe rows refuse a restore and an import, the device row refuses an import, and the
    // large row refuses a file one byte over the import limit.
    const QString pipe = u"%1 is a named pipe, not an ordinary file; Corvane only reads ordinary "
                         "files."_s;
    QTest::newRow("restore from a pipe")
        << u"pipe"_s << QStringList{u"--restore"_s, u"FILE"_s, u"--yes"_s}
        << u"nothing was restored: "_s + pipe;
    QTest::newRow("import from a pipe")
        << u"pipe"_s << QStringList{u"--import-csv"_s, u"employees"_s, u"FILE"_s}
        << u"nothing was imported: "_s + pipe;
    QTest::newRow("import from a device")
        << u"device"_s << QStringList{u"--import-csv"_s, u"employees"_s, u"FILE"_s}
        << u"nothing was imported: %1 is a device, not an ordinary file; Corvane only reads "
           "ordinary files."_s;
    QTest::newRow("import of a file too large")
        << u"large"_s << QStringList{u"--import-csv"_s, u"employees"_s, u"FILE"_s}
        << u"nothing was imported: %1 is larger than 512 MiB, more than an import reads."_s;
}

void TestCommands::readsOnlyOrdinaryFilesOfALimitedSize()
{
    QFETCH(QString, standing);
    QFETCH(QStringList, arguments);
    QFETCH(QString, refusal);
    const QString path = mFiles->filePath(u"source"_s);
    if (standing == u"pipe") {
        // A named pipe with no writer. A blocking open for reading would wait for a writer, and
        // the run would then end after 60 seconds with exit -1 instead of the refusal.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (standing == u"device") {
        if (!makeNullDevice(path))
            QSKIP("making a device needs root");
    } else {
        // Sparse: its size is all that counts, and it is never read.
        QFile large(path);
        QVERIFY(large.open(QIODevice::WriteOnly));
        // largestCsvFile + 1 bytes, one byte over the limit that the message gives as 512 MiB.
        QVERIFY(large.resize(largestCsvFile + 1));
    }
    // FILE in the arguments is replaced by the path made above.
    arguments.replace(arguments.indexOf(u"FILE"_s), path);
    const Run run = corvane(arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, u"corvane: %1\n"_s.arg(refusal.arg(path)));
    // The two employees from init are unchanged.
    QCOMPARE(names(), (QStringList{u"Asha Rao"_s, u"=cmd|' /C calc'!A0"_s}));
}

// The toolkit would abort with advice to reinstall; the cause is told
// instead, also for a display named that is not there.
void TestCommands::withoutADisplaySaysSoInOneLine()
{
    // With no arguments the program would open its windows, but no display is set: it exits 2 with
    // one line and nothing on standard output.
    const Run run = corvane({});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, u"corvane: no display found (DISPLAY or WAYLAND_DISPLAY is not set); the "
                      "command-line options in --help need none.\n"_s);
    // A display that nothing serves gives the other message. mDisplay is cleared before the
    // checks, because a failed check returns at once and would leave it set for the cases that
    // follow.
    mDisplay = u":987"_s;
    const Run gone = corvane({});
    mDisplay.clear();
    QCOMPARE(gone.exitCode, 2);
    QCOMPARE(gone.err, u"corvane: the display could not be opened; the command-line options in "
                       "--help need none.\n"_s);
}

void TestCommands::mistakesAreToldWithTheUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("words");
    // Mistyped or unknown options, and options that belong with a command but are given alone or
    // with a different command.
    QTest::newRow("a command mistyped") << QStringList{u"--export-cvs"_s, u"employees"_s, u"x.csv"_s}
                                        << u"Unknown option 'export-cvs'."_s;
    QTest::newRow("no such option") << QStringList{u"--frobnicate"_s}
                                    << u"Unknown option 'frobnicate'."_s;
    QTest::newRow("--yes alone") << QStringList{u"--yes"_s}
                                 << u"--yes goes with --restore, --backup or --set-statutory."_s;
    QTest::newRow("--leave-days alone") << QStringList{u"--leave-days"_s, u"leave.csv"_s}
                                        << u"--leave-days goes with --pay-run."_s;
    QTest::newRow("--skip-unreportable alone")
        << QStringList{u"--skip-unreportable"_s, u"--export-pt"_s, u"2027-03"_s, u"x.pdf"_s}
        << u"--skip-unreportable goes with --export-ecr or --export-esi."_s;
    QTest::newRow("--one-file alone")
        << QStringList{u"--one-file"_s, u"--export-pt"_s, u"2027-03"_s, u"x.pdf"_s}
        << u"--one-file goes with --form16."_s;
    QTest::newRow("--format alone")
        << QStringList{u"--format"_s, u"neft"_s, u"--export-pt"_s, u"2027-03"_s, u"x.pdf"_s}
        << u"--format goes with --bank-file."_s;
}

void TestCommands::mistakesAreToldWithTheUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, words);
    // Exit 2, the message right after the corvane: prefix, then the usage, with nothing on
    // standard output. x.csv, named in the first row and relative to the tests' current folder, is
    // never written.
    const Run run = corvane(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith(u"corvane: "_s + words), qPrintable(run.err));
    QVERIFY2(run.err.contains(u"Usage: "_s) && run.err.contains(u"--export-csv"_s),
             qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFile::exists(u"x.csv"_s));
}

void TestCommands::refusesWhatItCannotDo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("words");
    // These rows parse and then end with exit 1; words may appear anywhere on standard error.
    QTest::newRow("unknown table") << QStringList{u"--export-csv"_s, u"uidpasstable"_s, u"-"_s}
                                   << u"--export-csv exports \"employees\" or \"payments\""_s;
    QTest::newRow("no file") << QStringList{u"--export-csv"_s, u"employees"_s}
                             << u"--export-csv needs a file"_s;
    QTest::newRow("unknown table, workbook")
        << QStringList{u"--export-xlsx"_s, u"uidpasstable"_s, u"x.xlsx"_s}
        << u"--export-xlsx exports \"employees\" or \"payments\""_s;
    QTest::newRow("workbook to standard output")
        << QStringList{u"--export-xlsx"_s, u"employees"_s, u"-"_s}
        << u"--export-xlsx writes a file; standard output takes CSV (--export-csv)."_s;
    QTest::newRow("two commands") << QStringList{u"--backup"_s, u"a"_s, u"--restore"_s, u"b"_s}
                                  << u"Give one of"_s;
    // The program's own executable stands for a file that is not a database.
    QTest::newRow("not a backup") << QStringList{u"--restore"_s, QStringLiteral(CORVANE_BINARY),
                                                 u"--yes"_s}
                                  << u"nothing was restored: The file %1 is not a database."_s.arg(
                                             QStringLiteral(CORVANE_BINARY));
    // An empty file name is refused for the report and for the restore alike.
    QTest::newRow("no file named") << QStringList{u"--report-pdf"_s, u""_s}
                                   << u"the report could not be written: No file was named."_s;
    QTest::newRow("no backup named") << QStringList{u"--restore"_s, u""_s}
                                     << u"nothing was restored: No file was named."_s;
    QTest::newRow("no month") << QStringList{u"--pay-run"_s, u"2027-13"_s}
                              << u"the pay run was not stored: --pay-run takes a month as "
                                 "YYYY-MM, not \"2027-13\"."_s;
    QTest::newRow("no statutory month") << QStringList{u"--set-statutory"_s, u"April"_s, u"esi=on"_s}
                                        << u"no statutory rule was set: --set-statutory takes a "
                                           "month as YYYY-MM, not \"April\"."_s;
    QTest::newRow("return of no month")
        << QStringList{u"--export-ecr"_s, u"2027-13"_s, u"ecr.txt"_s}
        << u"no return was written: --export-ecr takes a month as YYYY-MM, not \"2027-13\"."_s;
    QTest::newRow("tax summary in no file it writes")
        << QStringList{u"--export-pt"_s, u"2027-03"_s, u"pt.txt"_s}
        << u"no return was written: --export-pt writes a .pdf or a .xlsx file, not \"pt.txt\"."_s;
    QTest::newRow("nothing to return")
        << QStringList{u"--export-esi"_s, u"2027-03"_s, u"esi.xlsx"_s}
        << u"no return was written: No payment of March 2027 holds ESI shares: there is nothing "
           "to return."_s;
    QTest::newRow("bank file of no month")
        << QStringList{u"--bank-file"_s, u"March"_s, u"bank.csv"_s}
        << u"no bank file was written: --bank-file takes a month as YYYY-MM, not \"March\"."_s;
    QTest::newRow("bank file in no format")
        << QStringList{u"--bank-file"_s, u"2027-03"_s, u"bank.dat"_s}
        << u"no bank file was written: The format of bank.dat is not told by its name (.csv, "
           ".xlsx, .txt): give --format csv, xlsx, neft or office."_s;
    QTest::newRow("bank file in a format unknown")
        << QStringList{u"--bank-file"_s, u"2027-03"_s, u"bank.csv"_s, u"--format"_s, u"swift"_s}
        << u"no bank file was written: --format takes csv, xlsx, neft or office, not \"swift\"."_s;
    QTest::newRow("bank file of payments unknown")
        << QStringList{u"--bank-file"_s, u"2027-03"_s, u"bank.csv"_s, u"--payments"_s, u"bonus"_s}
        << u"no bank file was written: --payments takes all, salary or arrears, not \"bonus\"."_s;
    // A year that is no financial year, a quarter outside 1 to 4, and a missing quarter are each
    // refused before anything is written.
    QTest::newRow("quarter of no year")
        << QStringList{u"--export-24q"_s, u"2026-28"_s, u"1"_s, u"24q.xlsx"_s}
        << u"no return was written: \"2026-28\" is no financial year: give one as YYYY-YY, "
           "such as 2026-27."_s;
    QTest::newRow("no such quarter")
        << QStringList{u"--export-24q"_s, u"2026-27"_s, u"5"_s, u"24q.xlsx"_s}
        << u"no return was written: The quarter is 1 to 4 (1: April to June, 2: July to "
           "September, 3: October to December, 4: January to March), not \"5\"."_s;
    QTest::newRow("no quarter given")
        << QStringList{u"--export-24q"_s, u"2026-27"_s, u"24q.xlsx"_s}
        << u"--export-24q needs the quarter (1 to 4) and a file after the year."_s;
    // init stores no payments, so quarter 2 of 2026-27 and the year 2025-26 have nothing to
    // report; for 2024-25 the refusal is about missing income tax rules.
    QTest::newRow("no payment in the quarter")
        << QStringList{u"--export-24q"_s, u"2026-27"_s, u"2"_s, u"24q.xlsx"_s}
        << u"no return was written: No payment of 2026-27, quarter 2 (July 2026 to September "
           "2026) was stored: there is nothing to return."_s;
    QTest::newRow("Form 16 of a year without rules")
        << QStringList{u"--form16"_s, u"2024-25"_s, u"."_s}
        << u"no Form 16 was written: No income tax rules are in force for 2024-25"_s;
    QTest::newRow("Form 16 of a year without payments")
        << QStringList{u"--form16"_s, u"2025-26"_s, u"."_s}
        << u"no Form 16 was written: No employee was paid in 2025-26: there is no Form 16 to "
           "write."_s;
    QTest::newRow("Form 16 into no folder") << QStringList{u"--form16"_s, u"2025-26"_s}
                                            << u"--form16 needs a folder after the year."_s;
    // A file in a folder that does not exist is refused, and the message names the folder.
    QTest::newRow("no folder") << QStringList{u"--report-pdf"_s, u"/no/such/folder/report.pdf"_s}
                               << u"the report could not be written: The folder /no/such/folder "
                                  "does not exist."_s;
}

void TestCommands::refusesWhatItCannotDo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, words);
    // Each refusal exits 1 and leaves the two employees from init as they were.
    const Run run = corvane(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(words), qPrintable(run.err));
    QCOMPARE(names(), (QStringList{u"Asha Rao"_s, u"=cmd|' /C calc'!A0"_s}));
}

QTEST_MAIN(TestCommands)

#include "tst_commands.moc"
