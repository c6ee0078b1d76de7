/*
 * Draws the small pictures in code with QPainter, so no image files are loaded. Each function
 * returns a new QImage; the icons start from Blank's transparent square, while the wallpaper is an
 * opaque tile.
 */
#include "app/dialogs/HelpPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace lb {

namespace {

QImage Blank(int side)
{
    // A new QImage has undefined pixels, so the fill is needed for a clear background.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage HelpWallpaperPicture()
{
    // A pale paper with faint diagonal lines.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(0xff, 0xff, 0xe1));
    QPainter painter(&image);
    painter.setPen(QColor(0xf2, 0xf0, 0xc8));
    for (int offset = -64; offset < 64; offset += 16)
        painter.drawLine(offset, 64, offset + 64, 0);
    return image;
}

QImage QuickConnectPicture()
{
    // A green lightning bolt.
    QImage image = Blank(16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bolt;
    bolt.moveTo(9, 1);
    bolt.lineTo(3, 9);
    bolt.lineTo(7.5, 9);
    bolt.lineTo(6, 15);
    bolt.lineTo(13, 6);
    bolt.lineTo(8.5, 6);
    bolt.closeSubpath();
    painter.fillPath(bolt, QColor(0x2e, 0xa0, 0x3c));
    painter.setPen(QColor(0x1b, 0x60, 0x24));
    // Drawn after the fill so that the darker outline stays on top.
    painter.drawPath(bolt);
    return image;
}

QImage DisconnectPicture()
{
    // Two plug halves apart, in red.
    QImage image = Blank(16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xc0, 0x28, 0x28), 2));
    painter.drawLine(1, 8, 5, 8);
    painter.drawLine(11, 8, 15, 8);
    painter.setBrush(QColor(0xe0, 0x50, 0x40));
    // The halves mirror each other about x = 8: 4.5 to 7.5 on the left, 8.5 to 11.5 on the right.
    painter.drawRoundedRect(QRectF(4.5, 4.5, 3, 7), 1, 1);
    painter.drawRoundedRect(QRectF(8.5, 4.5, 3, 7), 1, 1);
    return image;
}

QImage ProgramIconPicture()
{
    // A lantern: a warm glass body under a dark cap and ring.
    QImage image = Blank(48);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from y = 12 to 42, exactly the height of the glass body drawn with it.
    QLinearGradient glow(0, 12, 0, 42);
    glow.setColorAt(0, QColor(0xff, 0xe0, 0x80));
    glow.setColorAt(1, QColor(0xf0, 0x90, 0x20));
    painter.setPen(QPen(QColor(0x50, 0x38, 0x20), 2));
    painter.setBrush(glow);
    painter.drawRoundedRect(QRectF(12, 12, 24, 30), 8, 8);
    painter.setBrush(QColor(0x50, 0x38, 0x20));
    painter.drawRect(QRectF(16, 7, 16, 5));
    // Without this the ring would be filled with the cap's brown.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(20, 1, 8, 7));
    painter.drawLine(24, 18, 24, 36);
    return image;
}

} // namespace lb
