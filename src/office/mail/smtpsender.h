#pragma once

#include "mailsettings.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace corvane::Mail {

// One mail with a file attached.
struct Message
{
    QString to;
    QString subject;
    QString text;
    QByteArray attachment;
    QString attachmentName;
};

// What became of a mail: taken by the server, or not, with the server's
// words (its last reply, or why no reply came).
struct Result
{
    bool sent = false;
    QString answer;
    // The server could not be reached or refused the login: the mails after
    // this one would fare no better.
    bool serverFailed = false;
};

// Sends mails through the office's server by SMTP, one after another over
// the one connection, which a server that closes it is opened again for.
// The password lives only here, for as long as the sender does.
class SmtpSender
{
public:
    SmtpSender(Settings settings, QString password);
    ~SmtpSender();
    SmtpSender(const SmtpSender &) = delete;
    SmtpSender &operator=(const SmtpSender &) = delete;

    Result send(const Message &message);

private:
    struct Handle;
    std::unique_ptr<Handle> mHandle;
    Settings mSettings;
};

} // namespace corvane::Mail
