/*
 * Sends mail over SMTP with libcurl through one easy handle kept for the sender's life. The
 * constructor sets what every mail shares: URL, sender, timeouts, TLS, certificates and login.
 * send() frees the previous mail's recipient list, headers and MIME body, builds new ones on the
 * same handle and performs the transfer. The debug callback collects the server's reply lines into
 * the Handle, and send picks the line that matches the final response code as the Result's words.
 * It also marks failures that no later mail could get past.
 */
#include "smtpsender.h"

#include "failure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>

#include <curl/curl.h>

using namespace Qt::StringLiterals;

namespace corvane::Mail {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SmtpSender", text);
}

// Seconds to wait for the server to answer the connection, and for a whole
// mail to go.
constexpr long connectSeconds = 20;
// CURLOPT_TIMEOUT takes this as the limit for the whole transfer, connecting included.
constexpr long mailSeconds = 120;

// A header's text as mail carries it: plain when ASCII, else encoded
// words (RFC 2047) in UTF-8.
QByteArray headerText(const QString &text)
{
    // One character outside 32 to 126 encodes the whole text as a single UTF-8 base64 word;
    // otherwise it goes as it is.
    for (const QChar c : text)
        if (c.unicode() > 126 || c.unicode() < 32)
            return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
    return text.toLatin1();
}

QByteArray addressOf(const QString &address)
{
    return '<' + address.trimmed().toUtf8() + '>';
}

// Keeps the reply lines the server sent, whose words a mail is told with.
// What the client sends (the login among it) is never looked at.
int keepReply(CURL *, curl_infotype type, char *data, size_t size, void *replies)
{
    // For SMTP, CURLINFO_HEADER_IN carries the server's response lines; curl requires a return of
    // 0.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (!line.isEmpty())
        static_cast<QByteArrayList *>(replies)->append(line);
    return 0;
}

// The last reply with the code the mail ended with: after a refusal curl
// says goodbye to the server, whose "221 Bye" says nothing of the mail.
QString replyWith(const QByteArrayList &replies, long code)
{
    const QByteArray start = QByteArray::number(code);
    // For replies "550 5.1.1 no such user" then "221 Bye" and code 550, the scan from the end
    // passes the Bye and returns the 550 line; it gives empty when no line starts with those
    // digits.
    for (auto line = replies.crbegin(); line != replies.crend(); ++line)
        if (line->startsWith(start))
            return QString::fromUtf8(*line);
    return {};
}

bool isServerFailure(CURLcode code)
{
    // Failures to resolve, connect, log in, agree on TLS, verify the server or read the
    // certificate file, or a timeout: the next mail would meet the same ones.
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT
           || code == CURLE_OPERATION_TIMEDOUT || code == CURLE_LOGIN_DENIED
           || code == CURLE_SSL_CONNECT_ERROR || code == CURLE_PEER_FAILED_VERIFICATION
           || code == CURLE_USE_SSL_FAILED || code == CURLE_SSL_CACERT_BADFILE;
}

QByteArray urlOf(const Settings &settings)
{
    // Tls uses smtps, TLS from the first byte; StartTls and None both use smtp, and the
    // constructor adds STARTTLS for StartTls.
    const QString scheme = settings.security == Security::Tls ? u"smtps"_s : u"smtp"_s;
    const QString host = settings.host.contains(u':') && !settings.host.startsWith(u'[')
                                 ? u"["_s + settings.host + u"]"_s
                                 : settings.host;
    return u"%1://%2:%3"_s.arg(scheme, host).arg(settings.port).toUtf8();
}

} // namespace

// What one mail holds on to while it goes: curl keeps pointers to these.
struct SmtpSender::Handle
{
    CURL *curl = nullptr;
    curl_slist *recipients = nullptr;
    curl_slist *headers = nullptr;
    curl_mime *mime = nullptr;
    QByteArray url, user, password, from, caFile;
    QByteArrayList replies;
    // Filled by curl on failure; send empties it before each mail so an old message is not
    // reported.
    char error[CURL_ERROR_SIZE] = {};

    void clearMail()
    {
        // The options are reset before freeing so the handle never points at freed lists; on the
        // first call all three are null, which the free functions accept.
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, static_cast<curl_slist *>(nullptr));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist *>(nullptr));
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, static_cast<curl_mime *>(nullptr));
        curl_slist_free_all(recipients);
        curl_slist_free_all(headers);
        curl_mime_free(mime);
        recipients = headers = nullptr;
        mime = nullptr;
    }
    ~Handle()
    {
        clearMail();
        curl_easy_cleanup(curl);
        // The password bytes are overwritten before the buffer is freed.
        password.fill('\0');
    }
};

