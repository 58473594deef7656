#include "picture.h"

#include "failure.h"

#include <QImageReader>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace corvane {

QPixmap loadPicture(const QString &path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw Failure(u"the picture %1 cannot be loaded: %2"_s.arg(path, reader.errorString()));
    return QPixmap::fromImage(image);
}

void showPicture(QLabel *box, const QString &path)
{
    const QPixmap picture = loadPicture(path);
    box->setPixmap(picture.isNull() ? picture
                                    : picture.scaled(box->size(), Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation));
}

} // namespace corvane
