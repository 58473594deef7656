/*
 * Turns passwords into libsodium's self-describing argon2id hash strings and checks a password
 * against such a string. Both functions first make sure the library has been initialised, and
 * throw Failure when it cannot be.
 */
#include "passwordhash.h"

#include "failure.h"

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

void initialiseSodium()
{
    // The function-local static runs sodium_init once per process; a failed start is remembered,
    // so every later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Failure(u"the password library could not be initialised"_s);
}

} // namespace

QString hashPassword(const QString &password)
{
    initialiseSodium();
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw Failure(u"the password could not be hashed (out of memory)"_s);
    // The hash string is ASCII, so Latin-1 carries it byte for byte, and verifyPassword turns it
    // back the same way.
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    initialiseSodium();
    const QByteArray storedHash = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    // A stored value that is not a hash of ours matches nothing.
    if (storedHash.isEmpty() || storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(storedHash.constData(), utf8.constData(),
                                    quint64(utf8.size()))
           == 0;
}

} // namespace corvane
