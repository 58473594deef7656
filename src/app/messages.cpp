#include "messages.h"

#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr qsizetype longestUnbrokenWord = 40;
constexpr QChar zeroWidthSpace(0x200B);

// A word too long for a line may break after a path's separators, and
// within any stretch of it still too long.
QString breakableWord(QStringView word)
{
    QString breakable;
    qsizetype stretch = 0;
    for (const QChar letter : word) {
        breakable += letter;
        ++stretch;
        if (stretch >= longestUnbrokenWord || QStringView(u"/\\_-.").contains(letter)) {
            breakable += zeroWidthSpace;
            stretch = 0;
        }
    }
    return breakable;
}

// A line of a message box breaks only between words, so a long path would
// make the box wider than the screen. A zero-width space lets the line break
// inside such a word; shorter words and the spaces between them are kept.
QString breakableText(const QString &text)
{
    QString breakable;
    qsizetype wordStart = 0;
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index < text.size() && !text.at(index).isSpace())
            continue;
        const QStringView word = QStringView(text).mid(wordStart, index - wordStart);
        breakable += word.size() > longestUnbrokenWord ? breakableWord(word) : word.toString();
        if (index < text.size())
            breakable += text.at(index);
        wordStart = index + 1;
    }
    return breakable;
}

} // namespace

QString Messages::applicationTitle()
{
    return u"Mirelo"_s;
}

Answer Messages::show(const QString &text, const QString &title, MessageStyle style)
{
    return show(Message{text, title, style});
}

Answer Messages::show(Message message)
{
    if (message.title.isEmpty())
        message.title = applicationTitle();
    return present(message);
}

Answer DialogMessages::present(const Message &message)
{
    QMessageBox box(QApplication::activeWindow());
    box.setText(breakableText(message.text));
    box.setWindowTitle(message.title);
    switch (message.style) {
    case MessageStyle::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageStyle::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageStyle::YesNo:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MessageStyle::YesNoCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MessageStyle::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::Ok;
    }
}

QString plural(qsizetype count, const QString &one, const QString &many)
{
    return u"%1 %2"_s.arg(count).arg(count == 1 ? one : many);
}

} // namespace corvane
