#pragma once

#include <QProcess>
#include <QStringList>

namespace corvane::testing {

// The text of each page of a PDF file, through poppler's pdftotext, with
// ligatures (the "ffi" of "Officer") written out as their letters.
inline QStringList pdfPages(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QStringList pages = text.normalized(QString::NormalizationForm_KC).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The title a PDF file gives itself, as poppler's pdfinfo reads it.
inline QString pdfTitle(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(60000) || pdfinfo.exitCode() != 0)
        return {};
    for (const QString &line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    return {};
}

} // namespace corvane::testing
