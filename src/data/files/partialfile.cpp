#include "partialfile.h"

#include "failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

[[noreturn]] void refuse(const QString &why)
{
    throw Failure(why, Failure::Kind::Other, why);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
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

} // namespace

PartialFile::PartialFile(const QString &target) : mTarget(QFileInfo(target).absoluteFilePath())
{
    if (target.trimmed().isEmpty())
        refuse(u"No file was named."_s);
    const QFileInfo info(mTarget);
    const QString folder = info.absolutePath();
    const QString shown = QDir::toNativeSeparators(mTarget);
    if (!QFileInfo(folder).isDir())
        refuse(u"The folder %1 does not exist."_s.arg(QDir::toNativeSeparators(folder)));
    if (info.isDir())
        refuse(u"%1 is a folder."_s.arg(shown));
    if (info.exists() && !info.isWritable())
        refuse(u"%1 is read-only."_s.arg(shown));

    // Made as any new file is (the permissions the user's umask gives), under
    // a name no one else has taken. Closed at once: SQLite, which may write
    // the file next, loses its locks on a file when another descriptor of it
    // is closed.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = u".%1.partial-%2"_s.arg(info.fileName()).arg(
            QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        mPath = QDir(folder).filePath(name);
        const int descriptor = ::open(QFile::encodeName(mPath).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            ::close(descriptor);
            return;
        }
        if (errno != EEXIST)
            break;
    }
    const QString error = systemError();
    mPath.clear();
    refuse(u"Nothing can be written in the folder %1 (%2)."_s.arg(QDir::toNativeSeparators(folder),
                                                                error));
}

PartialFile::~PartialFile()
{
    if (mPlaced || mPath.isEmpty())
        return;
    // SQLite's companions too, should a connection have left any.
    for (const char16_t *suffix : {u"", u"-journal", u"-wal", u"-shm"})
        QFile::remove(mPath + QString::fromUtf16(suffix));
}

void PartialFile::putInPlace()
{
    syncToDisk(mPath);
    // rename() replaces an earlier file of that name in one step.
    if (std::rename(QFile::encodeName(mPath).constData(), QFile::encodeName(mTarget).constData())
        != 0)
        refuse(u"%1 could not be written (%2)."_s.arg(QDir::toNativeSeparators(mTarget),
                                                      systemError()));
    mPlaced = true;
    syncToDisk(QFileInfo(mTarget).absolutePath());
}

void PartialFile::removeLeftovers(const QString &folder)
{
    static const QRegularExpression leftover(
        u"^\\..+\\.partial-[0-9a-f]{8}(-journal|-wal|-shm)?$"_s);
    QDir files(folder);
    for (const QString &name : files.entryList(QDir::Files | QDir::Hidden))
        if (leftover.match(name).hasMatch())
            files.remove(name);
}

} // namespace corvane
