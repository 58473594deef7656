#pragma once

#include <QComboBox>

namespace corvane {

// A combo box that can be locked like a text box: while locked the operator
// can neither type nor pick from the list, the program can still set its text.
class LockableComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)

public:
    explicit LockableComboBox(QWidget *parent = nullptr);

    bool isReadOnly() const { return mReadOnly; }
    void setReadOnly(bool readOnly);

    // Makes these the entries of the list; the text shown, and so the bound
    // field, stays as it was.
    void setListEntries(const QStringList &entries);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool mReadOnly = false;
};

} // namespace corvane
