#pragma once

#include <QStringList>

namespace corvane {

// The choices the employee's statutory details are made from, one list each
// for the window that offers them, the checks and the returns that read them.
namespace StatutoryOptions {

// India's states and union territories as professional tax and the returns
// name them: the values the `Work State` field takes.
const QStringList &workStates();
// The reasons of leaving the window offers; the ESI return reads these
// words as its reason codes. Other text is taken as well.
const QStringList &leavingReasons();

} // namespace StatutoryOptions

} // namespace corvane
