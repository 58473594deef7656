#pragma once

#include <QElapsedTimer>
#include <QString>

#include <exception>
#include <memory>

class QProgressDialog;
class QWidget;

namespace corvane {

// Work that takes long, done on the user-interface thread in steps (a
// database connection serves only the thread that opened it). Between steps
// the windows are painted again; after a moment a progress dialog with
// Cancel shows, modal, so that nothing else starts meanwhile.
class LongWork
{
public:
    class Cancelled : public std::exception
    {
    public:
        const char *what() const noexcept override { return "cancelled by the operator"; }
    };

    LongWork(QWidget *parent, const QString &label);
    ~LongWork();

    // Reports the steps done out of the total; throws Cancelled once the
    // operator has pressed Cancel.
    void advance(int done, int total);

    // Whether long work is under way: the window doing it must not go
    // away meanwhile.
    static bool running() { return sRunning > 0; }

    // How long work runs before its progress shows; tests show it at once.
    static inline int showAfterMs = 400;

private:
    void show();

    std::unique_ptr<QProgressDialog> mDialog;
    QElapsedTimer mStarted;
    QElapsedTimer mSinceEvents;
    bool mShown = false;
    static inline int sRunning = 0;
};

} // namespace corvane
