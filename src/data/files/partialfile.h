#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace corvane {

// A file written under a hidden name beside the file it is to replace, and
// put in place by one rename once it is complete: the chosen name never
// holds half a file, and an earlier file there stays as it was until then.
// A name that is a symbolic link keeps the link: the file at the end of its
// chain is the one replaced. Only ordinary files are replaced; a device,
// pipe, socket or folder, or a file or folder marked read-only, is refused
// before anything is made. A new file is for the owner only; a file
// replaced keeps its mode.
class PartialFile
{
public:
    // Throws Failure when the target may not be replaced, or its folder
    // cannot take a new file.
    explicit PartialFile(const QString &target);
    // Removes what was written, unless it was put in place.
    ~PartialFile();

    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    // Where to write; the file exists, empty.
    const QString &path() const { return mPath; }
    const QString &target() const { return mTarget; }

    // Flushes the file to the disk and renames it over the file the target
    // names.
    void putInPlace();

    // Removes from the folder what writers that never finished left there (a
    // process killed, the power cut): files of the hidden names the
    // constructor gives and SQLite's companions of them, nothing else. A
    // partial file whose writer still holds its lock, in this process or
    // another, stays.
    static void removeLeftovers(const QString &folder);

private:
    void createBesideReplaced();
    // Lets go of the writer's lock.
    void release();

    QString mTarget;
    // The target, or the file at the end of its symbolic links.
    QString mReplaced;
    QString mPath;
    // Open while the file is written, holding its lock.
    int mDescriptor = -1;
    bool mPlaced = false;
};

// Writes a whole file through `write`, which gets it open for writing: the
// file appears under its name only once it is complete, and nothing is left
// when `write` throws. Throws Failure.
void writeWholeFile(const QString &path, const std::function<void(QIODevice &file)> &write);

} // namespace corvane
