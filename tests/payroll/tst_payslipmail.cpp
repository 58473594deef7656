// Payslips mailed through a real mail server on loopback: what it receives,
// the send log kept as each mail goes, a refused address, a server that is
// down, a second send, a cancel, the mail settings and the command.

#include "appfixture.h"
#include "changehistory.h"
#include "employee.h"
#include "mailsettings.h"
#include "paydocuments.h"
#include "pagedocument.h"
#include "paymentstore.h"
#include "payslipmailing.h"
#include "payslippage.h"
#include "schema.h"
#include "smtptestserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

// The password the loopback server accepts. It is typed in by the tests and must never appear in
// any log.
const QString password = QString::fromUtf16(SmtpTestServer::password);
// Each received mail's text must contain this rule.
const QString rule = u"Open it with your PAN's first five letters and your date of birth."_s;

QString settingsFile()
{
    // fileName only gives the path of the user-scope INI file for this organisation and
    // application. Nothing is written to it here.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s)
        .fileName();
}

void writeSettingsFile(const QStringList &lines)
{
    // The folder is created first because the file may not exist yet. Truncate replaces any
    // earlier settings entirely.
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Each line ends with a newline, including the last, so the INI file is read to its end.
    file.write((lines.join(u'\n') + u'\n').toUtf8());
}

} // namespace

class TestPayslipMail : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mailsEachPayslipAndLogsEachTry();
    void mailsOverTlsFromTheFirstByte();
    void aSecondSendSendsNothingTwiceUnlessAsked();
    void aServerDownFailsEveryMailAndLogsNoneSent();
    void anUntrustedServerOrARefusedLoginFailsEveryMail_data();
    void anUntrustedServerOrARefusedLoginFailsEveryMail();
    void aCancelKeepsWhatHasGone();
    void settingsAreReadOrRefused_data();
    void settingsAreReadOrRefused();
    void passwordFileOnlyItsOwnerMayRead();
    void commandPrintsEachSkipAndFailure();

private:
    // March 2027: 1 and 4 with an address, 2 with the address the server
    // refuses, 3 without one.
    void payMarch();
    // The settings are read from the file on each call, so whatever the test last wrote to the
    // file is what is used. The typed password defaults to the one the server accepts.
    PayslipMailing::Report mail(const PayslipMailing::Request &request,
                                const PayslipMailing::Progress &progress = {},
                                const QString &typed = password);
    // The plain payslip PDF, each one made kept by employee id.
    PayslipMailing::Attachment plainPayslip(const Payment &payment, const Employee &employee);
    QStringList logRows() const;
    void passwordAppearsNowhere() const;

    // A fresh app and server are made for each test in init and dropped in cleanup.
    std::unique_ptr<AppFixture> mApp;
    std::unique_ptr<SmtpTestServer> mServer;
    // Maps each employee id to the PDF bytes last made for it. Attachments received by the server
    // are compared against these bytes.
    QHash<QString, QByteArray> mMade;
};

void TestPayslipMail::init()
{
    // Tests run only on a backend that is available. The fixed clock makes each log row's time
    // "2027-04-01T10:30:00Z".
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    mApp->clock.set(QDateTime(QDate(2027, 4, 1), QTime(10, 30), Qt::UTC));
    mServer = std::make_unique<SmtpTestServer>();
    QVERIFY2(mServer->listening(), "the mail server on loopback did not start");
    // This points the settings file at this server, so each test starts out able to send.
    mServer->writeSettings();
    mMade.clear();
}

void TestPayslipMail::cleanup()
{
    mServer.reset();
    mApp.reset();
    // The settings file is removed so the next test never reads one left behind.
    QFile::remove(settingsFile());
}

