#pragma once

#include "messages.h"

#include <QList>
#include <QQueue>

namespace corvane::testing {

// Records every message box instead of showing it, and answers questions
// from a queue (No when the queue is empty).
class ScriptedMessages : public Messages
{
public:
    QList<Message> shown;
    QQueue<Answer> answers;

    Message last() const { return shown.isEmpty() ? Message{} : shown.last(); }
    void clear() { shown.clear(); }

protected:
    Answer present(const Message &message) override
    {
        shown.append(message);
        if (message.style != MessageStyle::YesNo && message.style != MessageStyle::YesNoCancel)
            return Answer::Ok;
        return answers.isEmpty() ? Answer::No : answers.dequeue();
    }
};

} // namespace corvane::testing
