#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace corvane {

// The one failure type of the program: a data-control operation, a conversion
// or a picture load that cannot be done. Handlers catch it in their error trap
// and show their own message; the text here is for the developer.
class Failure : public std::exception
{
public:
    explicit Failure(QString reason)
        : mReason(std::move(reason)), mUtf8(mReason.toUtf8())
    {}

    const QString &reason() const { return mReason; }
    const char *what() const noexcept override { return mUtf8.constData(); }

private:
    QString mReason;
    QByteArray mUtf8;
};

} // namespace corvane
