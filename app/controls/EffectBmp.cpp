/*
 * Keeps a 24-bit copy of an image and blends colours or another image into it. The blends share
 * one pattern: GetLine copies a row's pixel bytes into a vector, the arithmetic runs there, and
 * SetLine writes the row back, so the padding at the row ends is left alone. ColorBlend and
 * MixWith average in whole numbers. GradientBlend draws a weight per column or row from
 * TGradientWeight and mixes the colour in through BlendPixel.
 */
#include "app/controls/EffectBmp.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lb {

namespace {

// The colour as the three bytes of a pixel: blue, green, red.
struct TPixelColour {
    double Blue, Green, Red;
};

// The weight is the share the image keeps: component 100, colour 200 and weight 0.25 give 25 + 150
// = 175. The rounding also absorbs drift in the summed weights: a last weight a hair below 1 still
// returns the component unchanged.
uchar Weighted(uchar component, double weight, double colour)
{
    const double value = std::nearbyint(component * weight + (1 - weight) * colour); // halves to even
    return static_cast<uchar>(std::clamp(value, 0.0, 255.0));
}

// The gradient's weight goes from 0 (pure colour) to 1 (the image) by
// `step` per pixel or row; it never passes 1, also where integer halving
// leaves a half with fewer steps than pixels.
struct TGradientWeight {
    double Step;
    double Value = 0;

    // A gradient over `span` steps; with no step to take, only its first
    // pixel or row takes the colour.
    explicit TGradientWeight(int span) : Step(span > 0 ? 1.0 / span : 1.0) {}
    // Hands out the current weight before stepping, so the first call after construction or
    // Restart gives 0, the pure colour. Over a span of 4 the calls return 0, 0.25, 0.5, 0.75 and
    // 1.
    double Next()
    {
        const double weight = std::min(Value, 1.0);
        Value += Step;
        return weight;
    }
    void Restart() { Value = 0; }
};

void BlendPixel(uchar* pixel, double weight, const TPixelColour& colour)
{
    pixel[0] = Weighted(pixel[0], weight, colour.Blue);
    pixel[1] = Weighted(pixel[1], weight, colour.Green);
    pixel[2] = Weighted(pixel[2], weight, colour.Red);
}

} // namespace

// The converted image may share its pixels with `source` when the format already matches; the
// non-const scanLine in SetLine detaches it before the first write, so `source` keeps its pixels.
TEffectBmp::TEffectBmp(const QImage& source) : FImage(source.convertToFormat(QImage::Format_BGR888)) {}

void TEffectBmp::GetLine(int y, uchar* buffer) const { std::memcpy(buffer, FImage.constScanLine(y), static_cast<std::size_t>(Width()) * 3); }

void TEffectBmp::SetLine(int y, const uchar* buffer) { std::memcpy(FImage.scanLine(y), buffer, static_cast<std::size_t>(Width()) * 3); }

void TEffectBmp::Draw(QPainter& painter, int x, int y) const { painter.drawImage(x, y, FImage); }

void TEffectBmp::ColorBlend(const QColor& color)
{
    // Same byte order as the pixels, so `i % 3` below picks the matching component. The sum is
    // made in int and cannot overflow a byte: 200 and 101 give 301 >> 1 = 150.
    const uchar components[3] = {static_cast<uchar>(color.blue()), static_cast<uchar>(color.green()), static_cast<uchar>(color.red())};
    std::vector<uchar> line(static_cast<std::size_t>(Width()) * 3);
    for (int y = 0; y < Height(); ++y) {
        GetLine(y, line.data());
        for (std::size_t i = 0; i < line.size(); ++i)
            line[i] = static_cast<uchar>((line[i] + components[i % 3]) >> 1);
        SetLine(y, line.data());
    }
}

void TEffectBmp::MixWith(const TEffectBmp& other)
{
    // Both buffers are sized by this image's width, so a wider `other` would write past the end of
    // otherLine.
    if (other.Width() != Width() || other.Height() != Height())
        return;
    std::vector<uchar> line(static_cast<std::size_t>(Width()) * 3);
    std::vector<uchar> otherLine(line.size());
    for (int y = 0; y < Height(); ++y) {
        GetLine(y, line.data());
        other.GetLine(y, otherLine.data());
        for (std::size_t i = 0; i < line.size(); ++i)
            line[i] = static_cast<uchar>((line[i] + otherLine[i]) >> 1);
        SetLine(y, line.data());
    }
}

void TEffectBmp::GradientBlend(const QColor& color, TGradKind kind)
{
    const int width = Width();
    const int height = Height();
    if (width <= 0 || height <= 0)
        return;
    const TPixelColour colour{double(color.blue()), double(color.green()), double(color.red())};
    std::vector<uchar> line(static_cast<std::size_t>(width) * 3);
    const auto pixel = [&line](int x) { return line.data() + static_cast<std::size_t>(x) * 3; };
    // Blends columns first..last (either direction) of every row, the
    // weight restarting in each row.
    const auto blendColumns = [&](TGradientWeight& weight, int first, int last) {
        const int direction = first <= last ? 1 : -1;
        for (int x = first; x != last + direction; x += direction)
            BlendPixel(pixel(x), weight.Next(), colour);
    };
    // Blends rows first..last (either direction) whole, one weight per row.
    const auto blendRows = [&](TGradientWeight& weight, int first, int last) {
        const int direction = first <= last ? 1 : -1;
        for (int y = first; y != last + direction; y += direction) {
            const double w = weight.Next();
            GetLine(y, line.data());
            for (int x = 0; x < width; ++x)
                BlendPixel(pixel(x), w, colour);
            SetLine(y, line.data());
        }
    };
    switch (kind) {
    case gdRight:
    case gdLeft:
    case gdVCenter:
        for (int y = 0; y < height; ++y) {
            GetLine(y, line.data());
            if (kind == gdVCenter) {
                // The walk goes outwards from the middle. Width 5 has span 2: columns 2, 1, 0 get
                // 0, 0.5, 1, then columns 3, 4 get 0, 0.5. Width 4 has span 1, and columns 2, 1, 0
                // get 0, 1, 1 through the cap in Next.
                TGradientWeight weight((width - 1) / 2);
                blendColumns(weight, width / 2, 0);
                weight.Restart();
                // With width 1 or 2 no column lies right of the middle. blendColumns would then
                // take first > last as a walk to the left and start outside the line.
                if (width / 2 + 1 < width)
                    blendColumns(weight, width / 2 + 1, width - 1);
            } else {
                TGradientWeight weight(width - 1);
                if (kind == gdRight)
                    blendColumns(weight, width - 1, 0);
                else
                    blendColumns(weight, 0, width - 1);
            }
            SetLine(y, line.data());
        }
        break;
    case gdTop:
    case gdBottom: {
        // One weight serves the whole image here, as it advances by row; the column kinds above
        // start afresh in each row.
        TGradientWeight weight(height - 1);
        if (kind == gdTop)
            blendRows(weight, 0, height - 1);
        else
            blendRows(weight, height - 1, 0);
        break;
    }
    case gdHCenter: {
        TGradientWeight weight((height - 1) / 2);
        blendRows(weight, height / 2, height - 1);
        weight.Restart();
        // A height of 1 has no row above the middle; without the test blendRows would start at row
        // -1.
        if (height / 2 - 1 >= 0)
            blendRows(weight, height / 2 - 1, 0);
        break;
    }
    }
}

} // namespace lb
