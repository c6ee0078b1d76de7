/*
 * Small single-coloured images are run through the blending, gradient and drawing methods of
 * TEffectBmp, and the resulting pixels are compared with values worked out by hand. A uniform
 * source means that a difference between pixels can only come from the operation itself. The
 * blends of two colours truncate while the gradients round, so the two groups of expected values
 * are not interchangeable.
 */
#include "app/controls/EffectBmp.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace lb {
namespace {

// Format_RGB32 has no transparency, so the blends start from fully opaque pixels.
QImage Filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The red component of every pixel of row y (or of column x when byColumn).
std::vector<int> Reds(const TEffectBmp& bitmap, int index, bool byColumn)
{
    std::vector<int> reds;
    // A column has as many pixels as the image is high, a row as many as it is wide. Red alone is
    // enough here because the images read this way are grey.
    const int count = byColumn ? bitmap.Height() : bitmap.Width();
    for (int i = 0; i < count; ++i)
        reds.push_back(qRed(bitmap.Image().pixel(byColumn ? index : i, byColumn ? i : index)));
    return reds;
}

TEST(EffectBmpTest, RowsArePaddedToFourBytes)
{
    for (int width = 1; width <= 6; ++width) {
        const TEffectBmp bitmap(Filled(width, 3, Qt::black));
        // A pixel takes 3 bytes, and width % 4 is just the padding needed, as 3w + w is a multiple
        // of 4. Width 1 gives 3 + 1 = 4 bytes a row, 12 for three rows; width 5 gives 15 + 1 = 16,
        // or 48.
        EXPECT_EQ(bitmap.Size(), (width * 3 + width % 4) * 3) << width;
    }
}

TEST(EffectBmpTest, ColorBlendMixesEveryPixelHalfWithTheColourTruncating)
{
    // Each component is (pixel + colour) / 2 in whole numbers: 255 and 0 give 127, 51 and 0 give
    // 25, 30 and 11 give 20.
    const struct {
        QColor Pixel, Colour, Expected;
    } table[] = {
        {Qt::black, Qt::white, QColor(127, 127, 127)},
        {Qt::white, Qt::black, QColor(127, 127, 127)},
        {QColor(100, 51, 201), Qt::black, QColor(50, 25, 100)},
        {Qt::white, Qt::white, Qt::white},
        {QColor(10, 20, 30), QColor(30, 20, 11), QColor(20, 20, 20)},
    };
    // The widths 1, 3 and 5 all need row padding. A wrong row length would show at the last pixel,
    // which is why both the first and the last corner are checked.
    for (const auto& row : table)
        for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(5, 4)}) {
            TEffectBmp bitmap(Filled(size.width(), size.height(), row.Pixel));
            bitmap.ColorBlend(row.Colour);
            for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)})
                EXPECT_EQ(QColor(bitmap.Image().pixel(corner)), row.Expected)
                    << row.Pixel.name().toStdString() << " + " << row.Colour.name().toStdString();
        }
}

TEST(EffectBmpTest, MixWithTakesTheMeanOfImagesOfOneSizeOnly)
{
    TEffectBmp bitmap(Filled(3, 2, QColor(200, 100, 1)));
    bitmap.MixWith(TEffectBmp(Filled(3, 2, QColor(0, 51, 2))));
    // The means are (200 + 0) / 2 = 100, (100 + 51) / 2 = 75 and (1 + 2) / 2 = 1, truncated.
    EXPECT_EQ(QColor(bitmap.Image().pixel(2, 1)), QColor(100, 75, 1));
    // 6x1 has the same six pixels as 3x2, so comparing pixel counts would not do: width and height
    // must both match, or the image stays as it was.
    for (const QSize other : {QSize(2, 2), QSize(3, 3), QSize(6, 1)}) {
        TEffectBmp unchanged(Filled(3, 2, QColor(200, 100, 1)));
        unchanged.MixWith(TEffectBmp(Filled(other.width(), other.height(), Qt::black)));
        EXPECT_EQ(QColor(unchanged.Image().pixel(0, 0)), QColor(200, 100, 1));
    }
}

