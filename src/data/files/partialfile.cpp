#include "partialfile.h"

#include "failure.h"
#include "writeaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// As many as the system itself follows before it calls a chain a loop.
constexpr int linksFollowedAtMost = 40;

[[noreturn]] void refuse(const QString &why)
{
    throw Failure(why, Failure::Kind::Other, why);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The file a name stands for: the end of its chain of symbolic links, so
// that the links stay and the file they lead to is the one replaced.
QString followLinks(const QString &path)
{
    QString file = path;
    for (int hop = 0; hop < linksFollowedAtMost; ++hop) {
        const QFileInfo info(file);
        if (!info.isSymLink())
            return file;
        file = info.symLinkTarget();
    }
    refuse(u"The symbolic links from %1 lead round in a circle."_s.arg(shown(path)));
}

// Only an ordinary file is ever replaced: a device or a pipe would be swapped
// for a file, and what the office marked read-only stays so, even for root.
void checkReplaceable(const QString &file)
{
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        refuse(u"The folder %1 does not exist."_s.arg(shown(folder)));
    if (info.isDir())
        refuse(u"%1 is a folder."_s.arg(shown(file)));
    if (const QString notOrdinary = notAnOrdinaryFile(file); !notOrdinary.isEmpty())
        refuse(notOrdinary);
    if (info.exists() && markedReadOnly(info))
        refuse(u"%1 is read-only."_s.arg(shown(file)));
    if (!folderTakesNewFiles(folder))
        refuse(u"The folder %1 is read-only, so nothing can be written there."_s.arg(
            shown(folder)));
}

// What a rename has put in place survives a power cut only once its data
// and the folder's entry are on the disk.
void syncToDisk(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// The partial files this process is writing: never opened by its own
// clean-up, whose closing descriptor would drop SQLite's locks on them.
struct OwnPartialFiles
{
    QMutex guard;
    QSet<QString> paths; // guarded

    static OwnPartialFiles &all()
    {
        static OwnPartialFiles files;
        return files;
    }
    void insert(const QString &path)
    {
        const QMutexLocker locked(&guard);
        paths.insert(path);
    }
    void remove(const QString &path)
    {
        const QMutexLocker locked(&guard);
        paths.remove(path);
    }
    bool contains(const QString &path)
    {
        const QMutexLocker locked(&guard);
        return paths.contains(path);
    }
};

// Removes a partial file and its companions once no process holds its lock
// any longer (killed, the power cut). The lock is held while they go, so
// that a writer taking it in that moment finds its file gone and starts
// another.
void removeIfWriterGone(const QString &partial)
{
    if (OwnPartialFiles::all().contains(partial))
        return;
    const int descriptor = ::open(QFile::encodeName(partial).constData(),
                                  O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        removeSqliteFiles(partial);
    ::close(descriptor);
}

} // namespace

PartialFile::PartialFile(const QString &target) : mTarget(QFileInfo(target).absoluteFilePath())
{
    if (target.trimmed().isEmpty())
        refuse(u"No file was named."_s);
    mReplaced = followLinks(mTarget);
    checkReplaceable(mReplaced);
    createBesideReplaced();
}

// Made for the owner only (a file it replaces lends its own mode, which the
// office chose), under a name no one else has taken, in the folder of the
// file it replaces, so that the rename stays on one file system. The
// descriptor stays open, holding an exclusive flock() that tells other
// processes' clean-ups this writer is alive; flock() and SQLite's fcntl()
// locks do not meet, and it is closed only once SQLite is done with the file
// (closing a descriptor drops this process's fcntl() locks on the file).
void PartialFile::createBesideReplaced()
{
    const QFileInfo replaced(mReplaced);
    const QString folder = replaced.absolutePath();
    struct stat existing {};
    const bool replacing = ::stat(QFile::encodeName(mReplaced).constData(), &existing) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = u".%1.partial-%2"_s.arg(replaced.fileName()).arg(
            QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        mPath = QDir(folder).filePath(name);
        mDescriptor = ::open(QFile::encodeName(mPath).constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, ownerOnlyFile);
        if (mDescriptor >= 0) {
            struct stat made {};
            if (::flock(mDescriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(mDescriptor, &made) == 0
                && made.st_nlink > 0) {
                if (replacing)
                    ::fchmod(mDescriptor, existing.st_mode & 07777);
                OwnPartialFiles::all().insert(mPath);
                return;
            }
            // Another process's clean-up took it for a leftover before the
            // lock was held: another name.
            ::close(mDescriptor);
            mDescriptor = -1;
            continue;
        }
        if (errno != EEXIST)
            break;
    }
    const QString error = systemError();
    mPath.clear();
    refuse(u"Nothing can be written in the folder %1 (%2)."_s.arg(shown(folder), error));
}

PartialFile::~PartialFile()
{
    // SQLite's companions too, should a connection have left any.
    if (!mPlaced && !mPath.isEmpty())
        removeSqliteFiles(mPath);
    release();
}

void PartialFile::release()
{
    if (mDescriptor < 0)
        return;
    ::close(mDescriptor);
    mDescriptor = -1;
    OwnPartialFiles::all().remove(mPath);
}

void PartialFile::putInPlace()
{
    syncToDisk(mPath);
    // rename() replaces an earlier file of that name in one step.
    if (std::rename(QFile::encodeName(mPath).constData(), QFile::encodeName(mReplaced).constData())
        != 0)
        refuse(u"%1 could not be written (%2)."_s.arg(shown(mReplaced), systemError()));
    mPlaced = true;
    release();
    syncToDisk(QFileInfo(mReplaced).absolutePath());
}

void PartialFile::removeLeftovers(const QString &folder)
{
    static const QRegularExpression leftover(
        u"^(\\..+\\.partial-[0-9a-f]{8})(-journal|-wal|-shm)?$"_s);
    QDir files(folder);
    for (const QString &name : files.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = leftover.match(name);
        if (!match.hasMatch())
            continue;
        const QString partial = files.filePath(match.captured(1));
        if (match.captured(2).isEmpty())
            removeIfWriterGone(partial);
        else if (!QFileInfo::exists(partial))
            files.remove(name); // its partial file is gone, its writer with it
    }
}

void writeWholeFile(const QString &path, const std::function<void(QIODevice &file)> &write)
{
    PartialFile partial(path);
    {
        QFile file(partial.path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Failure(file.errorString(), Failure::Kind::Other,
                          u"%1 cannot be written (%2)."_s.arg(shown(path), file.errorString()));
        write(file);
        if (!file.flush())
            throw Failure(file.errorString(), Failure::Kind::Other,
                          u"The file could not be written (%1)."_s.arg(file.errorString()));
    }
    partial.putInPlace();
}

} // namespace corvane