void TestPayslipMail::payMarch()
{
    // All four employees share one PAN, so the payslip password rule applies to each of them
    // alike.
    const auto employee = [](const QString &id, const QString &name, const QString &email) {
        return Fields{{u"id"_s, id}, {u"Full Name"_s, name}, {u"E-mail"_s, email},
                      {u"PAN"_s, u"ABCDE1234F"_s}};
    };
    addRows(*mApp->database, Schema::employees(),
            {employee(u"1"_s, u"Asha Rao"_s, u"asha@example.com"_s),
             employee(u"2"_s, u"Ravi Kumar"_s, QString::fromUtf16(SmtpTestServer::refused)),
             employee(u"3"_s, u"Meera Iyer"_s, {}),
             employee(u"4"_s, u"Sita Devi"_s, u"sita@example.com"_s)});
    // The payment names "Employee N" differ from the records' full names. The reports show the
    // full names, so those come from the employee table.
    for (const QString &id : {u"1"_s, u"2"_s, u"3"_s, u"4"_s}) {
        Payment payment;
        payment.employeeId = id;
        payment.name = u"Employee "_s + id;
        payment.payMonth = u"2027-03"_s;
        payment.date = u"31/03/2027"_s;
        for (const Payment::Field field : {Payment::Field::BasicPay, Payment::Field::FinalSalary})
            payment.setText(field, u"25000"_s);
        PaymentStore::storeOne(*mApp->database, payment);
    }
}

PayslipMailing::Attachment TestPayslipMail::plainPayslip(const Payment &payment, const Employee &)
{
    // The PDF is written into a temporary folder that is deleted when this function returns. The
    // bytes are read back first.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"payslip.pdf"_s);
    savePdf(payslipsDocument(PayslipHeader::fromSettings(), {payment},
                             PayslipFacts(*mApp->database, {payment})),
            path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, {}, u"no PDF"_s};
    const QByteArray bytes = file.readAll();
    // The bytes are kept per employee, so a payslip made again replaces the earlier bytes.
    mMade.insert(payment.employeeId, bytes);
    return {bytes, u"Payslip_%1_2027-03.pdf"_s.arg(payment.employeeId), {}};
}

PayslipMailing::Report TestPayslipMail::mail(const PayslipMailing::Request &request,
                                             const PayslipMailing::Progress &progress,
                                             const QString &typed)
{
    // The maker captures this, so every payslip made for mailing passes through plainPayslip and
    // is recorded.
    const auto maker = [this](const Payment &payment, const Employee &employee) {
        return plainPayslip(payment, employee);
    };
    return PayslipMailing::mail(*mApp->database, Mail::settingsFromFile(), typed, request,
                                maker, mApp->clock, progress);
}

// employee|payment|pay month|address|when|result|answer|who, the payment
// key left out (the engines number them alike, yet it says nothing here).
QStringList TestPayslipMail::logRows() const
{
    QStringList rows;
    for (const QString &row : storedRows(*mApp->database, Schema::mailLog())) {
        QStringList fields = row.split(u'|');
        // Field 1 is the payment key, which the existing comment leaves out.
        fields.removeAt(1);
        rows << fields.join(u'|');
    }
    return rows;
}

void TestPayslipMail::passwordAppearsNowhere() const
{
    // The mail log, the change history and the app's log lines together hold everything kept
    // during the send.
    const QStringList kept = storedRows(*mApp->database, Schema::mailLog())
                             + storedRows(*mApp->database, Schema::changeHistory())
                             + mApp->logLines();
    for (const QString &line : kept)
        QVERIFY2(!line.contains(password), qPrintable(line));
}

static QStringList texts(const QList<PayslipMailing::Entry> &entries)
{
    QStringList all;
    for (const PayslipMailing::Entry &entry : entries)
        all << entry.text();
    return all;
}