TEST(EffectBmpTest, GradientBlendRunsFromPureColourToTheImage)
{
    // Black images blended towards white: each red value is 255 * (1 - w),
    // rounded half to even (127.5 gives 128).
    const struct {
        const char* Name;
        TGradKind Kind;
        QSize Size;
        // Tells along which axis the weights change: gradients that run sideways are read along a
        // row, those that run up or down along a column.
        bool ByColumn;
        std::vector<int> Reds;
    } table[] = {
        {"right", gdRight, {5, 2}, false, {0, 64, 128, 191, 255}},
        {"left", gdLeft, {5, 2}, false, {255, 191, 128, 64, 0}},
        {"top", gdTop, {2, 5}, true, {255, 191, 128, 64, 0}},
        {"bottom", gdBottom, {2, 5}, true, {0, 64, 128, 191, 255}},
        {"vertical centre", gdVCenter, {5, 2}, false, {0, 128, 255, 255, 128}},
        {"horizontal centre", gdHCenter, {2, 5}, true, {128, 255, 255, 128, 0}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        TEffectBmp bitmap(Filled(row.Size.width(), row.Size.height(), Qt::black));
        bitmap.GradientBlend(Qt::white, row.Kind);
        // Two neighbouring lines must give the same values, since a gradient varies along one axis
        // only.
        EXPECT_EQ(Reds(bitmap, 1, row.ByColumn), row.Reds);
        EXPECT_EQ(Reds(bitmap, 0, row.ByColumn), row.Reds);
    }
}

TEST(EffectBmpTest, GradientWeightsNeverPassTheImageItself)
{
    // Width 4 halves to one step for three columns: the far column keeps
    // the image instead of being pushed past it.
    TEffectBmp bitmap(Filled(4, 1, QColor(100, 100, 100)));
    bitmap.GradientBlend(Qt::white, gdVCenter);
    // The values are either the image's 100 (weight 1) or the colour's 255 (weight 0). A weight of
    // 2 would give 255 * (1 - 2) + 100 * 2 = -55, outside the range of a component.
    EXPECT_EQ(Reds(bitmap, 0, false), (std::vector<int>{100, 100, 255, 255}));
}

TEST(EffectBmpTest, GradientsOnImagesWithoutRoomForAStepStayInBounds)
{
    // With a side of 1 or 2 pixels, the whole or half length leaves no distance to divide into
    // steps, the case where a division by zero or a line outside the image could arise.
    for (const QSize size : {QSize(1, 1), QSize(1, 2), QSize(2, 1), QSize(2, 2), QSize(1, 7), QSize(7, 1), QSize(3, 3)})
        for (const TGradKind kind : {gdRight, gdLeft, gdTop, gdBottom, gdVCenter, gdHCenter}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " kind " << kind);
            TEffectBmp bitmap(Filled(size.width(), size.height(), Qt::black));
            bitmap.GradientBlend(Qt::white, kind);
            // Counts the pixels that took the pure colour. Where they lie depends on the kind, so
            // at least one is asked for, not a position.
            int white = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    white += qRed(bitmap.Image().pixel(x, y)) == 255;
            EXPECT_GE(white, 1) << "the strongest line takes the colour";
        }
}

TEST(EffectBmpTest, DrawPutsTheImageAtThePoint)
{
    QImage target = Filled(6, 6, Qt::white);
    QPainter painter(&target);
    TEffectBmp(Filled(2, 2, Qt::red)).Draw(painter, 3, 4);
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    EXPECT_EQ(QColor(target.pixel(3, 4)), QColor(Qt::red));
    EXPECT_EQ(QColor(target.pixel(4, 5)), QColor(Qt::red));
    // (2, 4) is just left of the 2x2 image, which covers columns 3 to 4 and rows 4 to 5.
    EXPECT_EQ(QColor(target.pixel(2, 4)), QColor(Qt::white));
}

} // namespace
} // namespace lb
