// "Back Up Database…", "Restore From Backup…" and the grid's "Export…", as
// the operator uses them from the main screen, on both engines.

#include "appfixture.h"
#include "backup.h"
#include "cancelprogress.h"
#include "backupfolder.h"
#include "changehistory.h"
#include "credentials.h"
#include "csvreader.h"
#include "datacontrol.h"
#include "files.h"
#include "reportwindow.h"
#include "xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// Builds employee rows for addRows, numbering ids from firstId: people({"A", "B"}, 50) gives ids
// 50 and 51, each with the designation Clerk and no other fields.
QList<Fields> people(const QStringList &names, int firstId = 1)
{
    QList<Fields> rows;
    for (int index = 0; index < names.size(); ++index)
        rows.append({{u"id"_s, QString::number(firstId + index)}, {u"Full Name"_s, names.at(index)},
                     {u"Designation"_s, u"Clerk"_s}});
    return rows;
}

} // namespace

// Each test starts from the state init builds: a fresh application on the engine of the current
// pass, with Asha Rao and Bilal Khan stored and the main screen shown. Cleanup tears all of it
// down again.
class TestBackupMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void backsUpToTheChosenFile();
    void restoreRefusesAFileThatIsNotABackup();
    void restoreAsksThenEveryOpenScreenShowsTheBackup();
    void restoreOfABackupWithoutCredentialsKeepsTheLogin();
    void exportWritesTheRowsTheGridLists();
    void exportAsAWorkbookKeepsEveryCellAsStored();

private:
    // A backup holding other employees than the database in use, and the
    // credentials then/Earlier1 unless told otherwise.
    QString otherBackup(const QStringList &names, bool withCredentials = true);
    // A path inside the temporary folder that init creates and cleanup removes, so files a test
    // writes do not outlive it.
    QString file(const QString &name) const { return mFiles->filePath(name); }

    // Owns the whole application for one test. mScreen points at a screen it showed, so cleanup
    // clears that pointer once the fixture is reset.
    std::unique_ptr<AppFixture> mApp;
    std::unique_ptr<QTemporaryDir> mFiles;
    Screen *mScreen = nullptr;
};

// Qt's test mode points the standard locations at test folders, so the backups made here stay out
// of the user's real data folder.
void TestBackupMenu::initTestCase()
{
    // Backups of a PostgreSQL database go to the per-user data folder.
    QStandardPaths::setTestModeEnabled(true);
}

void TestBackupMenu::init()
{
    // Comes first, so a pass whose engine is unavailable is skipped before anything is built.
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    // The fixture is built before the backup folder is emptied because that folder follows from
    // its database's location. Emptying it lets the restore test find exactly one safety backup of
    // its own.
    mApp = std::make_unique<AppFixture>();
    // In the test's own data folder, or beside its own database file.
    QDir(BackupFolder::folderFor(mApp->database->location())).removeRecursively();
    mFiles = std::make_unique<QTemporaryDir>();
    // Two employees with ids 1 and 2: the data that a cancel or a refused file must leave
    // unchanged.
    addRows(*mApp->database, Schema::employees(), people({u"Asha Rao"_s, u"Bilal Khan"_s}));
    mScreen = mApp->show(u"mainscreen"_s);
}

// Resets the fixture, closing its screens and database, before the temporary folder goes.
void TestBackupMenu::cleanup()
{
    mApp.reset();
    mFiles.reset();
    mScreen = nullptr;
}

// Fills a second SQLite database, other.sqlite, with ids from 50 and backs it up into
// offered.sqlite. It returns that backup's path, which the tests then queue as the file dialog's
// answer.
QString TestBackupMenu::otherBackup(const QStringList &names, bool withCredentials)
{
    const QString source = file(u"other.sqlite"_s);
    const auto other = Database::open(DatabaseLocation::parse(source));
    addRows(*other, Schema::employees(), people(names, 50));
    if (withCredentials)
        addCredentials(*other, u"then"_s, u"Earlier1"_s);
    const QString path = file(u"offered.sqlite"_s);
    backUpDatabase(DatabaseLocation::parse(source), path);
    return path;
}

