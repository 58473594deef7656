/*
 * Reads the [mail] section into Settings, checking each value in turn and throwing Failure with an
 * operator message at the first bad one. The SMTP password is read from a separate file, and only
 * when that file's permissions keep it private. Security is resolved before the port because the
 * default port depends on it.
 */
#include "mailsettings.h"

#include "failure.h"
#include "settings.h"
#include "writeaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace corvane::Mail {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MailSettings", text);
}

QString mailSetting(const QString &name)
{
    return settingText(u"mail/"_s + name, {}).trimmed();
}

Security securityNamed(const QString &name)
{
    // An absent setting means starttls; the caller lower-cases the value, so "TLS" also matches.
    if (name.isEmpty() || name == u"starttls")
        return Security::StartTls;
    if (name == u"tls")
        return Security::Tls;
    if (name == u"none")
        return Security::None;
    throw Failure(tr("The mail setting security is \"%1\"; it is starttls, tls or none.")
                      .arg(name));
}

int defaultPort(Security security)
{
    // The usual SMTP ports: 465 for implicit TLS, 25 for plain SMTP, and 587 for STARTTLS
    // submission.
    switch (security) {
    case Security::Tls:
        return 465;
    case Security::None:
        return 25;
    case Security::StartTls:
        break;
    }
    return 587;
}

int portOf(const QString &written, Security security)
{
    if (written.isEmpty())
        return defaultPort(security);
    bool number = false;
    const int port = written.toInt(&number);
    // "70000" or "smtp" is refused rather than clamped or replaced by the default.
    if (!number || port < 1 || port > 65535)
        throw Failure(tr("The mail setting port is \"%1\"; it is a number from 1 to 65535.")
                          .arg(written));
    return port;
}

// Plain SMTP crosses no network: the password and the payslips would.
bool onThisMachine(const QString &host)
{
    // Matched as written; any other name for this machine counts as remote.
    return host == u"localhost" || host == u"127.0.0.1" || host == u"::1" || host == u"[::1]";
}

} // namespace

Settings settingsFromFile()
{
    // A password written in the settings file would lie in every copy of it.
    if (!mailSetting(u"password"_s).isEmpty())
        throw Failure(tr("The mail settings hold a password, which Corvane does not read from "
                         "there: remove it, and name a file only you can read as passwordFile, "
                         "or type the password when sending."));
    Settings settings;
    settings.host = mailSetting(u"host"_s);
    if (settings.host.isEmpty())
        throw Failure(tr("The mail settings name no server: set host in the [mail] section."));
    settings.security = securityNamed(mailSetting(u"security"_s).toLower());
    settings.port = portOf(mailSetting(u"port"_s), settings.security);
    if (settings.security == Security::None && !onThisMachine(settings.host))
        throw Failure(tr("The mail setting security is none, which is allowed only for a server "
                         "on this machine; %1 is another: use starttls or tls.")
                          .arg(settings.host));
    settings.from = mailSetting(u"from"_s);
    if (settings.from.isEmpty())
        throw Failure(tr("The mail settings name no sender: set from in the [mail] section."));
    // The user, password file and CA file are optional and stay empty when unset.
    settings.user = mailSetting(u"user"_s);
    settings.passwordFile = mailSetting(u"passwordFile"_s);
    settings.caFile = mailSetting(u"caFile"_s);
    return settings;
}

QString passwordFromFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    struct stat status {};
    // stat follows symbolic links, so the checks below apply to the file a link points at.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        throw Failure(tr("The mail password file %1 cannot be found.").arg(shown));
    if (!S_ISREG(status.st_mode)) {
        // The more specific message from notAnOrdinaryFile is used when it gives one; otherwise
        // the path is called a folder.
        const QString kind = notAnOrdinaryFile(path, FileUse::Read);
        throw Failure(kind.isEmpty() ? tr("The mail password file %1 is a folder.").arg(shown)
                                     : kind);
    }
    // Any group or other permission bit refuses the file: mode 0640 leaves 040 and is refused,
    // while 0600 passes.
    if ((status.st_mode & 077) != 0)
        throw Failure(tr("The mail password file %1 may be read or changed by others; Corvane "
                         "reads it only when its owner alone may (chmod 600).")
                          .arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(tr("The mail password file %1 cannot be read.").arg(shown));
    // Only the first line is read, with trailing CR and LF removed, so "secret\r\n" gives
    // "secret"; an empty file gives an empty password.
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace corvane::Mail
