/*
 * Mails each payslip of a month that was asked for, and records every try in the send log as it
 * happens. mail() takes the payments from paymentsAsked, already filtered and sorted, and hands
 * them one at a time to a single Mailing. Mailing checks the log for an earlier send and finds the
 * employee in the register. It then has the caller's AttachmentMaker make the file, sends through
 * an SmtpSender it creates on first need, and logs the outcome. The Mailing keeps the sender and
 * the first server failure across payments, so one unreachable server fails the remaining mails at
 * once instead of each one timing out.
 */
#include "payslipmailing.h"

#include "changehistory.h"
#include "currenttime.h"
#include "database.h"
#include "employee.h"
#include "paymentstore.h"
#include "paymonth.h"
#include "rowstore.h"
#include "schema.h"
#include "settings.h"
#include "smtpsender.h"
#include "sqlrun.h"
#include "statutoryrows.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane::PayslipMailing {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PayslipMailing", text);
}

// sentPayments selects log rows by sentResult, so these words must stay as logTry writes them.
constexpr char16_t sentResult[] = u"sent";
constexpr char16_t failedResult[] = u"failed";

Mail::Message messageOf(const Entry &entry, const QString &payMonth, const QString &rule,
                        const QString &office, Attachment attachment)
{
    const QString month = PayMonth::title(payMonth);
    // The rule's paragraph appears only when a rule is given; the attachment's bytes are moved
    // into the message, not copied.
    QString text = tr("Dear %1,\n\nYour payslip for %2 is attached.").arg(entry.name, month);
    if (!rule.isEmpty())
        text += u"\n\n"_s + rule;
    text += tr("\n\nWith regards,\n%1\n").arg(office);
    return {entry.address, tr("Payslip for %1").arg(month), text, std::move(attachment.bytes),
            attachment.fileName};
}

// Written at once, in a transaction of its own: a cancel or a failure
// later keeps it.
void logTry(const Database &database, const PaymentStore::StoredPayment &stored,
            const Entry &entry, bool sent, const Clock &clock)
{
    // One row per try, holding the payment key as text, the time in UTC, the result and the
    // server's words in reason.
    const QString when = clock.now().toUTC().toString(Qt::ISODate);
    StatutoryRows::addRows(database, Schema::mailLog(),
                           {{entry.employeeId, QString::number(stored.key), stored.payment.payMonth,
                             entry.address, when,
                             QString::fromUtf16(sent ? sentResult : failedResult), entry.reason,
                             ChangeHistory::user()}});
}

// The month's payments asked for, in the order of the employees' ids.
QList<PaymentStore::StoredPayment> paymentsAsked(const Database &database, const Request &request)
{
    QList<PaymentStore::StoredPayment> payments =
        PaymentStore::storedPaymentsOf(database, request.payMonth);
    // An empty chosen list leaves no payments; only an absent one keeps them all.
    if (request.chosen)
        payments.removeIf([&](const PaymentStore::StoredPayment &stored) {
            return !request.chosen->contains(stored.key);
        });
    // Ids compare as numbers, so "10" follows "9"; an id that is no number reads as 0 and sorts
    // first, and stable_sort keeps the store's order among equal ids.
    std::stable_sort(payments.begin(), payments.end(), [](const auto &a, const auto &b) {
        return a.payment.employeeId.toLongLong() < b.payment.employeeId.toLongLong();
    });
    return payments;
}

// One payment's way through: skipped, sent or failed, and logged when tried.
class Mailing
{
public:
    Mailing(const Database &database, const Mail::Settings &settings, const QString &password,
            const Request &request, const AttachmentMaker &attachment, const Clock &clock)
        : mDatabase(database), mSettings(settings), mPassword(password), mRequest(request),
          mAttachment(attachment), mClock(clock), mStaff(database, Schema::employees())
    {
        mStaff.setReadOnly(true);
        mRowOf = rowsById(mStaff);
        // Read once: a payment sent during this run is not in it, but each payment is taken only
        // once per run.
        mSentBefore = sentPayments(database, request.payMonth);
    }

