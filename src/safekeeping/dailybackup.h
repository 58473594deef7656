#pragma once

#include "database.h"

#include <QDate>
#include <QObject>

#include <memory>

class QThread;

namespace corvane {

class Messages;

// The daily copy of the database (see BackupFolder), started before the
// login screen on a thread of its own so that start-up does not wait for
// it. A failure is told once, in one message, and the program goes on.
// How many daily copies are kept is the setting backup/keep.
class DailyBackup : public QObject
{
    Q_OBJECT

public:
    DailyBackup(DatabaseLocation location, Messages &messages, QObject *parent = nullptr);
    // Waits for a copy still being taken.
    ~DailyBackup() override;

    void start(const QDate &today);

signals:
    void finished();

private:
    void report();

    DatabaseLocation mLocation;
    Messages &mMessages;
    std::unique_ptr<QThread> mThread;
    QString mFailure;
};

} // namespace corvane
