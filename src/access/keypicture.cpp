/*
 * Paints a transparent square pixmap with two keys, each drawn by drawKey in a 96-unit design
 * space under its own offset, tilt and fill colour, the outline a darker shade of the fill.
 */
#include "keypicture.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane {

namespace {

void drawKey(QPainter &painter, const QColor &colour)
{
    painter.setPen(QPen(colour.darker(140), 2));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, -14, 28, 28));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(8, -5, 10, 10));
    painter.setBrush(colour);
    QPainterPath shaft;
    shaft.addRect(QRectF(27, -4, 44, 8));
    shaft.addRect(QRectF(56, 4, 5, 9));
    shaft.addRect(QRectF(64, 4, 5, 6));
    // Merging the overlapping rectangles into one outline keeps the pen from stroking seams inside
    // the shaft.
    painter.drawPath(shaft.simplified());
}

} // namespace

QPixmap keyPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 96.0, size / 96.0);
    painter.translate(12, 36);
    painter.rotate(20);
    drawKey(painter, QColor(0xd4, 0xa0, 0x17));
    // Resetting and scaling again makes the second key's offset and turn start from the scaled
    // origin, not from the first key's tilted frame.
    painter.resetTransform();
    painter.scale(size / 96.0, size / 96.0);
    painter.translate(8, 70);
    painter.rotate(-15);
    drawKey(painter, QColor(0x9e, 0xa7, 0xad));
    return pixmap;
}

} // namespace corvane
