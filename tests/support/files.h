#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace corvane::testing {

// The bytes of a file, to compare it before and after; empty when it cannot
// be read.
inline QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace corvane::testing
