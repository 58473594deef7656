#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace corvane {

// The one failure type of the program: a data-control operation, a conversion
// or a picture load that cannot be done. Handlers catch it in their error trap
// and show their own message; the reason is for the developer.
//
// Some failures have a cause the operator can act on (another user changed
// the record, the disk is full, the server cannot be reached): they carry a
// kind and an explanation worded for the operator, which the trap shows under
// the handler's message.
class Failure : public std::exception
{
public:
    enum class Kind {
        Other,
        Changed,     // another user changed the row since it was read
        Deleted,     // another user deleted the row since it was read
        Busy,        // another connection holds what a store needs, longer than we wait
        Full,        // the disk is full
        ReadOnly,    // the database cannot be written
        Unreachable, // the database server cannot be reached
        NotAllowed,  // the logged-in user's role lacks the right (rights.h)
    };

    explicit Failure(QString reason, Kind kind = Kind::Other, QString explanation = {})
        : mReason(std::move(reason)), mKind(kind), mExplanation(std::move(explanation)),
          mUtf8(mReason.toUtf8())
    {}

    const QString &reason() const { return mReason; }
    Kind kind() const { return mKind; }
    // For the operator; empty when the handler's own message says all.
    const QString &explanation() const { return mExplanation; }
    const char *what() const noexcept override { return mUtf8.constData(); }

private:
    QString mReason;
    Kind mKind;
    QString mExplanation;
    QByteArray mUtf8;
};

} // namespace corvane
