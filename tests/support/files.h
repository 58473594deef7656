#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace corvane::testing {

// The bytes of a file, to compare it before and after; empty when it cannot
// be read.
inline QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A character device like /dev/null, in the test's own folder. Making one
// needs root (as the test command runs here); false otherwise.
inline bool makeNullDevice(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// The permission bits of a file or folder (0600, say); -1 when it is not there.
inline int modeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777)
                                                                     : -1;
}

inline bool isNullDevice(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0
           && S_ISCHR(status.st_mode) && status.st_rdev == makedev(1, 3);
}

// Everything under a folder, hidden entries too, one line each: its name,
// kind and permissions, and where a link leads, which device it is or what
// a file holds. Links are listed, never followed.
inline QStringList whatIsIn(const QString &folder)
{
    QStringList entries;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        QString entry = QDir(folder).relativeFilePath(path)
                        + QStringLiteral(" mode %1").arg(status.st_mode, 0, 8);
        if (S_ISLNK(status.st_mode))
            entry += QStringLiteral(" leads to ") + QFileInfo(path).symLinkTarget();
        else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
            entry += QStringLiteral(" device %1").arg(status.st_rdev);
        else if (S_ISREG(status.st_mode))
            entry += QStringLiteral(" holds ")
                     + QString::fromLatin1(
                         QCryptographicHash::hash(contentsOf(path), QCryptographicHash::Sha1)
                             .toHex());
        entries << entry;
    }
    entries.sort();
    return entries;
}

} // namespace corvane::testing