// Walks the file dialog's outcomes in turn: a cancel, a new file, a file that is no backup, and a
// path in a folder that does not exist.
void TestBackupMenu::backsUpToTheChosenFile()
{
    // An empty answer stands for the operator cancelling the file dialog, so no message may
    // follow.
    mApp->files.answers.enqueue(std::nullopt);
    choose(mScreen, u"backupdatabase"_s);
    QVERIFY(mApp->messages.shown.isEmpty());

    const QString path = file(u"office.sqlite"_s);
    mApp->files.answers.enqueue(path);
    choose(mScreen, u"backupdatabase"_s);
    // Exactly one message: a new file raises no question before the report.
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().title, u"Back Up Database"_s);
    // The counts come from init: two employees and, with no credentials added, zero sets.
    QCOMPARE(mApp->messages.last().text,
             u"The database was backed up to %1.\nThe backup holds 2 employees, 0 payments, "
             "0 sets of login credentials."_s.arg(path));
    // Reads the written file itself, so the check does not rest on the message alone.
    QCOMPARE(inspectBackup(path).rows(Schema::employees()), 2);

    // A file that is no backup is replaced only when the operator says so;
    // an earlier backup, as above, without a word.
    const QString letter = file(u"letter.txt"_s);
    QFile text(letter);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Dear Sir,");
    text.close();
    // Declines first, then accepts. Messages are cleared on each pass, so the Yes pass leaves its
    // question and the success report: the two counted below, with the letter now a backup.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        mApp->messages.clear();
        mApp->files.answers.enqueue(letter);
        mApp->messages.answers.enqueue(answer);
        choose(mScreen, u"backupdatabase"_s);
        QCOMPARE(mApp->messages.shown.first().style, MessageStyle::YesNo);
        QCOMPARE(mApp->messages.shown.first().text,
                 u"The file %1 is not a Corvane backup. Replace it with the backup of the "
                 "database?"_s.arg(letter));
        if (answer == Answer::No)
            QCOMPARE(contentsOf(letter), QByteArray("Dear Sir,"));
    }
    QCOMPARE(mApp->messages.shown.size(), 2);
    QCOMPARE(inspectBackup(letter).rows(Schema::employees()), 2);

    // A file that cannot be written: the reason is told.
    mApp->files.answers.enqueue(file(u"no such folder/office.sqlite"_s));
    choose(mScreen, u"backupdatabase"_s);
    QCOMPARE(mApp->messages.last().style, MessageStyle::Warning);
    QCOMPARE(mApp->messages.last().text,
             u"The database could not be backed up.\nThe folder %1 does not exist."_s.arg(
                 file(u"no such folder"_s)));
}

// A file of 4096 repeated bytes must be refused before any question. The grid, the stored rows
// and, on SQLite, the database file must stay as they were.
void TestBackupMenu::restoreRefusesAFileThatIsNotABackup()
{
    const QString garbage = file(u"holiday.jpg"_s);
    QFile photo(garbage);
    QVERIFY(photo.open(QIODevice::WriteOnly));
    photo.write(QByteArray(4096, '\x5a'));
    photo.close();
    // Takes a snapshot of the SQLite database file. The byte comparison at the end is made only on
    // the SQLite pass.
    const QByteArray before = contentsOf(mApp->databases.sqlitePath());

    mApp->files.answers.enqueue(garbage);
    choose(mScreen, u"restorebackup"_s);
    // One message only: a file that is not a database is refused without a Yes/No question first.
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().style, MessageStyle::Warning);
    QCOMPARE(mApp->messages.last().text,
             u"This file cannot be restored; nothing was changed.\nThe file %1 is not a database."_s
                 .arg(garbage));
    QCOMPARE(gridColumn(mScreen, u"datatable"_s, 1), (QStringList{u"Asha Rao"_s, u"Bilal Khan"_s}));
    // Counted through a fresh DataControl, so this checks what is stored, not only what the grid
    // still shows.
    QCOMPARE(DataControl(*mApp->database, Schema::employees()).recordCount(), 2);
    if (currentTestBackend() == u"sqlite")
        QCOMPARE(contentsOf(mApp->databases.sqlitePath()), before);
}

