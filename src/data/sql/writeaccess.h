#pragma once

#include <QString>

class QFileInfo;

namespace corvane {

// Whether Corvane may change what is on the disk. Judged by the mode bits
// too, not by access() alone: root may write anywhere, yet a file or folder
// the office marked read-only stays untouched.
bool markedReadOnly(const QFileInfo &path);

// Whether a new file can be made in the folder: not marked read-only, and a
// real file made there, for a read-only mount whatever the bits say.
bool folderTakesNewFiles(const QString &folder);

// Why `path` may not be written or read as a file: it (or the end of its
// symbolic links) is a device, a named pipe or a socket, in the words every
// writer, or every reader, uses. Empty for an ordinary file, a folder (which
// each caller names itself) or nothing at all.
enum class FileUse { Written, Read };
QString notAnOrdinaryFile(const QString &path, FileUse use = FileUse::Written);

// Files with personal data are the user's alone: made 0600, in folders made
// 0700.
inline constexpr unsigned ownerOnlyFile = 0600;
inline constexpr unsigned ownerOnlyFolder = 0700;

// Makes the folder and any missing folder above it, each for the owner only;
// folders that exist keep their mode. False when one cannot be made.
bool makeOwnFolder(const QString &folder);

// Takes the group's and others' permissions off a file that has any, and
// returns what the log says of it ("… was readable by others; now only by
// its owner."); empty when nothing was changed. A file of another owner, or
// one that cannot be changed, is left as it is.
QString narrowToOwner(const QString &path);

// An SQLite database file's name and its companions' (its journal, its log
// and the log's index), each a suffix to the database's path.
inline constexpr const char16_t *sqliteFileSuffixes[] = {u"", u"-journal", u"-wal", u"-shm"};
// Removes a database file and its companions.
void removeSqliteFiles(const QString &path);

} // namespace corvane
