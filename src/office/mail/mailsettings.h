#pragma once

#include <QString>

namespace corvane::Mail {

// How the connection to the office's mail server is protected: STARTTLS on
// the submission port, TLS from the first byte, or not at all (only to a
// server on this machine).
enum class Security { StartTls, Tls, None };

// The office's mail server, from the settings file's [mail] section. The
// password is never among them: it is typed when sending, or kept in a file
// only its owner can read (passwordFile).
struct Settings
{
    QString host;
    int port = 587;
    Security security = Security::StartTls;
    // Empty: the server takes mail without a login.
    QString user;
    QString from;
    QString passwordFile;
    // The certificates to verify the server with, instead of the system's.
    QString caFile;

    // The password must be typed: a login without a password file.
    bool asksPassword() const { return !user.isEmpty() && passwordFile.isEmpty(); }
};

// The settings as written; throws Failure with the reason, in the office's
// words, for one it refuses (no host or sender, an unknown security, a
// port that is none, plain SMTP to another machine, a password written
// into the settings).
Settings settingsFromFile();

// The password held in a password file: its first line. Throws Failure
// unless it is an ordinary file that only its owner may read or write.
QString passwordFromFile(const QString &path);

} // namespace corvane::Mail