SmtpSender::SmtpSender(Settings settings, QString password)
    : mHandle(std::make_unique<Handle>()), mSettings(std::move(settings))
{
    // Once for the process, before any handle (curl_global_init is not
    // safe to call while another thread may).
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    Handle &h = *mHandle;
    h.curl = initialised == CURLE_OK ? curl_easy_init() : nullptr;
    if (!h.curl)
        throw Failure(tr("The mail cannot be sent: libcurl could not be started."));
    h.url = urlOf(mSettings);
    h.from = addressOf(mSettings.from);
    curl_easy_setopt(h.curl, CURLOPT_URL, h.url.constData());
    curl_easy_setopt(h.curl, CURLOPT_MAIL_FROM, h.from.constData());
    // Keeps curl's timeouts from using signals.
    curl_easy_setopt(h.curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h.curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(h.curl, CURLOPT_TIMEOUT, mailSeconds);
    curl_easy_setopt(h.curl, CURLOPT_ERRORBUFFER, h.error);
    // Without verbose curl does not call the debug function, and the replies would never be seen.
    curl_easy_setopt(h.curl, CURLOPT_VERBOSE, 1L);  // for the replies, to keepReply only
    curl_easy_setopt(h.curl, CURLOPT_DEBUGFUNCTION, keepReply);
    curl_easy_setopt(h.curl, CURLOPT_DEBUGDATA, &h.replies);
    if (mSettings.security == Security::StartTls)
        curl_easy_setopt(h.curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!mSettings.caFile.isEmpty()) {
        h.caFile = mSettings.caFile.toLocal8Bit();
        curl_easy_setopt(h.curl, CURLOPT_CAINFO, h.caFile.constData());
    }
    // Without a user no login is sent, and the password is ignored.
    if (!mSettings.user.isEmpty()) {
        h.user = mSettings.user.toUtf8();
        h.password = password.toUtf8();
        curl_easy_setopt(h.curl, CURLOPT_USERNAME, h.user.constData());
        curl_easy_setopt(h.curl, CURLOPT_PASSWORD, h.password.constData());
    }
}

SmtpSender::~SmtpSender() = default;

namespace {

curl_slist *headersOf(const Settings &settings, const Message &message)
{
    const QByteArray date = QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
    // The part after the first '@' of the sender; with no '@' the Message-ID uses "corvane"
    // instead.
    const QByteArray domain = settings.from.section(u'@', 1).toUtf8();
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    curl_slist *headers = nullptr;
    for (const QByteArray &line :
         {"Date: " + date, "From: " + addressOf(settings.from), "To: " + addressOf(message.to),
          "Subject: " + headerText(message.subject),
          "Message-ID: <" + id + '@' + (domain.isEmpty() ? QByteArray("corvane") : domain) + '>'})
        headers = curl_slist_append(headers, line.constData());
    return headers;
}

curl_mime *mimeOf(CURL *curl, const Message &message)
{
    curl_mime *mime = curl_mime_init(curl);
    curl_mimepart *text = curl_mime_addpart(mime);
    const QByteArray body = message.text.toUtf8();
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    // curl_mime_data copies the bytes, so the local body may go out of scope once this returns.
    curl_mime_encoder(text, "quoted-printable");
    curl_mimepart *file = curl_mime_addpart(mime);
    curl_mime_data(file, message.attachment.constData(), size_t(message.attachment.size()));
    curl_mime_type(file, "application/pdf");
    curl_mime_filename(file, message.attachmentName.toUtf8().constData());
    curl_mime_encoder(file, "base64");
    return mime;
}

} // namespace

Result SmtpSender::send(const Message &message)
{
    Handle &h = *mHandle;
    // Only the previous mail's lists are freed; the connection stays with the handle for the next
    // send.
    h.clearMail();
    h.recipients = curl_slist_append(nullptr, addressOf(message.to).constData());
    h.headers = headersOf(mSettings, message);
    h.mime = mimeOf(h.curl, message);
    curl_easy_setopt(h.curl, CURLOPT_MAIL_RCPT, h.recipients);
    curl_easy_setopt(h.curl, CURLOPT_HTTPHEADER, h.headers);
    curl_easy_setopt(h.curl, CURLOPT_MIMEPOST, h.mime);
    h.replies.clear();
    h.error[0] = '\0';
    const CURLcode code = curl_easy_perform(h.curl);
    long reply = 0;
    // The last response code the server gave, or 0 when none came.
    curl_easy_getinfo(h.curl, CURLINFO_RESPONSE_CODE, &reply);
    const QString words = replyWith(h.replies, reply);
    if (code == CURLE_OK)
        return {true, words, false};
    // 530 to 538: the login was refused, which no later mail would change.
    Result result{false, {}, isServerFailure(code) || (reply >= 530 && reply <= 538)};
    // The server's line when it answered with an error, else a message naming the host for a
    // server that could not be reached, else curl's own error text.
    if (reply >= 400 && !words.isEmpty())
        result.answer = words;
    else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST
             || code == CURLE_OPERATION_TIMEDOUT)
        result.answer = tr("The mail server %1 could not be reached: %2")
                            .arg(mSettings.host,
                                 QString::fromUtf8(*h.error ? h.error : curl_easy_strerror(code)));
    else
        result.answer = QString::fromUtf8(*h.error ? h.error : curl_easy_strerror(code));
    return result;
}

} // namespace corvane::Mail
