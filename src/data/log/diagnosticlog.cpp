// The diagnostic log: appended line by line (a log is never written whole,
// so it does not go through PartialFile), under one lock because the daily
// backup and the busy windows' work write from threads of their own.

#include "diagnosticlog.h"

#include "failure.h"
#include "writeaccess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <utility>

using namespace Qt::StringLiterals;

namespace corvane::DiagnosticLog {

namespace {

QMutex guard;
QString current; // guarded
bool narrowed = false; // guarded: whether the files that exist were looked at
QtMessageHandler shownBefore = nullptr;

const char *nameOf(Kind kind)
{
    switch (kind) {
    case Kind::Start: return "START";
    case Kind::Stop: return "STOP";
    case Kind::Failure: return "FAILURE";
    case Kind::Backup: return "BACKUP";
    case Kind::Restore: return "RESTORE";
    case Kind::Reconnect: return "RECONNECT";
    case Kind::Toolkit: return "QT";
    case Kind::Note: return "NOTE";
    }
    return "NOTE";
}

QString oneLine(QString text)
{
    return text.replace(u'\\', u"\\\\"_s).replace(u'\n', u"\\n"_s).replace(u'\r', u"\\r"_s);
}

// corvane.log.2 becomes .3, .1 becomes .2, the current file .1.
void rotate(const QString &path)
{
    QFile::remove(u"%1.%2"_s.arg(path).arg(olderFilesKept));
    for (int older = olderFilesKept - 1; older >= 1; --older)
        QFile::rename(u"%1.%2"_s.arg(path).arg(older), u"%1.%2"_s.arg(path).arg(older + 1));
    QFile::rename(path, path + u".1"_s);
}

QString lineOf(Kind kind, const QString &text);

// A log an earlier version left readable by others is narrowed to its owner
// once, and says so.
QByteArray narrowedEarlierFiles(const QString &path)
{
    QByteArray lines;
    for (int older = 0; older <= olderFilesKept; ++older) {
        const QString file = older == 0 ? path : u"%1.%2"_s.arg(path).arg(older);
        if (const QString note = narrowToOwner(file); !note.isEmpty())
            lines += lineOf(Kind::Note, note).toUtf8();
    }
    return lines;
}

void append(QByteArray line)
{
    const QMutexLocker locked(&guard);
    if (current.isEmpty())
        return;
    if (!std::exchange(narrowed, true))
        line.prepend(narrowedEarlierFiles(current));
    if (QFileInfo(current).size() + line.size() > rotationSize)
        rotate(current);
    // Only the user reads it: failures may name employees. A new file after
    // a rotation is made so too.
    QFile log(current);
    const auto open = [&log] {
        return log.open(QIODevice::WriteOnly | QIODevice::Append,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    // The folder is made with the first line, not before: --help makes none.
    if (open() || (makeOwnFolder(QFileInfo(current).path()) && open()))
        log.write(line);
}

const char *levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "message";
}

void takeMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A message raised while a line is written must not write again.
    static thread_local bool writing = false;
    if (!writing) {
        writing = true;
        const char *category = context.category ? context.category : "default";
        write(Kind::Toolkit, u"%1 %2: %3"_s.arg(QLatin1StringView(levelOf(type)),
                                                QLatin1StringView(category), message));
        writing = false;
    }
    if ((type == QtCriticalMsg || type == QtFatalMsg) && shownBefore)
        shownBefore(type, context, message);
}

QString lineOf(Kind kind, const QString &text)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString time = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs);
    return u"%1 %2 %3\n"_s.arg(time, QLatin1StringView(nameOf(kind)), oneLine(text));
}

} // namespace

void writeInto(const QString &folder)
{
    const QMutexLocker locked(&guard);
    current = folder.isEmpty() ? QString() : QDir(folder).filePath(u"corvane.log"_s);
    narrowed = false;
}

QString file()
{
    const QMutexLocker locked(&guard);
    return current;
}

void write(Kind kind, const QString &text)
{
    append(lineOf(kind, text).toUtf8());
}

void writeFailure(const QString &where, const QString &what, const std::exception &error,
                  Reason reason)
{
    const auto *failure = dynamic_cast<const Failure *>(&error);
    QString text = u"%1: %2 | reason: %3"_s.arg(
        where, what,
        reason == Reason::Withheld ? u"(withheld)"_s : QString::fromUtf8(error.what()));
    if (failure && !failure->explanation().isEmpty()
        && failure->explanation() != failure->reason())
        text += u" | explanation: "_s + failure->explanation();
    write(Kind::Failure, text);
}

void takeToolkitMessages()
{
    const QtMessageHandler before = qInstallMessageHandler(takeMessage);
    if (before != takeMessage)
        shownBefore = before;
}

} // namespace corvane::DiagnosticLog
