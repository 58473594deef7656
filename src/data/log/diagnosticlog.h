#pragma once

#include <QString>

#include <exception>

namespace corvane::DiagnosticLog {

// The program's diagnostic log, corvane.log in the per-user data folder: one
// line per event, "TIME KIND text", the time in ISO 8601 with its offset
// from UTC. It is written from any thread and never stops the program: a
// line that cannot be written is dropped. Nothing is written until a folder
// is given, so test programs and tools write nothing unless they ask to.

enum class Kind { Start, Stop, Failure, Backup, Restore, Reconnect, Toolkit, Note };

// The current file grows to this size at most, then becomes corvane.log.1
// (the one before that .2, then .3); older ones are removed, so the log
// takes four files of 1 MB at most.
inline constexpr qint64 rotationSize = 1024 * 1024;
inline constexpr int olderFilesKept = 3;

// Writes into corvane.log in this folder (made with the first line) from now
// on; an empty folder stops the log.
void writeInto(const QString &folder);
// The file being written; empty while the log is off.
QString file();

// One line; line breaks in the text are written as \n.
void write(Kind kind, const QString &text);

// How much of a failure goes into the log. Where secrets were typed (a
// password, the security answers) only what was written for the operator
// is kept: a database's own reason may quote the row it refused, hash and all.
enum class Reason { Kept, Withheld };
// "where: what | reason: ... | explanation: ..." as a Failure line.
void writeFailure(const QString &where, const QString &what, const std::exception &error,
                  Reason reason = Reason::Kept);

// Qt's own messages go into the log from now on, not to standard error; a
// fatal or critical one is also still shown on standard error.
void takeToolkitMessages();

} // namespace corvane::DiagnosticLog
