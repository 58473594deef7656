/*
 * Takes the day's backup of the database on a low-priority worker thread, so start returns at
 * once. start reads how many copies to keep and runs BackupFolder::takeDailyBackup inside a
 * QThread made from a lambda; any Failure or std::exception is caught into mFailure. The thread's
 * finished signal calls report, which warns only when mFailure holds text and emits finished
 * either way. The destructor waits for a running thread, so the lambda never runs past the object
 * whose members it uses.
 */
#include "dailybackup.h"

#include "backupfolder.h"
#include "diagnosticlog.h"
#include "failure.h"
#include "messages.h"
#include "settings.h"

#include <QThread>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace corvane {

DailyBackup::DailyBackup(DatabaseLocation location, Messages &messages, QObject *parent)
    : QObject(parent), mLocation(std::move(location)), mMessages(messages)
{}

DailyBackup::~DailyBackup()
{
    if (mThread)
        mThread->wait();
}

void DailyBackup::start(const QDate &today)
{
    bool ok = false;
    // An unset or non-numeric setting leaves ok false, and zero or negative counts are refused
    // too, so "abc", "0" and "-3" all fall back to BackupFolder::defaultKeep.
    int keep = settingText(u"backup/keep"_s, {}).toInt(&ok);
    if (!ok || keep < 1)
        keep = BackupFolder::defaultKeep;
    // today and keep are captured by value; mLocation and mFailure are reached through this, which
    // the destructor's wait keeps alive.
    mThread.reset(QThread::create([this, today, keep] {
        try {
            BackupFolder::takeDailyBackup(mLocation, BackupFolder::folderFor(mLocation), today,
                                          keep);
        } catch (const Failure &failure) {
            // A Failure's explanation is preferred; its reason is used only when the explanation
            // is empty.
            mFailure = failure.explanation().isEmpty() ? failure.reason() : failure.explanation();
        } catch (const std::exception &failure) {
            mFailure = QString::fromUtf8(failure.what());
        }
    }));
    // Connected before start, so the finished signal cannot fire before report is hooked up.
    connect(mThread.get(), &QThread::finished, this, &DailyBackup::report);
    mThread->start(QThread::LowPriority);
}

void DailyBackup::report()
{
    // Text in mFailure only comes from a caught exception, so an empty one means the backup went
    // through and nothing is said.
    if (!mFailure.isEmpty()) {
        DiagnosticLog::write(DiagnosticLog::Kind::Failure, u"the daily backup failed: "_s + mFailure);
        std::fprintf(stderr, "corvane: the daily backup failed: %s\n", qUtf8Printable(mFailure));
        mMessages.show(
                u"The daily backup of the database could not be made.\n%1\n"
                "Corvane works on as usual and tries again at its next start."_s.arg(mFailure),
                u"Backup"_s, MessageStyle::Warning);
    }
    // Emitted on success and on failure alike.
    emit finished();
}

} // namespace corvane
