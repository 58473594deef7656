#pragma once

#include <QString>

namespace corvane {

// A file written under a hidden name beside the name chosen for it, and put
// in place by one rename once it is complete: the chosen name never holds
// half a file, and an earlier file there stays as it was until then.
class PartialFile
{
public:
    // Throws Failure when the folder of the target cannot take a new file.
    explicit PartialFile(const QString &target);
    // Removes what was written, unless it was put in place.
    ~PartialFile();

    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    // Where to write; the file exists, empty.
    const QString &path() const { return mPath; }
    const QString &target() const { return mTarget; }

    // Flushes the file to the disk and renames it to the target.
    void putInPlace();

    // Removes from the folder what writers that never finished left there (a
    // process killed, the power cut): files of the hidden names the
    // constructor gives and SQLite's companions of them, nothing else. The
    // caller makes sure that nothing it writes there is under way.
    static void removeLeftovers(const QString &folder);

private:
    QString mTarget;
    QString mPath;
    bool mPlaced = false;
};

} // namespace corvane
