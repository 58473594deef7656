/*
 * Runs the Python SMTP script as a child process for the object's lifetime. It learns the server's
 * port from the first line the script prints, reads the messages it saves as JSON files in the
 * temporary folder, and writes the program's mail settings to point at it. The constructor blocks
 * until a whole line arrives or twenty seconds pass with nothing to read. If that line is not the
 * listening line, `mPort` stays 0.
 */
#include "smtptestserver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace corvane::testing {

SmtpTestServer::SmtpTestServer(bool tls)
{
    // Debian's Python, whose aiosmtpd the packages install.
    mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The temporary folder is where the script puts its certificate and the messages it takes.
    QStringList arguments{QStringLiteral(CORVANE_SMTP_SERVER_SCRIPT), mFolder.path(),
                          QString::fromUtf16(user), QString::fromUtf16(password),
                          QString::fromUtf16(refused)};
    if (tls)
        arguments << u"--tls"_s;
    mProcess.start(u"/usr/bin/python3"_s, arguments);
    // The certificate is made first, which takes a moment.
    while (mProcess.waitForReadyRead(20000)) {
        if (!mProcess.canReadLine())
            continue;
        const QByteArray line = mProcess.readLine().trimmed();
        // The prefix is ten characters long. A text that is not a number gives 0, which leaves
        // `listening()` false.
        if (line.startsWith("listening "))
            mPort = line.mid(10).toInt();
        break;
    }
}

SmtpTestServer::~SmtpTestServer()
{
    // Closes the script's input, then gives it ten seconds before killing it.
    mProcess.closeWriteChannel();
    if (!mProcess.waitForFinished(10000)) {
        mProcess.kill();
        mProcess.waitForFinished();
    }
}

QString SmtpTestServer::caFile() const
{
    return mFolder.filePath(u"cert.pem"_s);
}

QList<QJsonObject> SmtpTestServer::messages() const
{
    QList<QJsonObject> taken;
    const QDir folder(mFolder.path());
    // Sorted by file name; a file that cannot be opened is skipped.
    for (const QString &name : folder.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            taken << QJsonDocument::fromJson(file.readAll()).object();
    }
    return taken;
}

void SmtpTestServer::writeSettings(const QStringList &extra) const
{
    writeSettingsFor(mPort, caFile(), extra);
}

void SmtpTestServer::writeSettingsFor(int port, const QString &caFile, const QStringList &extra)
{
    // QSettings is used only for the path of the settings file under these names.
    const QString path =
        QSettings(QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s).fileName();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Returns without a word when the file cannot be written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QStringList lines{u"[mail]"_s,
                      u"host=127.0.0.1"_s,
                      u"port=%1"_s.arg(port),
                      u"security=starttls"_s,
                      u"user=%1"_s.arg(QString::fromUtf16(user)),
                      u"from=payroll@example.com"_s};
    // Left out when no CA file is given.
    if (!caFile.isEmpty())
        lines << u"caFile=%1"_s.arg(caFile);
    // The extra lines follow the [mail] lines, so they belong to that section unless they open
    // their own.
    file.write(((lines + extra).join(u'\n') + u'\n').toUtf8());
}

} // namespace corvane::testing
