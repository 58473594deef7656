#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

// A PDF file held in memory written again encrypted with AES-256 (the
// standard security handler's sixth revision, the only one PDF 2.0 keeps):
// it opens only with the user's password and may be printed. Its owner
// password is drawn at random for each file and forgotten at once, so no one
// can lift what the file allows. Throws Failure, with qpdf's reason, when
// the PDF cannot be read or written.
QByteArray protectedPdf(const QByteArray &pdf, const QString &password);

// Each PDF protected with the password of the same place, several at once on
// the processor's cores: the key each password gives is worked out slowly on
// purpose, most of the time a file takes. Throws Failure as protectedPdf.
QList<QByteArray> protectedPdfs(const QList<QByteArray> &pdfs, const QStringList &passwords);

} // namespace corvane
