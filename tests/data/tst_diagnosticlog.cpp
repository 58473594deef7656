// The diagnostic log: its line format, its rotation, writers on several
// threads, and a log that cannot be written.

#include "diagnosticlog.h"
#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using Kind = DiagnosticLog::Kind;

// Each test gets a fresh temporary folder that init points the log at, so no test sees another's
// files; cleanup turns the log off before the folder is deleted.
class TestDiagnosticLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneLineEachWithTimeKindAndText();
    void rotatesAtOneMegabyteKeepingThreeOlderFiles();
    void threadsWriteWholeLines();
    void anUnwritableLogIsSkipped();
    void isTheOwnersAloneThroughItsRotations();

private:
    // Reads the current log, or a rotated one when suffix is ".1", ".2" or ".3", as UTF-8 text and
    // splits it into lines, dropping empty pieces so the final newline adds no line.
    QStringList lines(const QString &suffix = {}) const;

    // Held by pointer so that init can put a new folder in place before each test and cleanup can
    // delete it once the log no longer points there.
    std::unique_ptr<QTemporaryDir> mFolder;
};

void TestDiagnosticLog::init()
{
    mFolder = std::make_unique<QTemporaryDir>();
    // Pointing the log at a folder is what makes DiagnosticLog::file() name corvane.log inside it,
    // as the first test checks.
    DiagnosticLog::writeInto(mFolder->path());
}

void TestDiagnosticLog::cleanup()
{
    // The log is turned off before the folder goes, so no later write targets a path that no
    // longer exists.
    DiagnosticLog::writeInto({});
    mFolder.reset();
}

QStringList TestDiagnosticLog::lines(const QString &suffix) const
{
    return QString::fromUtf8(testing::contentsOf(DiagnosticLog::file() + suffix))
        .split(u'\n', Qt::SkipEmptyParts);
}

void TestDiagnosticLog::oneLineEachWithTimeKindAndText()
{
    QCOMPARE(DiagnosticLog::file(), mFolder->filePath(u"corvane.log"_s));
    // The text holds a newline, a backslash and a carriage return; the expected line shows them as
    // backslash-n, a doubled backslash and backslash-r, so one write stays one line of the file
    // whatever characters it carries.
    DiagnosticLog::write(Kind::Backup, u"first\nsecond\\line\r"_s);
    DiagnosticLog::write(Kind::Reconnect, u"again"_s);
    const QStringList written = lines();
    QCOMPARE(written.size(), 2);
    // A line starts with an ISO 8601 time to the millisecond, then Z or a signed hours:minutes
    // offset, then a space; the kind follows in capitals, then the text.
    const QRegularExpression time(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}"
                                  "(Z|[+-]\\d\\d:\\d\\d) "_s);
    QVERIFY2(time.match(written[0]).hasMatch(), qPrintable(written[0]));
    QVERIFY2(written[0].endsWith(u" BACKUP first\\nsecond\\\\line\\r"_s), qPrintable(written[0]));
    QVERIFY2(written[1].endsWith(u" RECONNECT again"_s), qPrintable(written[1]));
}

// Lines numbered in order: every file stays within 1 MB, the newest lines
// are in corvane.log, the older ones in .1, .2 and .3, and nothing older.
void TestDiagnosticLog::rotatesAtOneMegabyteKeepingThreeOlderFiles()
{
    const QString filler(1000, u'x');
    // Lines that fit one file, allowing 40 bytes per line for time, kind, number and newline
    // beyond the filler; for a rotation size of 1 000 000 bytes that would be 1000000 / 1040 = 961
    // lines.
    const int perFile = int(DiagnosticLog::rotationSize / (filler.size() + 40));
    // Five files' worth forces rotations beyond the three kept files, so the dropping of the
    // oldest is exercised too.
    const int written = perFile * 5;
    for (int line = 0; line < written; ++line)
        DiagnosticLog::write(Kind::Failure, u"%1 %2"_s.arg(line, 6, 10, QLatin1Char('0')).arg(filler));

    // Splitting on spaces, piece 0 is the time, piece 1 the kind and piece 2 the zero-padded line
    // number.
    auto numberOf = [](const QString &line) { return line.section(u' ', 2, 2).toInt(); };
    int next = -1;
    // Goes from oldest to newest; next carries the number after the previous file's last line, so
    // each file must begin exactly where the one before ended and no line is lost or split by a
    // rotation.
    for (const QString &suffix : {u".3"_s, u".2"_s, u".1"_s, QString()}) {
        const qint64 size = QFile(DiagnosticLog::file() + suffix).size();
        QVERIFY2(size <= DiagnosticLog::rotationSize, qPrintable(suffix));
        if (!suffix.isEmpty())
            QVERIFY2(size > DiagnosticLog::rotationSize - 2 * filler.size(), qPrintable(suffix));
        const QStringList held = lines(suffix);
        QVERIFY2(!held.isEmpty(), qPrintable(suffix));
        if (next >= 0)
            QCOMPARE(numberOf(held.first()), next);
        next = numberOf(held.last()) + 1;
    }
    // After the current file, next must equal the count written, so the newest line is the last
    // one written.
    QCOMPARE(next, written);
    QVERIFY(!QFile::exists(DiagnosticLog::file() + u".4"_s));
}