void TestPayslipMail::mailsEachPayslipAndLogsEachTry()
{
    payMarch();
    // The request gives the month, no chosen payments so the whole month is used, no ids to send
    // again, and the rule for the body.
    const PayslipMailing::Report report = mail({u"2027-03"_s, std::nullopt, {}, rule});
    QCOMPARE(report.sent.size(), 2);
    QCOMPARE(texts(report.skipped), QStringList{u"3 Meera Iyer: no e-mail address"_s});
    // Employee 2 reaches the server and is refused with 550. Employee 3 is skipped before any
    // attempt.
    QCOMPARE(report.failed.size(), 1);
    QVERIFY2(report.failed.first().text().startsWith(
                 u"2 Ravi Kumar <nobody@example.com>: 550 5.1.1"_s),
             qPrintable(report.failed.first().text()));
    QCOMPARE(report.summary(),
             u"March 2027: payslips sent 2, failed 1, skipped 1, sent before 0."_s);

    const QList<QJsonObject> received = mServer->messages();
    QCOMPARE(received.size(), 2);
    // The server received mail in employee order, 1 and then 4. Each is checked for sender, header
    // and envelope recipient, subject, body rule, and the attachment.
    for (const auto &[message, id, address] :
         {std::tuple{received[0], u"1"_s, u"asha@example.com"_s},
          std::tuple{received[1], u"4"_s, u"sita@example.com"_s}}) {
        QCOMPARE(message[u"from"_s].toString(), u"payroll@example.com"_s);
        QCOMPARE(message[u"to"_s].toString(), address);
        QCOMPARE(message[u"rcptTo"_s].toArray().first().toString(), address);
        QCOMPARE(message[u"subject"_s].toString(), u"Payslip for March 2027"_s);
        QVERIFY(message[u"text"_s].toString().contains(rule));
        const QJsonObject file = message[u"attachments"_s].toArray().first().toObject();
        QCOMPARE(file[u"name"_s].toString(), u"Payslip_%1_2027-03.pdf"_s.arg(id));
        QCOMPARE(file[u"type"_s].toString(), u"application/pdf"_s);
        // The attachment is base64 in the server's record, and must decode to exactly the bytes
        // made for that employee.
        QCOMPARE(QByteArray::fromBase64(file[u"data"_s].toString().toLatin1()), mMade.value(id));
    }

    const QString when = u"2027-04-01T10:30:00Z"_s;
    const QStringList rows = logRows();
    // A row is logged for each attempt, sent or failed. The skipped employee 3 has no row.
    QCOMPARE(rows.size(), 3);
    QVERIFY2(rows[0].startsWith(u"1|2027-03|asha@example.com|%1|sent|250 2.0.0 Ok"_s.arg(when)),
             qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith(u"2|2027-03|nobody@example.com|%1|failed|550 5.1.1"_s.arg(when)),
             qPrintable(rows[1]));
    QVERIFY2(rows[2].startsWith(u"4|2027-03|sita@example.com|%1|sent|"_s.arg(when)),
             qPrintable(rows[2]));
    passwordAppearsNowhere();
}

void TestPayslipMail::mailsOverTlsFromTheFirstByte()
{
    payMarch();
    // Assigning a new server destroys the first. Constructed with true, the server expects TLS
    // from the first byte, to match security=tls.
    mServer = std::make_unique<SmtpTestServer>(true);
    QVERIFY(mServer->listening());
    mServer->writeSettings({u"security=tls"_s});
    const PayslipMailing::Report report = mail({u"2027-03"_s, std::nullopt, {}, rule});
    QCOMPARE(report.sent.size(), 2);
    QCOMPARE(mServer->messages().size(), 2);
}

