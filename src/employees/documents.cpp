/*
 * Wires the five upload buttons of the main screen to their path boxes and handles an upload. wire
 * looks both widgets up by object name and connects each button's click to upload with its own
 * box. upload asks the application's file dialog service for a file, shows it in the single shared
 * picture box, then writes its path; any failure inside trap shows the ".jpg only" message.
 */
#include "documents.h"

#include "appcontext.h"
#include "filedialog.h"
#include "maincontrols.h"
#include "picture.h"
#include "screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace corvane {

void Documents::wire()
{
    // Each pair is a button name and the path box it fills; all five share mControls.imgbox, so
    // the picture last uploaded is the one shown.
    const std::pair<const char16_t *, const char16_t *> documents[] = {
        {u"btnphotoupload", u"txtimgpath"},
        {u"btnmarksheetupload", u"txtmarksheetpath"},
        {u"btnrcupload", u"txtrcpath"},
        {u"btnccupload", u"txtccpath"},
        {u"btnacupload", u"txtacpath"},
    };
    for (const auto &[buttonName, boxName] : documents) {
        auto *button = mControls.screen->findChild<QPushButton *>(QString::fromUtf16(buttonName));
        auto *pathBox = mControls.screen->findChild<QLineEdit *>(QString::fromUtf16(boxName));
        QObject::connect(button, &QPushButton::clicked, mControls.screen,
                         [this, button, pathBox] { upload(button, pathBox); });
    }
}

// A cancelled dialog changes nothing; a file that is not a readable picture
// leaves the picture and the path as they were.
void Documents::upload(QPushButton *button, QLineEdit *pathBox)
{
    trap(*mControls.context->messages,
         {u"Please select .jpg file only"_s, u"Wrong File Selected"_s, MessageStyle::Information, button},
         [&] {
             const std::optional<QString> chosen = mControls.context->files->openFile(
                 mControls.screen, {u"All Files (*.*)"_s, u"jpg (*.jpg)"_s});
             if (!chosen)
                 return;
             // The path is written only after showPicture returns, so a picture that fails to load
             // throws past setText and the box keeps its old path.
             showPicture(mControls.imgbox, *chosen);
             pathBox->setText(*chosen);
         });
}

} // namespace corvane
