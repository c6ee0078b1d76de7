// TEffectBmp: a 24-bit image (rows top to bottom, blue, green, red bytes,
// rows padded to four bytes) with the blending effects of the help page's
// labels: a half mix with a colour, a half mix with another image, and a
// gradient towards a colour.
#pragma once

#include <QColor>
#include <QImage>

class QPainter;

namespace lb {

// Where a gradient's colour is strongest.
enum TGradKind { gdRight = 0, gdLeft = 1, gdTop = 2, gdBottom = 3, gdVCenter = 4, gdHCenter = 5 };

class TEffectBmp {
public:
    // A copy of `source` in the 24-bit layout (CreateFromBitmap).
    explicit TEffectBmp(const QImage& source);

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    // Bytes of pixel data: (Width * 3 + Width mod 4) * Height.
    qsizetype Size() const { return FImage.sizeInBytes(); }

    uchar* ScanLine(int y) { return FImage.scanLine(y); }
    // Copies Width * 3 bytes of row y out of or into `buffer`.
    void GetLine(int y, uchar* buffer) const;
    void SetLine(int y, const uchar* buffer);
    // Puts the whole image at x, y.
    void Draw(QPainter& painter, int x, int y) const;
    const QImage& Image() const { return FImage; }

    // Each component becomes the mean of itself and the colour's (truncated).
    void ColorBlend(const QColor& color);
    // Each byte becomes the mean of itself and the other image's byte at
    // the same place; nothing happens when the sizes differ.
    void MixWith(const TEffectBmp& other);
    // Blends towards `color`: pure colour where `kind` says, the image
    // unchanged at the far side.
    void GradientBlend(const QColor& color, TGradKind kind);

private:
    QImage FImage;
};

} // namespace lb