void TestPayslipMail::aSecondSendSendsNothingTwiceUnlessAsked()
{
    payMarch();
    mail({u"2027-03"_s, std::nullopt, {}, rule});
    // The two sent earlier count as sent before and are not mailed again. Employee 2, never sent,
    // is tried again and fails again.
    PayslipMailing::Report again = mail({u"2027-03"_s, std::nullopt, {}, rule});
    QVERIFY(again.sent.isEmpty());
    QCOMPARE(again.sentBefore, 2);
    QCOMPARE(again.failed.size(), 1);  // never sent: tried again
    QCOMPARE(mServer->messages().size(), 2);

    // Listing id 4 sends it again despite its sent row. Employee 1 still counts as sent before.
    again = mail({u"2027-03"_s, std::nullopt, {u"4"_s}, rule});
    // The text up to the first colon is "id name <address>", which leaves out the server's answer.
    QCOMPARE(texts(again.sent).join(u';').section(u':', 0, 0), u"4 Sita Devi <sita@example.com>"_s);
    QCOMPARE(again.sentBefore, 1);
    QCOMPARE(mServer->messages().size(), 3);
    QCOMPARE(mServer->messages().last()[u"to"_s].toString(), u"sita@example.com"_s);

    // Payments chosen: those only, the log's "sent" respected as for the month.
    QList<qint64> chosen;
    // The chosen payment keys are the month's stored payments, except employee 2's.
    for (const PaymentStore::StoredPayment &stored :
         PaymentStore::storedPaymentsOf(*mApp->database, u"2027-03"_s))
        if (stored.payment.employeeId != u"2")
            chosen << stored.key;
    // Only chosen payments are considered. Of those, 1 is sent again as asked, 4 counts as sent
    // before, and 3 is skipped for lack of an address.
    again = mail({u"2027-03"_s, chosen, {u"1"_s}, rule});
    QCOMPARE(texts(again.sent).join(u';').section(u':', 0, 0), u"1 Asha Rao <asha@example.com>"_s);
    QCOMPARE(again.sentBefore, 1);
    QCOMPARE(texts(again.skipped), QStringList{u"3 Meera Iyer: no e-mail address"_s});
    QVERIFY(again.failed.isEmpty());
    QCOMPARE(mServer->messages().size(), 4);
}

void TestPayslipMail::aServerDownFailsEveryMailAndLogsNoneSent()
{
    payMarch();
    // The port is kept before the server is dropped, so the settings point at a port where nothing
    // listens.
    const int port = mServer->port();
    mServer.reset();  // nothing listens there now
    SmtpTestServer::writeSettingsFor(port);
    const PayslipMailing::Report report = mail({u"2027-03"_s, std::nullopt, {}, rule});
    QVERIFY(report.sent.isEmpty());
    // The three employees with an address each fail. Employee 3 is still skipped and not counted
    // as failed.
    QCOMPARE(report.failed.size(), 3);
    for (const PayslipMailing::Entry &entry : report.failed)
        QVERIFY2(entry.reason.startsWith(u"The mail server 127.0.0.1 could not be reached: "_s),
                 qPrintable(entry.reason));
    const QStringList rows = logRows();
    QCOMPARE(rows.size(), 3);
    for (const QString &row : rows)
        QCOMPARE(row.section(u'|', 4, 4), u"failed"_s);
}

void TestPayslipMail::anUntrustedServerOrARefusedLoginFailsEveryMail_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    // The server's certificate is its own: verified, it is not the system's.
    QTest::newRow("certificate not trusted") << false << password << u"SSL certificate"_s;
    // A wrong password gets the server's 535 answer on login.
    QTest::newRow("wrong password") << true << u"wrong"_s << u"535 "_s;
}

void TestPayslipMail::anUntrustedServerOrARefusedLoginFailsEveryMail()
{
    QFETCH(bool, trusted);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    payMarch();
    // The CA file is given only when the certificate should be trusted.
    SmtpTestServer::writeSettingsFor(mServer->port(), trusted ? mServer->caFile() : QString());
    const PayslipMailing::Report report =
        mail({u"2027-03"_s, std::nullopt, {}, rule}, {}, typed);
    QVERIFY(report.sent.isEmpty());
    QCOMPARE(report.failed.size(), 3);
    for (const PayslipMailing::Entry &entry : report.failed)
        QVERIFY2(entry.reason.contains(reason), qPrintable(entry.reason));
    QVERIFY(mServer->messages().isEmpty());
    for (const QString &row : logRows())
        QCOMPARE(row.section(u'|', 4, 4), u"failed"_s);
}

