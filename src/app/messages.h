#pragma once

#include <QString>

class QWidget;

namespace corvane {

// The four styles of message box the program uses.
enum class MessageStyle {
    Information, // information icon, OK
    Plain,       // no icon, OK
    YesNo,       // information icon, Yes and No
    YesNoCancel, // question icon, Yes, No and Cancel
    Warning,     // warning icon, OK
};

enum class Answer { Ok, Yes, No, Cancel };

struct Message
{
    QString text;
    QString title;
    MessageStyle style = MessageStyle::Information;
};

// Shows one modal message box and returns the button pressed. Tests put a
// scripted one in its place.
class Messages
{
public:
    virtual ~Messages() = default;

    // A message without a title carries the application's title.
    Answer show(const QString &text, const QString &title = {},
                MessageStyle style = MessageStyle::Information);
    Answer show(Message message);

    static QString applicationTitle();

protected:
    virtual Answer present(const Message &message) = 0;
};

// The real message box.
class DialogMessages : public Messages
{
protected:
    Answer present(const Message &message) override;
};

// "1 payment", "3 payments": a count in a message.
QString plural(qsizetype count, const QString &one, const QString &many);

} // namespace corvane
