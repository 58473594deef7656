/*
 * Decodes a picture file, shrunk while decoding when it exceeds a box, and shows it in a label at
 * the label's size.
 */
#include "picture.h"

#include "failure.h"

#include <QImageReader>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace corvane {

QPixmap loadPicture(const QString &path, const QSize &box)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && !box.isEmpty()) {
        // The reader scales the picture as stored, before turning it upright.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        // For example a 4000×3000 photo stored turned, for a 300×200 box, is decoded to fit
        // 200×300 as 200×150, then turned upright to 150×200.
        const QSize target = turned ? box.transposed() : box;
        if (size.width() > target.width() || size.height() > target.height())
            reader.setScaledSize(size.scaled(target, Qt::KeepAspectRatio).expandedTo({1, 1}));
    }
    const QImage image = reader.read();
    if (image.isNull())
        throw Failure(u"the picture %1 cannot be loaded: %2"_s.arg(path, reader.errorString()));
    return QPixmap::fromImage(image);
}

void showPicture(QLabel *box, const QString &path)
{
    const QPixmap picture = loadPicture(path, box->size());
    // Scaled again since a picture smaller than the box is decoded at its own size; a null pixmap
    // empties the label.
    box->setPixmap(picture.isNull() ? picture
                                    : picture.scaled(box->size(), Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation));
}

} // namespace corvane
