#pragma once

#include "mailsettings.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvane {

class Clock;
class Database;
struct Employee;
struct Payment;

// The payslips of a month mailed to the employees, each try written to the
// send log (mail_log) as it happens, so that a cancel, or a failure of the
// program, keeps what has gone.
namespace PayslipMailing {

// The file a payslip is mailed as, or why none can be made for it.
struct Attachment
{
    QByteArray bytes;
    QString fileName;
    // Empty when the file was made.
    QString reason;
};
using AttachmentMaker = std::function<Attachment(const Payment &, const Employee &)>;

struct Request
{
    QString payMonth;
    // Of the month's payments, these only (their keys); all when not given.
    std::optional<QList<qint64>> chosen;
    // Employees (their ids) whose payments are sent even though the log
    // says they were sent before.
    QSet<QString> sendAgain;
    // Said in every mail after the payslip's month: how to open it.
    QString passwordRule;
};

// One payment's mail, or why there is none.
struct Entry
{
    QString employeeId;
    QString name;
    QString address;
    // The server's words (failed), or why it was skipped.
    QString reason;

    // "7 Ravi Kumar <ravi@example.com>: 550 5.1.1 no such user"
    QString text() const;
};

struct Report
{
    QString payMonth;
    QList<Entry> sent;
    QList<Entry> failed;
    QList<Entry> skipped;
    // Sent before, and not asked to go again.
    int sentBefore = 0;
    bool cancelled = false;

    // "March 2027: payslips sent 8, failed 1, skipped 2, sent before 3."
    QString summary() const;
};

// Told after each payment with how many are done of how many; returning
// false stops before the next.
using Progress = std::function<bool(int done, int total)>;

// Mails the payslips asked for through the server in the settings, with
// the password given (none without a login). Throws Failure when the
// month's payments cannot be read or a try cannot be logged.
Report mail(const Database &database, const Mail::Settings &settings, const QString &password,
            const Request &request, const AttachmentMaker &attachment, const Clock &clock,
            const Progress &progress = {});

// The keys of the month's payments the log has as sent.
QSet<qint64> sentPayments(const Database &database, const QString &payMonth);

} // namespace PayslipMailing

} // namespace corvane
