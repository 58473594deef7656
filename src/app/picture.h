#pragma once

#include <QPixmap>
#include <QString>

class QLabel;

namespace corvane {

// Loads a picture file (JPEG, PNG, BMP, GIF): an empty path gives an empty
// picture, a file that cannot be read throws Failure.
QPixmap loadPicture(const QString &path);

// Shows the picture of the file in the picture box, scaled to fit it.
void showPicture(QLabel *box, const QString &path);

} // namespace corvane
