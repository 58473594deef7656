#pragma once

#include "longwork.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace corvane::testing {

// While it lives, long work shows its progress at once, and the operator
// presses its Cancel as soon as it shows on the window given.
class CancelProgress
{
public:
    explicit CancelProgress(QWidget *window) : mShowAfter(LongWork::showAfterMs)
    {
        LongWork::showAfterMs = 0;
        QTimer::singleShot(0, window, [window, pressed = mPressed] {
            auto *progress = window->findChild<QProgressDialog *>(QStringLiteral("progress"));
            if (!progress || !progress->isVisible())
                return;
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
            *pressed = true;
        });
    }
    ~CancelProgress() { LongWork::showAfterMs = mShowAfter; }

    CancelProgress(const CancelProgress &) = delete;
    CancelProgress &operator=(const CancelProgress &) = delete;

    bool pressed() const { return *mPressed; }

private:
    int mShowAfter;
    std::shared_ptr<bool> mPressed = std::make_shared<bool>(false);
};

} // namespace corvane::testing
