#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace corvane::testing {

// A real mail server on loopback (smtpserver.py, on Debian's aiosmtpd) for
// as long as the object lives: STARTTLS with a throw-away certificate, a
// login for `user` with `password` only, `refused` refused with 550, each
// message it takes saved for the test to read. With `tls`, TLS from the
// first byte (as on port 465) instead of STARTTLS.
class SmtpTestServer
{
public:
    static constexpr char16_t user[] = u"payroll@example.com";
    static constexpr char16_t password[] = u"s3cret-Mail-Pass";
    static constexpr char16_t refused[] = u"nobody@example.com";

    explicit SmtpTestServer(bool tls = false);
    ~SmtpTestServer();

    // Whether it started and listens; a test without it fails.
    bool listening() const { return mPort > 0; }
    int port() const { return mPort; }
    // The certificate it presents: the CA file the client trusts.
    QString caFile() const;
    // The messages taken so far, in order, as smtpserver.py describes each:
    // mailFrom, rcptTo, from, to, subject, text, attachments (name, type,
    // data in base64).
    QList<QJsonObject> messages() const;

    // Writes the settings file afresh: the [mail] settings of this server
    // (STARTTLS, its login, its certificate), then the `extra` lines.
    void writeSettings(const QStringList &extra = {}) const;
    // The same for a server on this port of loopback.
    static void writeSettingsFor(int port, const QString &caFile = {},
                                 const QStringList &extra = {});

private:
    QTemporaryDir mFolder;
    QProcess mProcess;
    int mPort = 0;
};

} // namespace corvane::testing
