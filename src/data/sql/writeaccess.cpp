/*
 * File-system checks and changes made before Corvane writes personal data. They decide whether a
 * file or folder may be changed, and whether a path is a device, pipe or socket. They also make
 * owner-only folders, narrow an existing file to its owner, and remove an SQLite database with its
 * companion files. File types and modes go through POSIX stat, mkdir and chmod.
 */
#include "writeaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

bool markedReadOnly(const QFileInfo &path)
{
    const auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !path.isWritable() || !(path.permissions() & anyWrite);
}

bool folderTakesNewFiles(const QString &folder)
{
    if (markedReadOnly(QFileInfo(folder)))
        return false;
    // The probe file is removed again when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(u".corvane-probe-XXXXXX"_s));
    return probe.open();
}

QString notAnOrdinaryFile(const QString &path, FileUse use)
{
    // stat() follows the links: what counts is what would be written.
    struct stat status {};
    // A path that does not exist, an ordinary file and a folder all give an empty text.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode)
        || S_ISDIR(status.st_mode))
        return {};
    // Anything else, character and block devices included, is worded as a device.
    const QString kind = S_ISFIFO(status.st_mode)   ? u"a named pipe"_s
                         : S_ISSOCK(status.st_mode) ? u"a socket"_s
                                                    : u"a device"_s;
    const QString words = use == FileUse::Written
                                  ? u"%1 is %2, not an ordinary file; Corvane only replaces "
                                    "ordinary files."_s
                                  : u"%1 is %2, not an ordinary file; Corvane only reads "
                                    "ordinary files."_s;
    return words.arg(QDir::toNativeSeparators(path), kind);
}

bool makeOwnFolder(const QString &folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    const QString above = QFileInfo(absolute).path();
    // Folders above are made first, up to the root, where path() equals the path itself and the
    // recursion stops.
    if (above != absolute && !makeOwnFolder(above))
        return false;
    // EEXIST with a folder now there means another process made it meanwhile, which counts as
    // success.
    return ::mkdir(QFile::encodeName(absolute).constData(), ownerOnlyFolder) == 0
           || (errno == EEXIST && QFileInfo(absolute).isDir());
}

QString narrowToOwner(const QString &path)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    // Only an ordinary file owned by the effective user, with some group or other bits set, is
    // changed. The mask keeps the owner's bits and the setuid, setgid and sticky bits: 0644
    // becomes 0600.
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || (status.st_mode & 077) == 0 || status.st_uid != ::geteuid()
        || ::chmod(name.constData(), status.st_mode & 07700) != 0)
        return {};
    return u"%1 was readable by others; now only by its owner."_s.arg(QDir::toNativeSeparators(path));
}

void removeSqliteFiles(const QString &path)
{
    // A companion that does not exist is simply not removed.
    for (const char16_t *suffix : sqliteFileSuffixes)
        QFile::remove(path + QString::fromUtf16(suffix));
}

} // namespace corvane
