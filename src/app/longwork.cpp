#include "longwork.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <limits>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {
// Often enough for the windows to feel alive, rarely enough to cost nothing.
constexpr int eventsEveryMs = 30;
}

LongWork::LongWork(QWidget *parent, const QString &label)
    : mDialog(std::make_unique<QProgressDialog>(label, u"Cancel"_s, 0, 1, parent))
{
    mDialog->setObjectName(u"progress"_s);
    mDialog->setAccessibleName(label);
    mDialog->setWindowTitle(parent ? parent->window()->windowTitle() : u"Corvane"_s);
    mDialog->setWindowModality(Qt::ApplicationModal);
    // Shown by advance(), not by the dialog's own guess of the time left.
    mDialog->setMinimumDuration(std::numeric_limits<int>::max());
    mDialog->setAutoClose(false);
    mDialog->setAutoReset(false);
    mStarted.start();
    mSinceEvents.start();
    ++sRunning;
    if (showAfterMs <= 0)
        show();
}

LongWork::~LongWork()
{
    --sRunning;
}

void LongWork::show()
{
    mDialog->show();
    mShown = true;
}

void LongWork::advance(int done, int total)
{
    if (!mShown && mStarted.elapsed() >= showAfterMs)
        show();
    if (mSinceEvents.elapsed() >= eventsEveryMs || done == 1 || done == total) {
        mDialog->setMaximum(std::max(total, 1));
        mDialog->setValue(std::min(done, total));
        // Until the modal dialog shows, the operator's clicks and keys wait.
        QCoreApplication::processEvents(mShown ? QEventLoop::AllEvents
                                               : QEventLoop::ExcludeUserInputEvents);
        mSinceEvents.restart();
    }
    if (mDialog->wasCanceled())
        throw Cancelled();
}

} // namespace corvane