void TestPayslipMail::aCancelKeepsWhatHasGone()
{
    payMarch();
    const PayslipMailing::Report report =
        mail({u"2027-03"_s, std::nullopt, {}, rule}, [](int done, int) { return done < 1; });
    QVERIFY(report.cancelled);
    QCOMPARE(report.sent.size(), 1);
    // Only the mail that went is logged. Mails not yet tried leave no row.
    QCOMPARE(logRows().size(), 1);
    QCOMPARE(mServer->messages().size(), 1);
    // The rest go when asked again; the first is not sent twice.
    const PayslipMailing::Report rest = mail({u"2027-03"_s, std::nullopt, {}, rule});
    // The run asked for again skips the first mail, sends 4 and fails 2 once more, so two mails
    // have reached the server in all.
    QCOMPARE(rest.sentBefore, 1);
    QCOMPARE(rest.sent.size(), 1);
    QCOMPARE(mServer->messages().size(), 2);
}

void TestPayslipMail::settingsAreReadOrRefused_data()
{
    QTest::addColumn<QStringList>("lines");
    // Security is compared as its number: 0 for starttls, 1 for tls, 2 for none, as these rows set
    // them.
    QTest::addColumn<QString>("read");  // host:port:security:user, or the refusal's start
    // With no security given, starttls is used on port 587. tls defaults to 465 and none to 25.
    QTest::newRow("starttls by default, on 587")
        << QStringList{u"host=mail.example.com"_s, u"from=a@example.com"_s}
        << u"mail.example.com:587:0:"_s;
    QTest::newRow("tls on 465")
        << QStringList{u"host=mail.example.com"_s, u"security=tls"_s, u"from=a@example.com"_s,
                       u"user=a"_s}
        << u"mail.example.com:465:1:a"_s;
    QTest::newRow("none on this machine, on 25")
        << QStringList{u"host=localhost"_s, u"security=none"_s, u"from=a@example.com"_s}
        << u"localhost:25:2:"_s;
    // An IPv6 loopback host is accepted with security none, and a port given in the file replaces
    // the default.
    QTest::newRow("port given")
        << QStringList{u"host=::1"_s, u"security=none"_s, u"port=2525"_s, u"from=a@b.c"_s}
        << u"::1:2525:2:"_s;
    // Security none is refused for a host that is not this machine.
    QTest::newRow("none to another machine")
        << QStringList{u"host=mail.example.com"_s, u"security=none"_s, u"from=a@example.com"_s}
        << u"The mail setting security is none, which is allowed only"_s;
    // A password written in the settings file is refused rather than used.
    QTest::newRow("a password written")
        << QStringList{u"host=localhost"_s, u"from=a@example.com"_s, u"password=x"_s}
        << u"The mail settings hold a password"_s;
    QTest::newRow("no host") << QStringList{u"from=a@example.com"_s}
                             << u"The mail settings name no server"_s;
    QTest::newRow("no sender") << QStringList{u"host=localhost"_s}
                               << u"The mail settings name no sender"_s;
    QTest::newRow("unknown security")
        << QStringList{u"host=localhost"_s, u"security=ssl"_s, u"from=a@b.c"_s}
        << u"The mail setting security is \"ssl\""_s;
    // 70000 is above the largest port, 65535, so it is refused.
    QTest::newRow("port not a port")
        << QStringList{u"host=localhost"_s, u"port=70000"_s, u"from=a@b.c"_s}
        << u"The mail setting port is \"70000\""_s;
}

void TestPayslipMail::settingsAreReadOrRefused()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, read);
    // The lines are written under a [mail] section, which is the group that settingsFromFile
    // reads.
    writeSettingsFile(QStringList{u"[mail]"_s} + lines);
    try {
        const Mail::Settings settings = Mail::settingsFromFile();
        // A row that expects a refusal has no colons in the right places, so it fails here if the
        // settings are accepted.
        QCOMPARE(u"%1:%2:%3:%4"_s.arg(settings.host)
                     .arg(settings.port)
                     .arg(int(settings.security))
                     .arg(settings.user),
                 read);
    } catch (const Failure &failure) {
        // A refusal is a thrown Failure. Only the start of its reason is compared.
        QVERIFY2(failure.reason().startsWith(read), qPrintable(failure.reason()));
    }
}