// The backup carries other employees and other credentials. The login screen, the main grid, the
// attendance screen and a report are opened first, so each can be seen following the restore.
void TestBackupMenu::restoreAsksThenEveryOpenScreenShowsTheBackup()
{
    addCredentials(*mApp->database, u"now"_s, u"Current1"_s);
    const QString offered = otherBackup({u"Chitra Iyer"_s, u"Dev Patel"_s, u"Esha Gill"_s});
    Screen *login = mApp->show(u"loginscreen"_s);
    choose(mScreen, u"showalldata"_s);
    Screen *attendance = mApp->show(u"markattendance1"_s);
    auto *report = qobject_cast<ReportWindow *>(mApp->show(u"DataReport1"_s));
    QVERIFY(report);
    // Loaded now, so that its page label shows the count from before the restore and must change
    // after it.
    report->reload();

    // Declined: nothing changes.
    mApp->files.answers.enqueue(offered);
    mApp->messages.answers.enqueue(Answer::No);
    choose(mScreen, u"restorebackup"_s);
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().style, MessageStyle::YesNo);
    QCOMPARE(mApp->messages.last().text,
             u"The backup %1 holds 3 employees, 0 payments, 1 set of login credentials.\n\n"
             "Replace the data in the database %2 with it? The change history, the user "
             "accounts and the answers to the security questions stay as they are. The data as "
             "it is now is backed up first, so that this can be undone."_s
                 .arg(offered, mApp->database->location().displayName()));
    QCOMPARE(DataControl(*mApp->database, Schema::employees()).recordCount(), 2);

    // Cleared so that the accepted pass counts only its question and the outcome: two messages.
    mApp->messages.clear();
    mApp->files.answers.enqueue(offered);
    mApp->messages.answers.enqueue(Answer::Yes);
    choose(mScreen, u"restorebackup"_s);
    QCOMPARE(mApp->messages.shown.size(), 2);
    // Kept because the outcome message must name the safety backup's path, which is checked
    // further down.
    const QString said = mApp->messages.last().text;
    QVERIFY2(said.startsWith(u"The backup was restored: the database now holds 3 employees"_s),
             qPrintable(said));

    const QStringList restored{u"Chitra Iyer"_s, u"Dev Patel"_s, u"Esha Gill"_s};
    QCOMPARE(gridColumn(mScreen, u"datatable"_s, 1), restored);
    QCOMPARE(gridColumn(attendance, u"datatable2"_s, 1), restored);
    QVERIFY2(control<QLabel>(report, u"pagenumber"_s)->text().contains(u"(3 employees)"_s),
             qPrintable(control<QLabel>(report, u"pagenumber"_s)->text()));
    // The login takes the credentials the backup holds.
    mApp->messages.clear();
    // The backup's credentials, then and Earlier1, must log in with no message.
    typeInto(login, u"txtuid"_s, u"then"_s);
    typeInto(login, u"txtpass"_s, u"Earlier1"_s);
    click(login, u"btnlogin"_s);
    QVERIFY2(mApp->messages.shown.isEmpty(), qPrintable(mApp->messages.last().text));
    QVERIFY(mScreen->isVisible());

    // The safety backup named in the message brings the old data back.
    const DatabaseLocation location = mApp->database->location();
    const QDir backups(BackupFolder::folderFor(location));
    // The safety backup is found by its name pattern. Since init emptied the folder, exactly one
    // must be there, and its full path must appear in the outcome message.
    const QStringList safety = backups.entryList({BackupFolder::baseName(location)
                                                  + u"-before-restore-*.sqlite"_s});
    QCOMPARE(safety.size(), 1);
    QVERIFY2(said.contains(backups.filePath(safety.first())), qPrintable(said));
    mApp->messages.clear();
    // Restoring it, with Yes to the question, brings back the two employees from init.
    mApp->files.answers.enqueue(backups.filePath(safety.first()));
    mApp->messages.answers.enqueue(Answer::Yes);
    choose(mScreen, u"restorebackup"_s);
    QCOMPARE(gridColumn(mScreen, u"datatable"_s, 1), (QStringList{u"Asha Rao"_s, u"Bilal Khan"_s}));
}