    void take(const PaymentStore::StoredPayment &stored, Report &report)
    {
        // The trimmed id is what sendAgain, the register lookup and the entry all use.
        const QString id = stored.payment.employeeId.trimmed();
        // Counted only, neither logged nor listed.
        if (mSentBefore.contains(stored.key) && !mRequest.sendAgain.contains(id)) {
            ++report.sentBefore;
            return;
        }
        const int row = mRowOf.value(id, -1);
        const Employee employee = row >= 0 ? employeeAt(mStaff, row) : Employee();
        Entry entry{id, row >= 0 ? employee.name.trimmed() : stored.payment.name.trimmed(),
                    employee.email.trimmed(), {}};
        // A missing record is reported before a missing address; when the record is missing the
        // name comes from the payment instead.
        entry.reason = row < 0                  ? tr("no longer in the register")
                       : entry.address.isEmpty() ? tr("no e-mail address")
                                                 : QString();
        Attachment attachment;
        if (entry.reason.isEmpty()) {
            // The maker runs only for an employee who can be mailed; a reason it gives, such as a
            // password that cannot be made, turns the payment into a skip.
            attachment = mAttachment(stored.payment, employee);
            entry.reason = attachment.reason;
        }
        if (!entry.reason.isEmpty()) {
            report.skipped.append(entry);
            return;
        }
        const Mail::Result result =
            sent(messageOf(entry, stored.payment.payMonth, mRequest.passwordRule, mOffice,
                           std::move(attachment)));
        // The server's words become the reason for sent and failed mails alike; a skipped payment
        // is never logged, a tried one always is.
        entry.reason = result.answer;
        logTry(mDatabase, stored, entry, result.sent, mClock);
        (result.sent ? report.sent : report.failed).append(entry);
    }

private:
    // Once the server could not be reached, or refused the login, the
    // mails after fail with its words rather than each wait for it again.
    Mail::Result sent(const Mail::Message &message)
    {
        // Still true for serverFailed, so every later mail fails the same way and is logged as
        // failed.
        if (!mServerFailure.isEmpty())
            return {false, mServerFailure, true};
        // Made only when the first mail is ready, so a run where everything is skipped never
        // connects; the constructor can throw Failure.
        if (!mSender)
            mSender = std::make_unique<Mail::SmtpSender>(mSettings, mPassword);
        const Mail::Result result = mSender->send(message);
        if (result.serverFailed)
            mServerFailure = result.answer;
        return result;
    }

    const Database &mDatabase;
    const Mail::Settings &mSettings;
    const QString &mPassword;
    const Request &mRequest;
    const AttachmentMaker &mAttachment;
    const Clock &mClock;
    RowStore mStaff;
    QHash<QString, int> mRowOf;
    QSet<qint64> mSentBefore;
    // Signs every mail; read once.
    QString mOffice = officeDetails().name;
    std::unique_ptr<Mail::SmtpSender> mSender;
    QString mServerFailure;
};

} // namespace

QString Entry::text() const
{
    return address.isEmpty() ? tr("%1 %2: %3").arg(employeeId, name, reason)
                             : tr("%1 %2 <%3>: %4").arg(employeeId, name, address, reason);
}

QString Report::summary() const
{
    return tr("%1: payslips sent %2, failed %3, skipped %4, sent before %5.")
        .arg(PayMonth::title(payMonth))
        .arg(sent.size())
        .arg(failed.size())
        .arg(skipped.size())
        .arg(sentBefore);
}

QSet<qint64> sentPayments(const Database &database, const QString &payMonth)
{
    QSet<qint64> sent;
    database.read([&] {
        const QSqlDatabase db = database.connection();
        QSqlQuery query = runSql(db,
                                 u"SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?"_s.arg(
                                     quotedName(db, u"payment"_s),
                                     quotedName(db, Schema::mailLog().name),
                                     quotedName(db, u"pay month"_s), quotedName(db, u"result"_s)),
                                 {payMonth, QString::fromUtf16(sentResult)});
        while (query.next())
            sent.insert(query.value(0).toString().trimmed().toLongLong());
    });
    return sent;
}

Report mail(const Database &database, const Mail::Settings &settings, const QString &password,
            const Request &request, const AttachmentMaker &attachment, const Clock &clock,
            const Progress &progress)
{
    Report report;
    report.payMonth = request.payMonth;
    const QList<PaymentStore::StoredPayment> payments = paymentsAsked(database, request);
    Mailing mailing(database, settings, password, request, attachment, clock);
    // With no payments the loop never runs, yet progress is still told 0 of 0.
    const int total = int(payments.size());
    for (int done = 0; done < total; ++done) {
        // Asked before each payment, so a false stops before the next one, and the report keeps
        // the payments already taken.
        if (progress && !progress(done, total)) {
            report.cancelled = true;
            return report;
        }
        mailing.take(payments[done], report);
    }
    // What this last call returns is ignored: nothing is left to stop.
    if (progress)
        progress(total, total);
    return report;
}

} // namespace corvane::PayslipMailing
