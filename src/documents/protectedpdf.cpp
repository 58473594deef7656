/*
 * Encrypts PDF files held in memory with qpdf: each is read from its bytes and written again under
 * the user's password and an owner password drawn for it. protectedPdfs spreads the files over
 * worker threads that take indexes from a shared counter. The first failure stops new work and is
 * rethrown once all threads have joined.
 */
#include "protectedpdf.h"

#include "failure.h"

#include <QCoreApplication>

#include <openssl/rand.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// 32 random bytes as hexadecimal: a password no one knows.
std::string randomOwnerPassword()
{
    unsigned char bytes[32];
    // Any result but 1 throws rather than go on without random bytes; the 32 bytes give 64 hex
    // characters.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw Failure(u"no random owner password could be drawn"_s);
    return QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), sizeof bytes)
        .toHex()
        .toStdString();
}

QByteArray encrypted(const QByteArray &pdf, const std::string &password)
{
    QPDF input;
    input.setSuppressWarnings(true);
    input.processMemoryFile("payslip", pdf.constData(), size_t(pdf.size()));
    QPDFWriter writer(input);
    writer.setOutputMemory();
    // The owner password is drawn here and kept nowhere. Of the permissions, only accessibility
    // and full printing are allowed, and the metadata is encrypted with the rest.
    writer.setR6EncryptionParameters(password.c_str(), randomOwnerPassword().c_str(),
                                     /*allow_accessibility*/ true, /*allow_extract*/ false,
                                     /*allow_assemble*/ false, /*allow_annotate_and_form*/ false,
                                     /*allow_form_filling*/ false, /*allow_modify_other*/ false,
                                     qpdf_r3p_full, /*encrypt_metadata_aes*/ true);
    writer.write();
    const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(written->getBuffer()),
                      qsizetype(written->getSize()));
}

} // namespace

QByteArray protectedPdf(const QByteArray &pdf, const QString &password)
{
    if (password.isEmpty())
        throw Failure(u"no password to protect the PDF with"_s);
    try {
        return encrypted(pdf, password.toStdString());
    } catch (const Failure &) {
        throw;
    } catch (const std::exception &refused) {
        const QString reason = QString::fromLocal8Bit(refused.what());
        throw Failure(u"qpdf could not protect the PDF: %1"_s.arg(reason), Failure::Kind::Other,
                      QCoreApplication::translate(
                          "ProtectedPdf", "The PDF could not be protected with its password (%1).")
                          .arg(reason));
    }
}

QList<QByteArray> protectedPdfs(const QList<QByteArray> &pdfs, const QStringList &passwords)
{
    if (pdfs.size() != passwords.size())
        throw Failure(u"%1 PDF files for %2 passwords"_s.arg(pdfs.size()).arg(passwords.size()));
    QList<QByteArray> protectedFiles(pdfs.size());
    std::atomic<qsizetype> next = 0;
    std::atomic<bool> stop = false;
    std::mutex failed;
    std::exception_ptr failure;
    const auto protectSome = [&] {
        // The shared counter hands each index to exactly one thread. After a failure no new file
        // is started, but files already begun finish.
        for (qsizetype index = next++; index < pdfs.size() && !stop; index = next++) {
            try {
                protectedFiles[index] = protectedPdf(pdfs.at(index), passwords.at(index));
            } catch (...) {
                const std::lock_guard lock(failed);
                // Only the first failure is kept.
                failure = failure ? failure : std::current_exception();
                stop = true;
            }
        }
    };
    {
        // The count is one worker at least and one per file at most; with no files it is zero, so
        // an empty list comes back.
        const qsizetype workers =
            std::min<qsizetype>(std::max(1u, std::thread::hardware_concurrency()), pdfs.size());
        // The jthreads join as this block closes, so failure and the results are read only after
        // every worker ends. Each worker writes only its own slot of the presized list.
        std::vector<std::jthread> threads;
        for (qsizetype worker = 0; worker < workers; ++worker)
            threads.emplace_back(protectSome);
    }
    if (failure)
        std::rethrow_exception(failure);
    return protectedFiles;
}

} // namespace corvane
