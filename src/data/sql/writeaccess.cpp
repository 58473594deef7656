#include "writeaccess.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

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
    QTemporaryFile probe(QDir(folder).filePath(u".corvane-probe-XXXXXX"_s));
    return probe.open();
}

} // namespace corvane
