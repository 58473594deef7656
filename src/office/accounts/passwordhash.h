#pragma once

#include <QString>

namespace corvane {

// Passwords are kept only as argon2id hashes (libsodium's crypto_pwhash_str
// at its interactive limits), never as typed.
QString hashPassword(const QString &password);
bool verifyPassword(const QString &hash, const QString &password);

} // namespace corvane