// Nobody could log in after a restore that took the credentials away, and
// whoever started Corvane next could set new ones: the operator is told, and
// the credentials in force stay. The history records who restored what.
void TestBackupMenu::restoreOfABackupWithoutCredentialsKeepsTheLogin()
{
    addCredentials(*mApp->database, u"now"_s, u"Current1"_s);
    // Logs in as now through the login screen; an empty message list means the login was accepted.
    // It runs before the restore, so that the history names the user, and after it, to show the
    // credentials survived.
    auto logIn = [&] {
        Screen *login = mApp->show(u"loginscreen"_s);
        mApp->messages.clear();
        typeInto(login, u"txtuid"_s, u"now"_s);
        typeInto(login, u"txtpass"_s, u"Current1"_s);
        click(login, u"btnlogin"_s);
        QVERIFY2(mApp->messages.shown.isEmpty(), qPrintable(mApp->messages.last().text));
    };
    logIn();
    // One employee, and false leaves the backup without credentials.
    const QString offered = otherBackup({u"Chitra Iyer"_s}, false);

    mApp->files.answers.enqueue(offered);
    mApp->messages.answers.enqueue(Answer::Yes);
    choose(mScreen, u"restorebackup"_s);
    QCOMPARE(mApp->messages.shown.size(), 2);
    // The question gains a paragraph saying the current credentials are kept.
    QCOMPARE(mApp->messages.shown.first().text,
             u"The backup %1 holds 1 employee, 0 payments, 0 sets of login credentials.\n\n"
             "This backup holds no login credentials: the ones in force now are kept.\n\n"
             "Replace the data in the database %2 with it? The change history, the user "
             "accounts and the answers to the security questions stay as they are. The data as "
             "it is now is backed up first, so that this can be undone."_s
                 .arg(offered, mApp->database->location().displayName()));
    const QString said = mApp->messages.last().text;
    QVERIFY2(said.startsWith(u"The backup was restored: the database now holds 1 employee, "
                             "0 payments, and the login credentials in force before.\n"_s),
             qPrintable(said));
    QCOMPARE(gridColumn(mScreen, u"datatable"_s, 1), QStringList{u"Chitra Iyer"_s});

    // Takes the last change-history row, split on '|' as storedRows joined it. Field 1 is the
    // user, 5 the action and 8 the detail, which starts with the backup's path and its count.
    const QStringList restore
            = storedRows(*mApp->database, Schema::changeHistory()).last().split(u'|');
    QCOMPARE(restore.at(1), u"now"_s);
    QCOMPARE(restore.at(5), u"restore"_s);
    QVERIFY2(restore.at(8).startsWith(offered + u": 1 employee"_s), qPrintable(restore.at(8)));
    logIn();
}

void TestBackupMenu::exportWritesTheRowsTheGridLists()
{
    // Adds ids 3 and 4: a name that reads as a spreadsheet formula and a name holding a comma.
    addRows(*mApp->database, Schema::employees(),
            people({u"=HYPERLINK(\"x\")"_s, u"Asha, junior"_s}, 3));
    // Refresh and show-all make the grid list all four employees; the export button shows only
    // while the table does.
    choose(mScreen, u"refresh"_s);
    choose(mScreen, u"showalldata"_s);
    QVERIFY(control<QWidget>(mScreen, u"btnexport"_s)->isVisible());

    const QString path = file(u"employees.csv"_s);
    mApp->files.answers.enqueue(path);
    click(mScreen, u"btnexport"_s);
    QCOMPARE(mApp->messages.last().text, u"4 employees were exported to %1."_s.arg(path));
    // Parsed by Python's strict csv reader, so a quoting slip returns nothing and fails the test.
    std::optional<QList<QStringList>> rows = readCsv(contentsOf(path));
    QVERIFY(rows);
    QCOMPARE(rows->first(), Schema::employees().fields);
    QStringList names;
    for (const QStringList &row : rows->mid(1))
        names << row.at(1);
    // The formula-like name is written with a leading apostrophe; the comma name reads back
    // unchanged.
    QCOMPARE(names, (QStringList{u"Asha Rao"_s, u"Bilal Khan"_s, u"'=HYPERLINK(\"x\")"_s,
                                 u"Asha, junior"_s}));

    // The filter leaves one row, and exporting over the same path writes only that row: the header
    // plus one line.
    typeInto(mScreen, u"txtfilter"_s, u"junior"_s);
    mApp->files.answers.enqueue(path);
    click(mScreen, u"btnexport"_s);
    QCOMPARE(mApp->messages.last().text, u"1 employee was exported to %1."_s.arg(path));
    rows = readCsv(contentsOf(path));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->at(1).at(1), u"Asha, junior"_s);

    click(mScreen, u"btnhidetable"_s);
    QVERIFY(!control<QWidget>(mScreen, u"btnexport"_s)->isVisible());
}