void TestPayslipMail::passwordFileOnlyItsOwnerMayRead()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"mail-password"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the first line is read. Its CRLF ending is dropped, and its inner spaces are kept.
    file.write("pa ss word\r\nsecond line\n");
    file.close();
    // The file is readable and writable by its owner alone, which is the only mode accepted here.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(Mail::passwordFromFile(path), u"pa ss word"_s);
    // The helper returns the reason for a refusal, or an empty text when the file is accepted.
    const auto refusal = [](const QString &path) {
        try {
            Mail::passwordFromFile(path);
        } catch (const Failure &failure) {
            return failure.reason();
        }
        return QString();
    };
    // Adding read access for the group is enough to make the file refused.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY2(refusal(path).contains(u"may be read or changed by others"_s), qPrintable(refusal(path)));
    QVERIFY2(refusal(folder.path()).contains(u"is a folder"_s), qPrintable(refusal(folder.path())));
    QVERIFY2(refusal(folder.filePath(u"none"_s)).contains(u"cannot be found"_s),
             qPrintable(refusal(folder.filePath(u"none"_s))));
}

void TestPayslipMail::commandPrintsEachSkipAndFailure()
{
    payMarch();
    QTemporaryDir data;  // the program's data folder, its diagnostic log in it
    const auto corvane = [&](const QByteArray &input) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The display variables are removed, so the command runs without a graphical session.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        // The data folder is pointed at the temporary one, so the program's log lands at
        // Corvane/corvane.log inside it.
        environment.insert(u"XDG_DATA_HOME"_s, data.path());
        process.setProcessEnvironment(environment);
        // The command mails March 2027's payslips from the test's database. The password is given
        // on standard input.
        process.start(QStringLiteral(CORVANE_BINARY),
                      {u"--database"_s,
                       mApp->databases.location(currentTestBackend()).displayName(),
                       u"--mail-payslips"_s, u"2027-03"_s});
        process.write(input);
        process.closeWriteChannel();
        // The process is given up to 60 s to finish, then its exit code and outputs are read.
        process.waitForFinished(60000);
        return std::tuple{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                          QString::fromUtf8(process.readAllStandardError())};
    };
    // Until payslips are protected with a password, the command mails none.
    auto [status, out, err] = corvane(password.toUtf8() + '\n');
    QCOMPARE(status, 0);
    // Each skip is printed on its own line, in employee order, and is followed by the summary.
    QCOMPARE(out.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{u"Skipped: 1 Asha Rao <asha@example.com>: payslips are not yet "
                          "protected with a password"_s,
                          u"Skipped: 2 Ravi Kumar <nobody@example.com>: payslips are not yet "
                          "protected with a password"_s,
                          u"Skipped: 3 Meera Iyer: no e-mail address"_s,
                          u"Skipped: 4 Sita Devi <sita@example.com>: payslips are not yet "
                          "protected with a password"_s,
                          u"March 2027: payslips sent 0, failed 0, skipped 4, sent before 0."_s}));
    QVERIFY(mServer->messages().isEmpty());

    // Writing the password into the settings makes the next run stop with status 1, before
    // anything is mailed.
    mServer->writeSettings({u"password=%1"_s.arg(password)});
    std::tie(status, out, err) = corvane({});
    QCOMPARE(status, 1);
    QVERIFY2(err.contains(u"The mail settings hold a password"_s), qPrintable(err));
    // The password must not appear in the output or the error text, even though the error concerns
    // it.
    QVERIFY(!(out + err).contains(password));
    QFile log(data.filePath(u"Corvane/corvane.log"_s));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    // The log must record the command's option without the password.
    QVERIFY2(logged.contains("--mail-payslips") && !logged.contains(password.toUtf8()),
             logged.constData());
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestPayslipMail)
#include "tst_payslipmail.moc"