void TestDiagnosticLog::threadsWriteWholeLines()
{
    const int threads = 4;
    const int each = 300;
    std::vector<std::unique_ptr<QThread>> writers;
    for (int thread = 0; thread < threads; ++thread) {
        // Each thread tags its lines with its own number; all 4 × 300 = 1200 lines must come out,
        // each matching the whole pattern to its end, so concurrent writes never splice two lines
        // together.
        writers.emplace_back(QThread::create([thread] {
            for (int line = 0; line < each; ++line)
                DiagnosticLog::write(Kind::Backup, u"thread %1 line %2 end"_s.arg(thread).arg(line));
        }));
        writers.back()->start();
    }
    for (const auto &writer : writers)
        QVERIFY(writer->wait(60000));
    const QStringList written = lines();
    QCOMPARE(written.size(), threads * each);
    const QRegularExpression whole(u" BACKUP thread \\d line \\d+ end$"_s);
    for (const QString &line : written)
        QVERIFY2(whole.match(line).hasMatch(), qPrintable(line));
}

// The program goes on: nothing is thrown, and nothing is written elsewhere.
void TestDiagnosticLog::anUnwritableLogIsSkipped()
{
    // An ordinary file given to writeInto as if it were the log folder: corvane.log cannot be made
    // inside a file, so the write must fail without throwing.
    QFile blocker(mFolder->filePath(u"a file"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DiagnosticLog::writeInto(blocker.fileName());
    DiagnosticLog::write(Kind::Start, u"nowhere to go"_s);
    // The blocker is still an ordinary file: the log neither removed it nor turned it into a
    // folder.
    QVERIFY(QFileInfo(blocker.fileName()).isFile());

    DiagnosticLog::writeInto({});
    QCOMPARE(DiagnosticLog::file(), QString());
    DiagnosticLog::write(Kind::Stop, u"off"_s);
    // Only the blocker is in the folder, so neither the failed write nor the write with logging
    // off created any file beside it.
    QCOMPARE(QDir(mFolder->path()).entryList(QDir::Files), QStringList{u"a file"_s});
}


// A log an earlier version left readable by others is narrowed once, with
// its older files, and says so; each new file after a rotation is the
// owner's alone whatever the umask, and so is the folder the log makes.
void TestDiagnosticLog::isTheOwnersAloneThroughItsRotations()
{
    // With umask 022 new files would normally be readable by group and others; the guard puts the
    // process umask back even when a failed check returns from the function early.
    const mode_t umaskBefore = ::umask(022);
    const auto restoreUmask = qScopeGuard([&] { ::umask(umaskBefore); });
    const QString log = mFolder->filePath(u"corvane.log"_s);
    // The current log and its first rotated file are both made 0644, readable by others, each
    // holding one line.
    for (const QString &name : {log, log + u".1"_s}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an earlier line\n");
        file.close();
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                | QFile::ReadOther));
    }
    DiagnosticLog::write(Kind::Start, u"first"_s);
    DiagnosticLog::write(Kind::Start, u"second"_s);
    QCOMPARE(testing::modeOf(log), 0600);
    QCOMPARE(testing::modeOf(log + u".1"_s), 0600);
    const QStringList written = lines();
    // The earlier line stays at index 0, so the note on the log itself is the first line appended;
    // two notes in all are expected, one for each of the two loosened files.
    QCOMPARE(written.filter(u" NOTE "_s).size(), 2);
    QVERIFY2(written.at(1).endsWith(u"NOTE %1 was readable by others; now only by its owner."_s.arg(log)),
             qPrintable(written.at(1)));

    const QString filler(1000, u'x');
    // About twice the rotation size in 1000-character lines, enough for at least two rotations so
    // that .2 exists; the new current file must again be 0600 under umask 022.
    for (qint64 size = 0; size < 2 * DiagnosticLog::rotationSize; size += filler.size())
        DiagnosticLog::write(Kind::Failure, filler);
    QVERIFY(QFile::exists(log + u".2"_s));
    QCOMPARE(testing::modeOf(log), 0600);

    // None of these folders exist yet; the log must create every level, each 0700, checked up to
    // "made", the first level it created.
    DiagnosticLog::writeInto(mFolder->filePath(u"made/by/the/log"_s));
    DiagnosticLog::write(Kind::Start, u"in a new folder"_s);
    QCOMPARE(testing::modeOf(mFolder->filePath(u"made/by/the/log/corvane.log"_s)), 0600);
    QCOMPARE(testing::modeOf(mFolder->filePath(u"made/by/the/log"_s)), 0700);
    QCOMPARE(testing::modeOf(mFolder->filePath(u"made"_s)), 0700);
}

QTEST_GUILESS_MAIN(TestDiagnosticLog)

#include "tst_diagnosticlog.moc"
