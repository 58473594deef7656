#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;

namespace corvane {

// Loads a picture file (JPEG, PNG, BMP, GIF): an empty path gives an empty
// picture, a file that cannot be read throws Failure. A picture larger than
// the box is decoded straight to the box's size, keeping its proportions, so
// that a phone's photo of any size loads in little memory.
QPixmap loadPicture(const QString &path, const QSize &box = {});

// Shows the picture of the file in the picture box, scaled to fit it.
void showPicture(QLabel *box, const QString &path);

} // namespace corvane
