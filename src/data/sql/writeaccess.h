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

} // namespace corvane
