/*
 * Runs the work on a QThread while a modal busy dialog with no cancel button and a busy cursor
 * hold the interface. A local event loop keeps the windows drawn until the thread finishes. An
 * exception from the work is caught on the thread and thrown again on the caller's thread once the
 * cursor is restored.
 */
#include "busywork.h"

#include "messages.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace corvane {

void runBusy(QWidget *parent, const QString &text, const std::function<void()> &work)
{
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));

    // A range of 0 to 0 makes the bar run without showing an amount.
    QProgressDialog busy(text, QString(), 0, 0, parent);
    busy.setObjectName(u"busy"_s);
    busy.setWindowTitle(Messages::applicationTitle());
    busy.setWindowModality(Qt::ApplicationModal);
    busy.setCancelButton(nullptr);
    busy.setMinimumDuration(0);
    QEventLoop loop;
    // Connecting before start means the finished signal cannot come before the loop is listening
    // for it.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    busy.show();
    thread->start();
    loop.exec();
    // Waiting makes sure the thread has fully ended before failure is read and the thread object
    // is destroyed.
    thread->wait();
    QApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace corvane
