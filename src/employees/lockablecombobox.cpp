#include "lockablecombobox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace corvane {

LockableComboBox::LockableComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // What the operator types is the designation, exactly: no completion
    // that would turn "clerk" into "Clerk".
    setCompleter(nullptr);
}

void LockableComboBox::setReadOnly(bool readOnly)
{
    mReadOnly = readOnly;
    lineEdit()->setReadOnly(readOnly);
}

void LockableComboBox::setListEntries(const QStringList &entries)
{
    const QSignalBlocker quiet(this);
    const QString text = currentText();
    clear();
    addItems(entries);
    setCurrentIndex(-1);
    setEditText(text);
}

void LockableComboBox::showPopup()
{
    if (!mReadOnly)
        QComboBox::showPopup();
}

void LockableComboBox::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys would pick another entry from the list.
    if (mReadOnly && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
                      || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown
                      || event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void LockableComboBox::wheelEvent(QWheelEvent *event)
{
    if (!mReadOnly)
        QComboBox::wheelEvent(event);
}

} // namespace corvane
