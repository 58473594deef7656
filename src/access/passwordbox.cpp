#include "passwordbox.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace corvane {

void maskAsPassword(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    // 42 is "*".
    box->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
}

} // namespace corvane