// The same Export… as a workbook: the names, the phone number and the
// amount as they are stored, typed; a cancel leaves the earlier file.
void TestBackupMenu::exportAsAWorkbookKeepsEveryCellAsStored()
{
    // Id 3 has a formula-like name, a phone number with a leading zero and a negative salary. Id 4
    // has a non-Latin name with a comma. The filter "=" then leaves only id 3.
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"3"_s}, {u"Full Name"_s, u"=HYPERLINK(\"x\")"_s},
              {u"Contact Number"_s, u"0987654321"_s}, {u"Salary (Basic Pay)"_s, u"-120"_s}},
             {{u"id"_s, u"4"_s}, {u"Full Name"_s, u"अनीता, junior"_s}}});
    choose(mScreen, u"refresh"_s);
    choose(mScreen, u"showalldata"_s);
    typeInto(mScreen, u"txtfilter"_s, u"="_s);
    const QString path = file(u"employees.xlsx"_s);
    mApp->files.answers.enqueue(path);
    click(mScreen, u"btnexport"_s);
    QCOMPARE(mApp->files.saveFiltersShown.last(), u"Excel workbook (*.xlsx);;CSV file (*.csv)"_s);
    QCOMPARE(mApp->messages.last().text, u"1 employee was exported to %1."_s.arg(path));
    // readXlsx describes each cell by kind and value. The id and phone are text, so the leading
    // zero survives; the name is plain text without an apostrophe; the salary is a number with the
    // format 0.00.
    std::optional<XlsxSheet> sheet = readXlsx(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->rows.size(), 2);
    const TableSchema &table = Schema::employees();
    const QStringList row = sheet->rows.at(1);
    QCOMPARE(row.at(table.fieldIndex(u"id"_s)), u"text 3"_s);
    QCOMPARE(row.at(table.fieldIndex(u"Full Name"_s)), u"text =HYPERLINK(\"x\")"_s);
    QCOMPARE(row.at(table.fieldIndex(u"Contact Number"_s)), u"text 0987654321"_s);
    QCOMPARE(row.at(table.fieldIndex(u"Salary (Basic Pay)"_s)), u"number -120 as 0.00"_s);

    // Clearing the filter makes the export cover all four rows. While cancel lives, the progress
    // shows at once and its Cancel is pressed.
    typeInto(mScreen, u"txtfilter"_s, QString());
    const QByteArray before = contentsOf(path);
    const qsizetype messages = mApp->messages.shown.size();
    const CancelProgress cancel(mScreen);
    mApp->files.answers.enqueue(path);
    click(mScreen, u"btnexport"_s);
    QVERIFY(cancel.pressed());
    QCOMPARE(mApp->messages.shown.size(), messages);
    QCOMPARE(contentsOf(path), before);
    // Listing hidden files as well shows that the cancelled export left no partial file beside the
    // earlier workbook.
    QCOMPARE(QDir(mFiles->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"employees.xlsx"_s});
}

// Runs the whole class once per engine in TestDatabases::backends() and returns the summed
// failures.
CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestBackupMenu)

#include "tst_backupmenu.moc"
