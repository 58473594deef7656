#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace corvane {

// Runs work that may take seconds (a backup, a restore of a large database)
// on a thread of its own while a modal window says what is going on: the
// windows keep being drawn and take no clicks meanwhile. A failure of the
// work is thrown on here. The work must touch no widget and no connection
// of this thread: it opens its own.
void runBusy(QWidget *parent, const QString &text, const std::function<void()> &work);

} // namespace corvane
