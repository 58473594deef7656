#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <fcntl.h>
#include <unistd.h>

namespace corvane::testing {

// A real small disk: a tmpfs of its own, which the test can fill or make
// read-only. Needs root (as the test command runs here); skipped otherwise.
class SmallDisk
{
public:
    SmallDisk()
    {
        mMounted = ::mount("tmpfs", QFile::encodeName(mFolder.path()).constData(), "tmpfs", 0,
                           "size=1m")
                   == 0;
    }
    ~SmallDisk()
    {
        if (mMounted)
            ::umount2(QFile::encodeName(mFolder.path()).constData(), MNT_DETACH);
    }

    bool mounted() const { return mMounted; }
    QString filePath(const QString &name) const { return mFolder.filePath(name); }

    void fill() const
    {
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0600);
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        ::close(fd);
    }
    bool makeReadOnly() const
    {
        return ::mount(nullptr, QFile::encodeName(mFolder.path()).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY, nullptr)
               == 0;
    }

private:
    QTemporaryDir mFolder;
    bool mMounted = false;
};

} // namespace corvane::testing
